/*
 * family.cpp -- set families: growable arrays of sets of one width.
 *
 * The sets of a family lie back to back in one block of words, each slot a
 * complete set with its own header, so whole covers are copied with single
 * word loops.  The recursive algorithms create and release families at
 * every level, so a released record keeps living on a free list (last in,
 * first out) and the next family created takes it back; only its data block
 * goes to the host at once.  sf_cleanup hands the records themselves back at
 * the end of a run, and sf_forget drops the list when the host has already
 * released every block wholesale.
 *
 * Slot counts and word counts are computed in size_t; a capacity that would
 * no longer fit the int fields stops the run.
 */
#include <climits>
#include <cstring>

#include "cube.h"

static set_family *sf_free_list = 0;

/* A capacity that fits the record's int field, or a stop. */
static int family_capacity(long long n)
{
    if (n > INT_MAX)
        fatal(MSG_FAMILY_TOO_LARGE);
    return (int)n;
}

/* Words for `capacity` slots of the family; at least one slot is allocated,
   so a family in use always has a block (data null means released). */
static size_t family_words(int capacity, int words_per_set)
{
    size_t slots = capacity > 0 ? (size_t)capacity : 1;
    return slots * (size_t)words_per_set;
}

/* An empty family with room for `capacity` sets of sf_size parts; the
   record is the last one released when the free list is not empty. */
set_family *sf_new(int capacity, int sf_size)
{
    set_check_parts(sf_size);
    set_family *A;
    if (sf_free_list != 0) {
        A = sf_free_list;
        sf_free_list = A->free_next;
    } else {
        A = VEL_ALLOC(set_family, 1);
    }
    A->sf_size = sf_size;
    A->words_per_set = SET_SIZE(sf_size);
    A->capacity = capacity;
    A->count = 0;
    A->active_count = 0;
    A->data = VEL_ALLOC(word_t, family_words(capacity, A->words_per_set));
    A->free_next = 0;
    A->next_family = 0;
    return A;
}

/* An exact copy of A (capacity = A's count), flags and stamps included. */
set_family *sf_save(set_family *A)
{
    set_family *R = sf_new(A->count, A->sf_size);
    R->count = A->count;
    R->active_count = A->active_count;
    memcpy(R->data, A->data, (size_t)A->count * (size_t)A->words_per_set * sizeof(word_t));
    return R;
}

/* Returns A's block to the host and pushes the record on the free list. */
void sf_free(set_family *A)
{
    VEL_FREE(A->data);
    A->free_next = sf_free_list;
    sf_free_list = A;
}

/* Returns every released record to the host; families still in use are the
   caller's to release first. */
void sf_cleanup(void)
{
    while (sf_free_list != 0) {
        set_family *next = sf_free_list->free_next;
        vel_free(sf_free_list);
        sf_free_list = next;
    }
}

void sf_forget(void)
{
    sf_free_list = 0;
}

/* Appends a copy of s (header included) as slot `count`, growing the block
   by half its capacity plus one when it is full.  Slot pointers taken
   before the call may be invalid afterwards. */
set_family *sf_addset(set_family *A, set s)
{
    if (A->count >= A->capacity) {
        A->capacity = family_capacity((long long)A->capacity + A->capacity / 2 + 1);
        A->data = VEL_REALLOC(word_t, A->data, family_words(A->capacity, A->words_per_set));
    }
    set_copy(GETSET(A, A->count), s);
    A->count++;
    return A;
}

/* Moves the last set over slot i; the order of the sets changes. */
void sf_delset(set_family *A, int i)
{
    A->count--;
    memmove(GETSET(A, i), GETSET(A, A->count), (size_t)A->words_per_set * sizeof(word_t));
}

/* A new family holding A's sets, then B's; A and B are left unchanged. */
set_family *sf_join(set_family *A, set_family *B)
{
    if (A->sf_size != B->sf_size)
        fatal_text(MSG_INTERNAL_FAMILY_WIDTH, "sf_join: sf_size mismatch");
    set_family *R = sf_new(family_capacity((long long)A->count + B->count), A->sf_size);
    size_t asize = (size_t)A->count * (size_t)A->words_per_set;
    size_t bsize = (size_t)B->count * (size_t)B->words_per_set;
    memcpy(R->data, A->data, asize * sizeof(word_t));
    memcpy(R->data + asize, B->data, bsize * sizeof(word_t));
    R->count = A->count + B->count;
    R->active_count = A->active_count + B->active_count;
    return R;
}

/* Appends B's sets to A, sizing A exactly to the joint count; B is
   released.  Returns A. */
set_family *sf_append(set_family *A, set_family *B)
{
    if (A->sf_size != B->sf_size)
        fatal_text(MSG_INTERNAL_FAMILY_WIDTH, "sf_append: sf_size mismatch");
    A->capacity = family_capacity((long long)A->count + B->count);
    A->data = VEL_REALLOC(word_t, A->data, family_words(A->capacity, A->words_per_set));
    size_t asize = (size_t)A->count * (size_t)A->words_per_set;
    size_t bsize = (size_t)B->count * (size_t)B->words_per_set;
    memcpy(A->data + asize, B->data, bsize * sizeof(word_t));
    A->count += B->count;
    A->active_count += B->active_count;
    sf_free(B);
    return A;
}

/* Marks every set active; active_count := count. */
set_family *sf_active(set_family *A)
{
    set p, last;
    FOREACH_SET(A, p, last)
        SET(p, FLAG_ACTIVE);
    A->active_count = A->count;
    return A;
}

/* Removes the sets without FLAG_ACTIVE, keeping the order of the others.
   active_count is not recounted. */
set_family *sf_inactive(set_family *A)
{
    set p, last, dest = A->data;
    int kept = 0;
    FOREACH_SET(A, p, last) {
        if (TESTP(p, FLAG_ACTIVE)) {
            if (dest != p)
                memcpy(dest, p, (size_t)A->words_per_set * sizeof(word_t));
            dest += A->words_per_set;
            kept++;
        }
    }
    A->count = kept;
    return A;
}

/* A new array of sf_size counts: entry i is the number of sets holding
   part i.  The caller releases it. */
int *sf_count(set_family *A)
{
    int *count = VEL_ALLOC(int, A->sf_size > 0 ? A->sf_size : 1);
    set p, last;
    FOREACH_SET(A, p, last)
        set_adjcnt(p, count, 1);
    return count;
}

/* As sf_count, restricted to the parts of r, each set weighted by
   1024 / (its size - 1): small sets count more.  Every set must have at
   least two parts.  The caller releases the array. */
int *sf_count_restricted(set_family *A, set r)
{
    int *count = VEL_ALLOC(int, A->sf_size > 0 ? A->sf_size : 1);
    set p, last;
    FOREACH_SET(A, p, last) {
        int weight = 1024 / (set_ord(p) - 1);
        for (int i = LOOP(p); i > 0; i--) {
            int *c = count + 32 * (i - 1);
            for (word_t w = p[i] & r[i]; w != 0; w >>= 1, c++)
                if (w & 1u)
                    *c += weight;
        }
    }
    return count;
}

/* Adds n empty columns at position `first`.  Columns appended at the end
   that still fit the data words only widen sf_size, and A itself is
   returned; otherwise the sets are re-laid by sf_delcol, consuming A. */
set_family *sf_addcol(set_family *A, int first, int n)
{
    if (first == A->sf_size && A->sf_size + n <= 32 * (A->words_per_set - 1)) {
        A->sf_size += n;
        return A;
    }
    return sf_delcol(A, first, -n);
}

/* A new family with n columns taken out at `first` (a negative n inserts
   -n empty columns there); old bit i >= first + max(n, 0) moves to i - n.
   New headers hold only their word count.  A is released. */
set_family *sf_delcol(set_family *A, int first, int n)
{
    set_family *R = sf_new(A->count, A->sf_size - n);
    int from = first + (n > 0 ? n : 0);
    set p, last, q = R->data;
    FOREACH_SET(A, p, last) {
        set_clear(q, R->sf_size);
        for (int i = 0; i < first; i++)
            if (set_is_member(p, i))
                set_insert(q, i);
        for (int i = from; i < A->sf_size; i++)
            if (set_is_member(p, i))
                set_insert(q, i - n);
        q += R->words_per_set;
    }
    R->count = A->count;
    sf_free(A);
    return R;
}

/* A new family keeping only the columns of c, packed in increasing order.
   New headers hold only their word count.  A is released. */
set_family *sf_compress(set_family *A, set c)
{
    set_family *R = sf_new(A->count, set_ord(c));
    set p, last, q = R->data;
    FOREACH_SET(A, p, last) {
        set_clear(q, R->sf_size);
        int k = 0;
        for (int i = 0; i < A->sf_size; i++) {
            if (set_is_member(c, i)) {
                if (set_is_member(p, i))
                    set_insert(q, k);
                k++;
            }
        }
        q += R->words_per_set;
    }
    R->count = A->count;
    sf_free(A);
    return R;
}

/* A new family of k columns: bit i of each new set is bit perm[i] of the
   old set in the same slot.  A is released. */
set_family *sf_permute(set_family *A, int *perm, int k)
{
    set_family *R = sf_new(A->count, k);
    set p, last, q = R->data;
    FOREACH_SET(A, p, last) {
        set_clear(q, k);
        for (int i = 0; i < k; i++)
            if (set_is_member(p, perm[i]))
                set_insert(q, i);
        q += R->words_per_set;
    }
    R->count = A->count;
    sf_free(A);
    return R;
}
