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
 * dropped and the tests repeated.  Members with a single active variable
 * are taken out next: together they cover every point that takes, in some
 * variable v, one of the values of v they hold, so the cover is a
 * tautology when they hold every value of some variable, and otherwise
 * exactly when the other members cover the cube of the values they leave
 * out.  Covers derived from one cube (its complement against it) are made
 * of such members only, and this decides them in one pass where splitting
 * would take one level per variable.  A cover whose best variable is lightly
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

/* The only variable not full in f | c, or -1 when two or more are not (f |
   c is never full here: the full rows were tested first).  One pass over
   the words: the lowest and the highest missing part must share a
   variable. */
static int single_active_variable(set f, set c)
{
    set a = cube.all_parts;
    int low = -1, high = -1;
    for (int w = 1, n = LOOP(f); w <= n; w++) {
        word_t z = a[w] & ~(f[w] | c[w]);
        if (z == 0)
            continue;
        if (low < 0)
            low = 32 * (w - 1) + lowest_bit(z);
        high = 32 * (w - 1) + highest_bit(z);
    }
    if (low < 0)
        return -1;
    int v = part_variable(low);
    return high <= cube.part_last[v] ? v : -1;
}

/* Takes the members with a single active variable out of T (consumed).
   Returns 1 when they hold every value of some variable, 2 with *R the
   other members cofactored by the cube of the values they leave out, and
   3 (T kept, *R untouched) when there is no such member. */
static int taut_single_reduce(cube_list T, cube_list *R)
{
    set c = T[0], a = cube.all_parts;
    set held = 0, vars = 0;
    set *pp, f;
    set *last = CUBELIST_FIRST(T);
    int singles = 0;

    FOREACH_CUBELIST(T, pp, f)
    {
        int v = single_active_variable(f, c);
        if (v < 0) {
            *last++ = f;
            continue;
        }
        if (singles++ == 0) {
            held = set_new(cube.num_parts);
            vars = set_new(cube.num_parts);
        }
        const set mask = cube.var_part_mask[v];
        for (int w = cube.word_first[v]; w <= cube.word_last[v]; w++) {
            held[w] |= (f[w] | c[w]) & mask[w];
            vars[w] |= mask[w];
        }
    }
    int r = 3;
    if (singles > 0) {
        cubelist_terminate(T, last);
        /* held becomes the cube left out: the values no single member
           holds in their variables, every value elsewhere. */
        for (int w = LOOP(held); w > 0; w--)
            held[w] = a[w] & ~(held[w] & vars[w]);
        r = 2;
        for (int v = 0; v < cube.num_vars && r == 2; v++) {
            const set mask = cube.var_part_mask[v];
            bool single = false, open = false;
            for (int w = cube.word_first[v]; w <= cube.word_last[v]; w++) {
                single |= (vars[w] & mask[w]) != 0;
                open |= (held[w] & mask[w]) != 0;
            }
            if (single && !open)
                r = 1;
        }
        if (r == 2)
            *R = cofactor(T, held);
        cubelist_free(T);
        set_free(held);
        set_free(vars);
    }
    return r;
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

    cube_list R;
    int single = taut_single_reduce(T, &R);
    if (single == 1)
        return 1;
    if (single == 2)
        return tautology(R);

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
    vel_check_interrupt_work(cubelist_work(T));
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
