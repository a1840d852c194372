/*
 * unate_complement.cpp -- the complement of a unate cover through its
 * monotone map.
 *
 * In a unate cover every active variable is restricted by its cubes to the
 * same side: each cube either leaves it full or excludes the one part that
 * the others exclude too.  Such a cover is a monotone function of one
 * Boolean column per unate variable ("the cube restricts this variable"),
 * and its complement is the monotone complement of that family of terms,
 * mapped back: a complement term restricts each of its variables to the
 * parts the cover's cubes exclude.
 *
 * The monotone complement recurses on a column j: terms without j give the
 * terms with j, terms with j removed give the rest.  Terms of one element
 * are taken out first (every complement term holds all of them), and j is
 * chosen among the columns of the smallest terms, weighted towards the
 * columns of short terms, which makes the recursion shallow.
 */
#include "unate.h"

set_family *map_cover_to_unate(cube_list T)
{
    int ncols = cdata.unate_var_count;
    int m = CUBELIST_COUNT(T);
    int *col_part = VEL_ALLOC(int, ncols > 0 ? ncols : 1);
    int i, j = 0;

    for (i = 0; i < cube.num_parts && j < ncols; i++) {
        if (cdata.zeros_per_part[i] > 0)
            col_part[j++] = i;
    }

    /* A column's part has a zero somewhere, so it is not in the cofactor
       cube: a member lacks it exactly when its cofactored cube does. */
    set_family *A = sf_new(m, ncols);
    set *pp, q;
    FOREACH_CUBELIST(T, pp, q)
    {
        set row = set_clear(GETSET(A, A->count), ncols);
        for (j = 0; j < ncols; j++) {
            if (!set_is_member(q, col_part[j]))
                set_insert(row, j);
        }
        A->count++;
    }
    vel_free(col_part);
    return A;
}

set_family *map_unate_to_cover(set_family *A)
{
    int *col_var = VEL_ALLOC(int, cube.num_vars > 0 ? cube.num_vars : 1);
    int ncols = 0, v, i, j;

    for (v = 0; v < cube.num_vars; v++) {
        if (cdata.var_unate[v])
            col_var[ncols++] = v;
    }

    set_family *F = sf_new(A->count, cube.num_parts);
    set row, last;
    FOREACH_SET(A, row, last)
    {
        set p = set_fill(GETSET(F, F->count), cube.num_parts);
        for (j = 0; j < ncols; j++) {
            if (!set_is_member(row, j))
                continue;
            v = col_var[j];
            for (i = cube.part_first[v]; i <= cube.part_last[v]; i++) {
                if (cdata.zeros_per_part[i] == 0)
                    set_remove(p, i);
            }
        }
        F->count++;
    }
    vel_free(col_var);
    return F;
}

set_family *unate_compl(set_family *A)
{
    set p, last;
    FOREACH_SET(A, p, last)
    {
        PUT_SORT_KEY(p, set_ord(p));
    }
    return sf_rev_contain(unate_complement(A));
}

/* The first column with the largest count among those with a positive
   count, or -1. */
static int largest_count(const int *counts, int n)
{
    int best = -1, i;
    for (i = 0; i < n; i++) {
        if (counts[i] > 0 && (best < 0 || counts[i] > counts[best]))
            best = i;
    }
    return best;
}

/* The splitting column among the parts of d, each set of A weighted by the
   inverse of its size less one.  Sets of 1026 or more elements weigh 0;
   when every set meeting d is that large, the column of d in the most sets
   is taken instead, so that wide terms still get a column. */
static int select_column(set_family *A, set d)
{
    int *counts = sf_count_restricted(A, d);
    int j = largest_count(counts, A->sf_size);
    vel_free(counts);
    if (j < 0) {
        counts = sf_count(A);
        int i;
        for (i = 0; i < A->sf_size; i++) {
            if (!set_is_member(d, i))
                counts[i] = 0;
        }
        j = largest_count(counts, A->sf_size);
        vel_free(counts);
    }
    if (j < 0)
        fatal(MSG_INTERNAL_NO_SPLIT_VARIABLE);
    return j;
}

/* A new family (capacity A's count) with copies of the sets of A, headers
   included, that are disjoint from d (keep_disjoint) or that lack the
   element j (otherwise). */
static set_family *unate_select(set_family *A, set d, int j, bool keep_disjoint)
{
    set_family *B = sf_new(A->count, A->sf_size);
    set p, last;
    FOREACH_SET(A, p, last)
    {
        if (keep_disjoint ? setp_disjoint(p, d) : !set_is_member(p, j))
            sf_addset(B, p);
    }
    return B;
}

set_family *unate_complement(set_family *A)
{
    vel_check_interrupt_work(
        work_units((long long)A->count * (A->words_per_set - 1), WORK_LIST_WORDS));
    int n = A->count, w = A->sf_size;
    set_family *R;
    set p, last;

    if (n == 0) {
        sf_free(A);
        R = sf_new(1, w);
        set_clear(GETSET(R, 0), w);
        R->count = 1;
        return R;
    }
    if (n == 1) {
        set s = GETSET(A, 0);
        int i;
        R = sf_new(w, w);
        for (i = 0; i < w; i++) {
            if (set_is_member(s, i)) {
                set_insert(set_clear(GETSET(R, R->count), w), i);
                R->count++;
            }
        }
        sf_free(A);
        return R;
    }

    /* d: the union of the smallest terms. */
    set d = set_new(w);
    int b = w + 1;
    FOREACH_SET(A, p, last)
    {
        int size = (int)SORT_KEY(p);
        if (size < b) {
            b = size;
            set_copy(d, p);
        } else if (size == b) {
            set_or(d, d, p);
        }
    }

    if (b == 0) {
        /* An empty term: A is constant true, its complement empty. */
        A->count = 0;
        R = A;
    } else if (b == 1) {
        /* Every complement term holds all the single-element terms; the
           terms meeting them are absorbed. */
        R = unate_complement(unate_select(A, d, 0, true));
        sf_free(A);
        FOREACH_SET(R, p, last)
        {
            set_or(p, p, d);
        }
    } else {
        int j = select_column(A, d);
        set_family *R1 = unate_complement(unate_select(A, d, j, false));
        FOREACH_SET(R1, p, last)
        {
            set_insert(p, j);
        }
        FOREACH_SET(A, p, last)
        {
            if (set_is_member(p, j)) {
                set_remove(p, j);
                PUT_SORT_KEY(p, SORT_KEY(p) - 1);
            }
        }
        R = sf_append(R1, unate_complement(A));
    }
    set_free(d);
    return R;
}
