/*
 * order.cpp -- the total orders of sets, and the sort every module uses.
 *
 * An ordering compares two sets through pointers to set pointers (the shape
 * of a sort comparator) and returns -1 when the first goes first, +1 when it
 * goes second and 0 when they compare equal.  Data words are compared as
 * unsigned values from the highest data word down to word 1, so the highest
 * word is the most significant; only the sort_key field of the headers takes
 * part, as an unsigned 16-bit value.
 *
 * set_sort is a stable merge sort over set pointers: short runs are put in
 * order by insertion, then merged bottom-up through one buffer per call.  It
 * gives the same order on every platform, which the runtime's qsort does not.
 */
#include <cstring>

#include "cube.h"

/* Compares the data words of a and b, larger first. */
static inline int words_descending(set a, set b)
{
    for (int i = LOOP(a); i > 0; i--)
        if (a[i] != b[i])
            return a[i] > b[i] ? -1 : 1;
    return 0;
}

/* Larger sort_key first, then larger words first. */
static inline int descending(set a, set b)
{
    word_t ka = SORT_KEY(a), kb = SORT_KEY(b);
    if (ka != kb)
        return ka > kb ? -1 : 1;
    return words_descending(a, b);
}

int descend(const void *pa, const void *pb)
{
    return descending(*(const set *)pa, *(const set *)pb);
}

/* Smaller sort_key first, then smaller words first. */
int ascend(const void *pa, const void *pb)
{
    return descending(*(const set *)pb, *(const set *)pa);
}

/* Larger words first; stamps are ignored. */
int lex_order(const void *pa, const void *pb)
{
    return words_descending(*(const set *)pa, *(const set *)pb);
}

/* Larger words of (set OR scratch slot 0) first: sets that differ only in
   the parts of that mask compare equal. */
int d1_order(const void *pa, const void *pb)
{
    const set a = *(const set *)pa, b = *(const set *)pb;
    const set mask = cube.scratch[0];
    for (int i = LOOP(a); i > 0; i--) {
        word_t x = a[i] | mask[i], y = b[i] | mask[i];
        if (x != y)
            return x > y ? -1 : 1;
    }
    return 0;
}

/* As descend, on the sets themselves, with null after every set. */
int desc1(set a, set b)
{
    if (a == 0)
        return b == 0 ? 0 : 1;
    if (b == 0)
        return -1;
    return descending(a, b);
}

/* Runs of this many pointers are sorted by insertion before merging. */
#define SORT_RUN 16

static void insertion_sort(set *list, size_t n, set_order cmp)
{
    for (size_t i = 1; i < n; i++) {
        set x = list[i];
        size_t j = i;
        while (j > 0 && cmp(&list[j - 1], &x) > 0) {
            list[j] = list[j - 1];
            j--;
        }
        list[j] = x;
    }
}

/* Merges the sorted runs a[0..na) and b[0..nb) into out; on ties the
   element of a goes first, which keeps the sort stable. */
static void merge_runs(set *a, size_t na, set *b, size_t nb, set *out, set_order cmp)
{
    size_t i = 0, j = 0, k = 0;
    if (na > 0 && nb > 0 && cmp(&a[na - 1], &b[0]) <= 0) {
        memcpy(out, a, na * sizeof(set));
        memcpy(out + na, b, nb * sizeof(set));
        return;
    }
    while (i < na && j < nb)
        out[k++] = cmp(&b[j], &a[i]) < 0 ? b[j++] : a[i++];
    while (i < na)
        out[k++] = a[i++];
    while (j < nb)
        out[k++] = b[j++];
}

void set_sort(set *list, size_t n, set_order cmp)
{
    for (size_t lo = 0; lo < n; lo += SORT_RUN)
        insertion_sort(list + lo, n - lo < SORT_RUN ? n - lo : SORT_RUN, cmp);
    if (n <= SORT_RUN)
        return;

    set *buffer = VEL_ALLOC(set, n);
    set *src = list, *dst = buffer;
    for (size_t width = SORT_RUN; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            size_t mid = n - lo < width ? n : lo + width;
            size_t hi = n - lo < 2 * width ? n : lo + 2 * width;
            merge_runs(src + lo, mid - lo, src + mid, hi - mid, dst + lo, cmp);
        }
        set *t = src;
        src = dst;
        dst = t;
    }
    if (src != list)
        memcpy(list, src, n * sizeof(set));
    vel_free(buffer);
}
