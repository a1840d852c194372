/*
 * tautology.cpp -- whether a cover covers every point, and whether a cover
 * contains a cube.
 *
 * A cube p lies inside a cover F exactly when F cofactored by p is a
 * tautology, so both questions are one recursion.  Each level tries the
 * cheap decisions first: a member full once cofactored (yes), a part that
 * no cube covers (no), an all-unate cover (no, having no full member), a
 * single active variable with all its parts covered (yes).  Unate variables
 * are reduced away in place: a cover is a tautology exactly when its
 * members that are full in every unate variable are, so the others are
 * dropped and the tests repeated.  A cover whose best variable is lightly
 * used is checked for independent components: two covers over disjoint
 * active variables sum to a tautology only when one of them is one.  What
 * is left is split on the chosen variable; the right half is only looked
 * at when the left half is a tautology.
 *
 * tautology_or_point is for the questions whose answer is mostly no (is a
 * prime relatively essential, is it essential): before the recursion it
 * looks for one point that no member covers, fixing one variable at a time
 * to the value the fewest members still in the way take, and keeping only
 * those members.  A point found settles the question; otherwise the
 * recursion does.
 */
#include "unate.h"

/* Drop, in place, the members of T that are not full in every unate
   variable of cdata. */
static void taut_unate_reduce(cube_list T)
{
    set mask = set_copy(cube.scratch[0], cube.no_parts);
    set with_c = cube.scratch[1];
    set *pp, f;
    int v;

    for (v = 0; v < cube.num_vars; v++) {
        if (cdata.var_unate[v])
            set_or(mask, mask, cube.var_part_mask[v]);
    }
    set *last = CUBELIST_FIRST(T);
    FOREACH_CUBELIST(T, pp, f)
    {
        if (setp_implies(mask, set_or(with_c, f, T[0])))
            *last++ = f;
    }
    cubelist_terminate(T, last);
}

int taut_special_cases(cube_list T)
{
    if (cubelist_has_full_row(T)) {
        cubelist_free(T);
        return 1;
    }

    for (;;) {
        if (!setp_equal(cubelist_union(T, cube.scratch[0]), cube.all_parts)) {
            cubelist_free(T);
            return 0;
        }
        massive_count(T);
        if (cdata.unate_var_count == cdata.active_var_count) {
            cubelist_free(T);
            return 0;
        }
        if (cdata.active_var_count == 1) {
            cubelist_free(T);
            return 1;
        }
        if (cdata.unate_var_count == 0)
            break;
        taut_unate_reduce(T);
    }

    /* A split on a variable with few zeros leaves halves nearly as large as
       T; look for independent components first. */
    if (cdata.zeros_per_var[cdata.best_var] >= CUBELIST_COUNT(T) / 2)
        return 2;
    cube_list A, B;
    if (cubelist_partition(T, &A, &B) == 0)
        return 2;
    cubelist_free(T);
    if (tautology(A) == 1) {
        cubelist_free(B);
        return 1;
    }
    return tautology(B);
}

int tautology(cube_list T)
{
    vel_check_interrupt();
    int r = taut_special_cases(T);
    if (r == 2) {
        set cl = set_new(cube.num_parts), cr = set_new(cube.num_parts);
        int v = binate_split_select(T, cl, cr);
        r = tautology(scofactor(T, cl, v));
        if (r == 1)
            r = tautology(scofactor(T, cr, v));
        cubelist_free(T);
        set_free(cl);
        set_free(cr);
    }
    return r;
}

/* Keep in front of the first *alive members of T those that hold part j;
   *alive becomes their number. */
static void taut_keep_holding(set *first, int *alive, int j)
{
    int kept = 0;
    for (int i = 0; i < *alive; i++) {
        if (set_is_member(first[i], j)) {
            set keep = first[i];
            first[i] = first[kept];
            first[kept++] = keep;
        }
    }
    *alive = kept;
}

/* True when the greedy search finds a point of the space outside every
   member of T; reorders T's members, keeps them all.  Variables with a
   choice come first, as they are the ones that leave members behind; a
   variable with one value left to take needs no counting. */
static bool taut_uncovered_point(cube_list T)
{
    set c = CUBELIST_CUBE(T);
    set *first = CUBELIST_FIRST(T);
    int alive = CUBELIST_COUNT(T);
    for (int pass = 0; pass < 2; pass++) {
        for (int v = 0; v < cube.num_vars && alive > 0; v++) {
            int open = 0, only = -1;
            for (int j = cube.part_first[v]; j <= cube.part_last[v]; j++) {
                if (!set_is_member(c, j)) {
                    open++;
                    only = j;
                }
            }
            if (pass == 1 && open == 1) {
                taut_keep_holding(first, &alive, only);
                continue;
            }
            if (pass == 1 || open < 2)
                continue;
            int best = -1, best_count = alive + 1;
            for (int j = cube.part_first[v]; j <= cube.part_last[v]; j++) {
                if (set_is_member(c, j))
                    continue;
                int count = 0;
                for (int i = 0; i < alive; i++)
                    count += set_is_member(first[i], j);
                if (count < best_count) {
                    best = j;
                    best_count = count;
                }
            }
            taut_keep_holding(first, &alive, best);
        }
    }
    return alive == 0;
}

int tautology_or_point(cube_list T)
{
    if (taut_uncovered_point(T)) {
        cubelist_free(T);
        return 0;
    }
    return tautology(T);
}

int cube_is_covered(cube_list T, set p)
{
    return tautology(cofactor(T, p));
}
