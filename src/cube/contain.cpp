/*
 * contain.cpp -- single-cube containment, duplicate removal and merging of
 * covers.
 *
 * Every operation here follows one pattern: stamp each set's size into its
 * header's sort_key, build an array of pointers to the sets, sort the array
 * (never the sets), filter it in one pass and copy the survivors once into a
 * family of exactly the right size.  Sorting by size first means that a set
 * can only be contained in a set that comes before it (descend) or only
 * contain one that comes before it (ascend), so each containment filter
 * compares a set only with the kept sets of strictly larger (or smaller)
 * size.  Operations that produce a new family consume their input; the
 * surviving sets keep their headers (flags and stamps) from it.
 *
 * A pointer list holds n set pointers and a terminating null.  It points
 * into the family's block, so it is valid only while that family is neither
 * grown nor released; its receiver releases the array, not the sets.
 */
#include "cube.h"

/* Sets of a list dropped or kept per step of the run's work, where the
   step's own comparisons are not counted. */
#define CONTAIN_SETS_PER_STEP 32

/* Pointers to F's sets in slot order, null-terminated; no stamps written. */
set *sf_list(set_family *F)
{
    set *list = VEL_ALLOC(set, (size_t)F->count + 1);
    set p, last, *q = list;
    FOREACH_SET(F, p, last)
        *q++ = p;
    *q = 0;
    return list;
}

/* Stamps every set of F with its size, then returns the pointer list of F
   sorted by cmp.  F stays in use, changed only in its stamps. */
set *sf_sort(set_family *F, set_order cmp)
{
    set p, last;
    FOREACH_SET(F, p, last)
        PUT_SORT_KEY(p, set_ord(p));
    set *list = sf_list(F);
    set_sort(list, (size_t)F->count, cmp);
    return list;
}

/* A new family of capacity n holding copies (headers included) of the
   listed sets in list order, up to the null entry; releases the array. */
set_family *sf_unlist(set *list, int n, int sf_size)
{
    set_family *R = sf_new(n, sf_size);
    for (set *q = list; *q != 0; q++)
        sf_addset(R, *q);
    vel_free(list);
    return R;
}

/* Keeps the last of every run of sets that compare equal under cmp in the
   sorted list of n entries; returns the new length (list is compacted and
   re-terminated). */
static size_t remove_duplicates(set *list, size_t n, set_order cmp)
{
    size_t kept = 0;
    for (size_t i = 0; i < n; i++)
        if (i + 1 == n || cmp(&list[i], &list[i + 1]) != 0)
            list[kept++] = list[i];
    list[kept] = 0;
    return kept;
}

/* Drops from the deduplicated, size-sorted list every set that has a
   relation with a kept set of another (earlier) size group: contained in it
   when `drop_subsets`, containing it otherwise.  Sets of one size are never
   compared.  Returns the new length. */
static size_t filter_containment(set *list, size_t n, bool drop_subsets)
{
    size_t kept = 0, group = 0;
    for (size_t i = 0; i < n; i++) {
        set p = list[i];
        if (i > 0 && SORT_KEY(p) != SORT_KEY(list[i - 1]))
            group = kept;
        /* p meets every kept set of the earlier groups. */
        vel_check_interrupt_work(work_units((long long)group * LOOP(p), WORK_PAIR_WORDS) - 1);
        bool dropped = false;
        for (size_t j = 0; j < group && !dropped; j++)
            dropped = drop_subsets ? setp_implies(p, list[j]) : setp_implies(list[j], p);
        if (!dropped)
            list[kept++] = p;
    }
    list[kept] = 0;
    return kept;
}

/* Copies the n listed sets into a new family of exactly that size, then
   releases F and the list. */
static set_family *keep_listed(set_family *F, set *list, size_t n)
{
    set_family *R = sf_unlist(list, (int)n, F->sf_size);
    sf_free(F);
    return R;
}

/* F without duplicates and without the sets that have a containment
   relation (see filter_containment) with a set of another size, in cmp
   order.  F is consumed. */
static set_family *containment_free(set_family *F, set_order cmp, bool drop_subsets)
{
    set *list = sf_sort(F, cmp);
    size_t n = remove_duplicates(list, (size_t)F->count, cmp);
    n = filter_containment(list, n, drop_subsets);
    return keep_listed(F, list, n);
}

/* The maximal sets of F, without duplicates, sorted by descend.  F is
   consumed. */
set_family *sf_contain(set_family *F)
{
    return containment_free(F, descend, true);
}

/* The minimal sets of F, without duplicates, sorted by ascend.  F is
   consumed. */
set_family *sf_rev_contain(set_family *F)
{
    return containment_free(F, ascend, false);
}

/* F without duplicate sets, sorted by descend.  F is consumed. */
set_family *sf_dupl(set_family *F)
{
    set *list = sf_sort(F, descend);
    size_t n = remove_duplicates(list, (size_t)F->count, descend);
    return keep_listed(F, list, n);
}

/* Drops from `list` every set that is a subset of a set of `other` with a
   strictly larger stamp; `other` is sorted by descend, so only its head is
   scanned, while its stamps are larger.  Returns the new length. */
static size_t drop_covered(set *list, size_t n, set *other, size_t m)
{
    size_t kept = 0;
    for (size_t i = 0; i < n; i++) {
        if (i % CONTAIN_SETS_PER_STEP == 0)
            vel_check_interrupt();
        set p = list[i];
        bool dropped = false;
        for (size_t j = 0; j < m && !dropped && SORT_KEY(other[j]) > SORT_KEY(p); j++)
            dropped = setp_implies(p, other[j]);
        if (!dropped)
            list[kept++] = p;
    }
    list[kept] = 0;
    return kept;
}

/* The containment-free union of A and B, each containment-free, sorted by
   descend and carrying valid stamps (as sf_contain leaves them).  The result
   is sorted the same way; A and B are consumed. */
set_family *sf_union(set_family *A, set_family *B)
{
    set *la = sf_list(A), *lb = sf_list(B);
    set *only_a = VEL_ALLOC(set, (size_t)A->count + 1);
    set *only_b = VEL_ALLOC(set, (size_t)B->count + 1);
    set *common = VEL_ALLOC(set, (size_t)(A->count < B->count ? A->count : B->count) + 1);
    size_t na = 0, nb = 0, nc = 0;
    set *pa = la, *pb = lb;
    while (*pa != 0 && *pb != 0) {
        int c = descend(pa, pb);
        if (c == 0) {
            common[nc++] = *pa++;
            pb++;
        } else if (c < 0) {
            only_a[na++] = *pa++;
        } else {
            only_b[nb++] = *pb++;
        }
    }
    while (*pa != 0)
        only_a[na++] = *pa++;
    while (*pb != 0)
        only_b[nb++] = *pb++;
    only_a[na] = only_b[nb] = common[nc] = 0;
    vel_free(la);
    vel_free(lb);

    na = drop_covered(only_a, na, only_b, nb);
    nb = drop_covered(only_b, nb, only_a, na);
    set_family *R = sf_merge(only_a, only_b, common, (int)(na + nb + nc), A->sf_size);
    sf_free(A);
    sf_free(B);
    return R;
}

/* Moves the cursor in slot 0 of the three (ordered by their heads under
   desc1) to its place after it advanced; on ties it stays in front. */
static void reinsert_first(set **cursor)
{
    set *advanced = cursor[0];
    if (desc1(*advanced, *cursor[2]) > 0) {
        cursor[0] = cursor[1];
        cursor[1] = cursor[2];
        cursor[2] = advanced;
    } else if (desc1(*advanced, *cursor[1]) > 0) {
        cursor[0] = cursor[1];
        cursor[1] = advanced;
    }
}

static void order_pair(set **cursor, int i, int j)
{
    if (desc1(*cursor[i], *cursor[j]) > 0) {
        set *t = cursor[i];
        cursor[i] = cursor[j];
        cursor[j] = t;
    }
}

/* Three-way merge of three null-terminated lists, each sorted by desc1,
   into a new family of capacity n (their total length); copies the sets
   with their headers and releases the three arrays. */
set_family *sf_merge(set *L1, set *L2, set *L3, int n, int sf_size)
{
    set_family *R = sf_new(n, sf_size);
    set *cursor[3] = {L1, L2, L3};
    order_pair(cursor, 0, 1);
    order_pair(cursor, 0, 2);
    order_pair(cursor, 1, 2);
    while (*cursor[0] != 0) {
        sf_addset(R, *cursor[0]);
        cursor[0]++;
        reinsert_first(cursor);
    }
    vel_free(L1);
    vel_free(L2);
    vel_free(L3);
    return R;
}
