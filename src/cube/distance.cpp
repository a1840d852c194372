/*
 * distance.cpp -- distance, lowering, consensus and activity tests on cubes.
 *
 * These are the hottest loops of the minimizer.  Binary variables are
 * handled sixteen to a word: in a data word x, the even bit 2k stands for
 * the variable held in bits 2k and 2k + 1, and
 *   ~(x | x >> 1)   has that bit set when the pair is empty,
 *   ~(x & x >> 1)   has that bit set when the pair is not full,
 * both masked with M(w): 0x55555555 for the words before the tail word
 * (which hold binary parts only) and input_tail_mask for the tail word.
 * d | d << 1 widens such even bits back to both parts of each variable.
 * Multiple-valued variables (the output variable among them) are tested
 * over their own word range with their part mask.
 *
 * Where a test stops early it scans the tail word first, then binary words
 * 1 to tail - 1, then the multiple-valued variables in order.  The activity
 * tests (cactive, ccommon) find the multiple-valued variables that are not
 * full by scanning words, so that variables that are full cost nothing
 * beyond their words: a cube of a wide header is usually full in all but a
 * few.  The helpers
 * below are inline so that the word loops make no calls.
 */
#include "cube.h"

#define EVEN_BITS 0x55555555u

/* Conflicting binary variables of a data word x = a AND b, as even bits. */
static inline word_t binary_empty(word_t x, word_t m)
{
    return ~(x | (x >> 1)) & m;
}

/* Binary variables that are not full in the data word y, as even bits. */
static inline word_t binary_not_full(word_t y, word_t m)
{
    return ~(y & (y >> 1)) & m;
}

/* True when a and b share no part of multiple-valued variable v. */
static inline bool mv_conflict(set a, set b, int v)
{
    const set mask = cube.var_part_mask[v];
    for (int w = cube.word_first[v], last = cube.word_last[v]; w <= last; w++)
        if (a[w] & b[w] & mask[w])
            return false;
    return true;
}

/* The first multiple-valued variable, from part `from' on, with a part in
   neither a nor c, or -1 when there is none.  Whole words are skipped, so a
   scan over every variable costs the width of the cube plus a bisection
   per variable found. */
static int mv_next_missing(set a, set c, int from)
{
    if (from >= cube.num_parts)
        return -1;
    const set mv = cube.mv_part_mask;
    int w = WHICH_WORD(from), n = LOOP(a);
    word_t z = mv[w] & ~(a[w] | c[w]) & (~(word_t)0 << WHICH_BIT(from));
    while (z == 0) {
        if (++w > n)
            return -1;
        z = mv[w] & ~(a[w] | c[w]);
    }
    return part_variable(32 * (w - 1) + lowest_bit(z));
}

/* True when p OR c is the full cube: p is full once cofactored by c. */
bool full_row(set p, set c)
{
    const set full = cube.all_parts;
    int w = LOOP(p);
    do
        if ((p[w] | c[w]) != full[w])
            return false;
    while (--w > 0);
    return true;
}

/* True when a and b intersect (distance 0); stops at the first conflict. */
bool cdist0(set a, set b)
{
    const int tail = cube.input_tail_word;
    if (tail > 0) {
        if (binary_empty(a[tail] & b[tail], cube.input_tail_mask))
            return false;
        for (int w = 1; w < tail; w++)
            if (binary_empty(a[w] & b[w], EVEN_BITS))
                return false;
    }
    for (int v = cube.num_binary_vars, nv = cube.num_vars; v < nv; v++)
        if (mv_conflict(a, b, v))
            return false;
    return true;
}

/* The distance of a and b when it is 0 or 1, else 2; stops as soon as two
   conflicts are known. */
int cdist01(set a, set b)
{
    int dist = 0;
    const int tail = cube.input_tail_word;
    if (tail > 0) {
        word_t d = binary_empty(a[tail] & b[tail], cube.input_tail_mask);
        if (d) {
            if (d & (d - 1))
                return 2;
            dist = 1;
        }
        for (int w = 1; w < tail; w++) {
            d = binary_empty(a[w] & b[w], EVEN_BITS);
            if (d) {
                if (dist || (d & (d - 1)))
                    return 2;
                dist = 1;
            }
        }
    }
    for (int v = cube.num_binary_vars, nv = cube.num_vars; v < nv; v++) {
        if (mv_conflict(a, b, v)) {
            if (dist)
                return 2;
            dist = 1;
        }
    }
    return dist;
}

/* The number of variables in which a and b conflict. */
int cdist(set a, set b)
{
    int dist = 0;
    const int tail = cube.input_tail_word;
    if (tail > 0) {
        word_t d = binary_empty(a[tail] & b[tail], cube.input_tail_mask);
        if (d)
            dist = count_ones(d);
        for (int w = 1; w < tail; w++) {
            d = binary_empty(a[w] & b[w], EVEN_BITS);
            if (d)
                dist += count_ones(d);
        }
    }
    for (int v = cube.num_binary_vars, nv = cube.num_vars; v < nv; v++)
        if (mv_conflict(a, b, v))
            dist++;
    return dist;
}

/* For every variable in which a and b conflict, ORs a's parts of that
   variable into xlower; the other variables of xlower (and its header) are
   left alone.  Returns xlower. */
static inline void lower_binary_word(set xlower, set a, set b, int w, word_t m)
{
    word_t d = binary_empty(a[w] & b[w], m);
    xlower[w] |= a[w] & (d | (d << 1));
}

set force_lower(set xlower, set a, set b)
{
    const int tail = cube.input_tail_word;
    if (tail > 0) {
        lower_binary_word(xlower, a, b, tail, cube.input_tail_mask);
        for (int w = 1; w < tail; w++)
            lower_binary_word(xlower, a, b, w, EVEN_BITS);
    }
    for (int v = cube.num_binary_vars, nv = cube.num_vars; v < nv; v++) {
        if (mv_conflict(a, b, v)) {
            const set mask = cube.var_part_mask[v];
            for (int w = cube.word_first[v], last = cube.word_last[v]; w <= last; w++)
                xlower[w] |= mask[w] & a[w];
        }
    }
    return xlower;
}

/* r := a AND b in every variable where a and b meet, a OR b where they
   conflict.  For cubes at distance 1 this is their consensus.  r's whole
   header is rewritten (flags and stamp cleared). */
static inline void consensus_binary_word(set r, set a, set b, int w, word_t m)
{
    word_t x = a[w] & b[w];
    word_t d = binary_empty(x, m);
    r[w] = x | ((d | (d << 1)) & (a[w] | b[w]));
}

void consensus(set r, set a, set b)
{
    set_clear(r, cube.num_parts);
    const int tail = cube.input_tail_word;
    if (tail > 0) {
        consensus_binary_word(r, a, b, tail, cube.input_tail_mask);
        for (int w = 1; w < tail; w++)
            consensus_binary_word(r, a, b, w, EVEN_BITS);
    }
    for (int v = cube.num_binary_vars, nv = cube.num_vars; v < nv; v++) {
        const set mask = cube.var_part_mask[v];
        const int first = cube.word_first[v], last = cube.word_last[v];
        word_t meet = 0;
        for (int w = first; w <= last; w++) {
            word_t x = a[w] & b[w] & mask[w];
            r[w] |= x;
            meet |= x;
        }
        if (meet == 0)
            for (int w = first; w <= last; w++)
                r[w] |= (a[w] | b[w]) & mask[w];
    }
}

/* Records the binary variables not full in word w (even bits d) as the
   active variable; false when that makes two or more. */
static inline bool note_binary_active(word_t d, int w, int *active)
{
    if (d == 0)
        return true;
    if (*active >= 0 || (d & (d - 1)))
        return false;
    *active = 16 * (w - 1) + lowest_bit(d) / 2;
    return true;
}

/* The number of the only variable that is not full in a, or -1 when every
   variable is full or two or more are not. */
int cactive(set a)
{
    int active = -1;
    const int tail = cube.input_tail_word;
    if (tail > 0) {
        if (!note_binary_active(binary_not_full(a[tail], cube.input_tail_mask), tail, &active))
            return -1;
        for (int w = 1; w < tail; w++)
            if (!note_binary_active(binary_not_full(a[w], EVEN_BITS), w, &active))
                return -1;
    }
    if (cube.num_binary_vars < cube.num_vars) {
        int v = mv_next_missing(a, a, cube.part_first[cube.num_binary_vars]);
        if (v >= 0) {
            if (active >= 0 || mv_next_missing(a, a, cube.part_last[v] + 1) >= 0)
                return -1;
            active = v;
        }
    }
    return active;
}

/* Binary variables of word w that are not full in a OR c nor in b OR c. */
static inline word_t binary_common(set a, set b, set c, int w, word_t m)
{
    word_t y1 = a[w] | c[w], y2 = b[w] | c[w];
    return ~((y1 & (y1 >> 1)) | (y2 & (y2 >> 1))) & m;
}

/* True when some variable is not full both in a OR c and in b OR c: a and b
   share an active variable of the list cofactored by c. */
bool ccommon(set a, set b, set c)
{
    const int tail = cube.input_tail_word;
    if (tail > 0) {
        if (binary_common(a, b, c, tail, cube.input_tail_mask))
            return true;
        for (int w = 1; w < tail; w++)
            if (binary_common(a, b, c, w, EVEN_BITS))
                return true;
    }
    if (cube.num_binary_vars == cube.num_vars)
        return false;
    for (int v = mv_next_missing(a, c, cube.part_first[cube.num_binary_vars]); v >= 0;
         v = mv_next_missing(a, c, cube.part_last[v] + 1)) {
        const set mask = cube.var_part_mask[v];
        for (int w = cube.word_first[v], last = cube.word_last[v]; w <= last; w++)
            if (mask[w] & ~b[w] & ~c[w])
                return true;
    }
    return false;
}
