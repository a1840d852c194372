/*
 * set.cpp -- bit sets: allocation and the elementary whole-word operations.
 *
 * A set is a header word followed by its data words (see cube.h for the
 * layout).  Every operation here works one 32-bit word at a time, from the
 * last data word down to word 1, and neither allocates nor calls anything,
 * except set_new and set_save, which take their storage from the host.
 *
 * The number of data words processed is always taken from the header of the
 * first source operand; the binary operations rewrite only the word-count
 * field of the destination's header, so a destination keeps its own flags
 * and sort key (a cube OR-ed into itself stays marked as it was).
 */
#include <cstdio>

#include "cube.h"

/* Entry i is the number of one bits in the byte value i. */
#define BC2(n) n, n + 1, n + 1, n + 2
#define BC4(n) BC2(n), BC2(n + 1), BC2(n + 1), BC2(n + 2)
#define BC6(n) BC4(n), BC4(n + 1), BC4(n + 1), BC4(n + 2)
const int bit_count[256] = {BC6(0), BC6(1), BC6(1), BC6(2)};
#undef BC2
#undef BC4
#undef BC6

/* A header records at most 1023 data words; a wider set would corrupt the
   header and every loop reading it, so the run stops instead. */
void set_check_parts(long long n)
{
    if (n > SET_MAX_PARTS) {
        char msg[80];
        snprintf(msg, sizeof msg, "set of %lld parts exceeds the limit of %d", n, SET_MAX_PARTS);
        fatal_text(MSG_SET_TOO_LARGE, msg);
    }
}

/* A new empty set of n parts (header: word count only). */
set set_new(int n)
{
    set_check_parts(n);
    set r = VEL_ALLOC(word_t, SET_SIZE(n));
    return set_clear(r, n);
}

/* A new copy of s, header included, sized by s's own word count. */
set set_save(set s)
{
    set r = VEL_ALLOC(word_t, LOOP(s) + 1);
    return set_copy(r, s);
}

void set_free(set s)
{
    vel_free(s);
}

/* r := the empty set of n parts; the whole header is rewritten. */
set set_clear(set r, int n)
{
    int i = SET_DATA_WORDS(n);
    r[0] = (word_t)i;
    do
        r[i] = 0;
    while (--i > 0);
    return r;
}

/* r := the full set of n parts; the whole header is rewritten and the bits
   above part n - 1 stay zero (so a set of no parts stays empty). */
set set_fill(set r, int n)
{
    int i = SET_DATA_WORDS(n);
    r[0] = (word_t)i;
    r[i] = n > 0 ? SET_LAST_MASK(n) : 0;
    while (--i > 0)
        r[i] = 0xffffffffu;
    return r;
}

/* r := a, header included. */
set set_copy(set r, set a)
{
    int i = LOOP(a);
    do
        r[i] = a[i];
    while (--i >= 0);
    return r;
}

set set_and(set r, set a, set b)
{
    int i = LOOP(a);
    PUTLOOP(r, i);
    do
        r[i] = a[i] & b[i];
    while (--i > 0);
    return r;
}

set set_or(set r, set a, set b)
{
    int i = LOOP(a);
    PUTLOOP(r, i);
    do
        r[i] = a[i] | b[i];
    while (--i > 0);
    return r;
}

/* r := the parts of a that are not in b. */
set set_diff(set r, set a, set b)
{
    int i = LOOP(a);
    PUTLOOP(r, i);
    do
        r[i] = a[i] & ~b[i];
    while (--i > 0);
    return r;
}

set set_xor(set r, set a, set b)
{
    int i = LOOP(a);
    PUTLOOP(r, i);
    do
        r[i] = a[i] ^ b[i];
    while (--i > 0);
    return r;
}

/* r := the parts of a selected by mask, and the parts of b outside it. */
set set_merge(set r, set a, set b, set mask)
{
    int i = LOOP(a);
    PUTLOOP(r, i);
    do
        r[i] = (a[i] & mask[i]) | (b[i] & ~mask[i]);
    while (--i > 0);
    return r;
}

/* r := a AND b; true when the result is not empty. */
bool set_andp(set r, set a, set b)
{
    int i = LOOP(a);
    word_t any = 0;
    PUTLOOP(r, i);
    do
        any |= (r[i] = a[i] & b[i]);
    while (--i > 0);
    return any != 0;
}

bool setp_empty(set a)
{
    int i = LOOP(a);
    do
        if (a[i])
            return false;
    while (--i > 0);
    return true;
}

/* Data words only; flags and stamps may differ. */
bool setp_equal(set a, set b)
{
    int i = LOOP(a);
    do
        if (a[i] != b[i])
            return false;
    while (--i > 0);
    return true;
}

bool setp_disjoint(set a, set b)
{
    int i = LOOP(a);
    do
        if (a[i] & b[i])
            return false;
    while (--i > 0);
    return true;
}

/* a is a subset of b; stops at the first word that refutes it. */
bool setp_implies(set a, set b)
{
    int i = LOOP(a);
    do
        if (a[i] & ~b[i])
            return false;
    while (--i > 0);
    return true;
}

int set_ord(set a)
{
    int i = LOOP(a), n = 0;
    do
        if (a[i])
            n += count_ones(a[i]);
    while (--i > 0);
    return n;
}

/* The number of parts of a AND b. */
int set_dist(set a, set b)
{
    int i = LOOP(a), n = 0;
    do {
        word_t x = a[i] & b[i];
        if (x)
            n += count_ones(x);
    } while (--i > 0);
    return n;
}

/* Position of the least significant one bit of w, or -1 for 0. */
int bit_index(word_t w)
{
    return w == 0 ? -1 : lowest_bit(w);
}

/* count[i] += weight for every part i of a. */
void set_adjcnt(set a, int *count, int weight)
{
    for (int i = LOOP(a); i > 0; i--) {
        int *c = count + 32 * (i - 1);
        for (word_t w = a[i]; w != 0; w >>= 1, c++)
            if (w & 1u)
                *c += weight;
    }
}
