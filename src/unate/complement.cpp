/*
 * complement.cpp -- the complement of a cover, by the unate recursive
 * paradigm.
 *
 * Each level of the recursion reads in one order: the terminal cases (no
 * member, one member, a member full once cofactored), the parts that no
 * cube covers (their complement is peeled off as single-cube complements
 * and the rest recursed on), then the statistics of massive_count: one
 * active variable means a tautology, an all-unate cover is complemented on
 * its compact monotone map (unate_complement.cpp), and a binate cover is
 * split on the chosen variable, each half complemented, and the two
 * results merged.
 *
 * The merge (merge_complements, shared with simplify) intersects each half
 * with its splitting cube, joins the pairs of cubes that agree outside the
 * splitting variable, and then raises cubes of one half into the other half
 * where that stays inside the function: for a complement, where the raised
 * cube misses the cofactored cover (strategy 1) or lies inside a cube of
 * the other half (strategy 0).  The strategy is chosen by which check is
 * cheaper, |L| + |R| cubes against the m members, or |L| against |R|.
 */
#include "unate.h"

#include "../cube/columns.h"

/* The bound of complement_bounded: 0 for none; complement_over is set once
   some partial complement has grown past it, and every level then returns
   at once.  A partial complement never has more cubes than the complement
   it becomes part of (a merge keeps every cube of its left half and the
   cubes of the right half it cannot join), so the first partial result past
   the bound shows that the whole one is past it too.  A bounded complement
   also ends so once the run's limit is reached: its callers have a way to
   go on without it. */
static long complement_bound = 0;
static bool complement_over = false;

static set_family *check_bound(set_family *result)
{
    if (complement_bound > 0 && (result->count > complement_bound || vel_limit_hit))
        complement_over = true;
    return result;
}

/* Whether a bounded complement is to end now: past its bound already, or
   the run's limit reached.  The merges ask it as they go, since one merge
   near the top of the recursion can take a good part of a second, and
   whatever they make then is thrown away. */
static bool cut_short(void)
{
    if (complement_bound > 0 && vel_limit_hit)
        complement_over = true;
    return complement_over;
}

void complement_forget(void)
{
    complement_bound = 0;
    complement_over = false;
}

set_family *single_cube_complement(set p)
{
    set missing = cube.scratch[7];
    set_family *R = sf_new(cube.num_vars, cube.num_parts);
    int v, w;

    set_diff(missing, cube.all_parts, p);
    for (v = 0; v < cube.num_vars; v++) {
        set mask = cube.var_part_mask[v];
        for (w = cube.word_first[v]; w <= cube.word_last[v]; w++) {
            if (missing[w] & mask[w])
                break;
        }
        if (w > cube.word_last[v])
            continue;
        /* The new slot is zero-filled: its header gets the word count only. */
        set_merge(GETSET(R, R->count), missing, cube.all_parts, mask);
        R->count++;
    }
    return R;
}

/* Raise every active cube s of list into the other half o of variable v
   where the raised cube meets no cube of the cofactored cover, whose part
   columns are C.  A raised cube's header keeps only its word count and
   FLAG_ACTIVE. */
static void raise_by_cover(set *list, part_columns *C, set o, int v)
{
    set q = cube.scratch[4];
    set *ps, s;

    for (ps = list; (s = *ps) != 0; ps++) {
        vel_check_interrupt();
        if (cut_short())
            return;
        if (!TESTP(s, FLAG_ACTIVE))
            continue;
        set_and(q, cube.var_part_mask[v], o);
        set_or(q, q, s);
        if (!pcol_any_meets(C, q)) {
            set_copy(s, q);
            s[0] = (word_t)LOOP(q) | FLAG_ACTIVE;
        }
    }
}

/* Raise every active cube s of list1 into the other half o of variable v
   where s, moved into o, lies inside some cube of list2, whose part
   columns are C. */
static void raise_by_other(set *list1, part_columns *C, set o, int v)
{
    set moved = cube.scratch[4], o_part = cube.scratch[5];
    set *ps, s;

    set_and(o_part, o, cube.var_part_mask[v]);
    for (ps = list1; (s = *ps) != 0; ps++) {
        vel_check_interrupt();
        if (cut_short())
            return;
        if (!TESTP(s, FLAG_ACTIVE))
            continue;
        set_merge(moved, o, s, cube.var_part_mask[v]);
        pcol_plan_inside(C, moved);
        for (int w = 0; w < C->words; w++) {
            if (pcol_containing_word(C, w) != 0) {
                set_or(s, s, o_part);
                break;
            }
        }
    }
}

/* raise_by_other of each half into the other: the cubes of the right half
   against the left half as the first pass leaves it. */
static void raise_halves(set *list_l, int nl, set *list_r, int nr, set cl, set cr, int v)
{
    part_columns *C = pcol_new_members(list_r, nr);
    raise_by_other(list_l, C, cr, v);
    pcol_free(C);
    C = pcol_new_members(list_l, nl);
    raise_by_other(list_r, C, cl, v);
    pcol_free(C);
}

set_family *merge_complements(cube_list T, set_family *L, set_family *R, set cl, set cr, int v,
                              int strategy)
{
    set p, last;

    FOREACH_SET(L, p, last)
    {
        set_and(p, p, cl);
        SET(p, FLAG_ACTIVE);
    }
    FOREACH_SET(R, p, last)
    {
        set_and(p, p, cr);
        SET(p, FLAG_ACTIVE);
    }

    /* Sorted with v masked out, the cubes that agree outside v are
       neighbours across the two lists: each such pair becomes one cube. */
    set_copy(cube.scratch[0], cube.var_part_mask[v]);
    set *list_l = sf_list(L), *list_r = sf_list(R);
    set_sort(list_l, (size_t)L->count, d1_order);
    set_sort(list_r, (size_t)R->count, d1_order);
    set *pl = list_l, *pr = list_r;
    while (*pl != 0 && *pr != 0) {
        int order = d1_order(pl, pr);
        if (order == 0) {
            RESET(*pr, FLAG_ACTIVE);
            set_or(*pl, *pl, *pr);
            pr++;
        } else if (order > 0) {
            pr++;
        } else {
            pl++;
        }
    }

    if (strategy == 1) {
        set_family *C = cubeunlist(T);
        part_columns *columns = pcol_new(C);
        pcol_activate_all(columns);
        raise_by_cover(list_l, columns, cr, v);
        raise_by_cover(list_r, columns, cl, v);
        pcol_free(columns);
        sf_free(C);
    } else {
        raise_halves(list_l, L->count, list_r, R->count, cl, cr, v);
    }
    vel_free(list_l);
    vel_free(list_r);

    set_family *result = sf_new(L->count + R->count, cube.num_parts);
    FOREACH_SET(L, p, last)
    {
        sf_addset(result, p);
    }
    FOREACH_SET(R, p, last)
    {
        if (TESTP(p, FLAG_ACTIVE))
            sf_addset(result, p);
    }
    sf_free(L);
    sf_free(R);
    return result;
}

/* The complement of a binate list: split on the variable massive_count
   chose, complement both halves, merge.  T is kept. */
static set_family *complement_split(cube_list T)
{
    long m = CUBELIST_COUNT(T);
    set cl = set_new(cube.num_parts), cr = set_new(cube.num_parts);
    int v = binate_split_select(T, cl, cr);

    set_family *L = complement(scofactor(T, cl, v));
    set_family *R = cut_short() ? sf_new(0, cube.num_parts) : complement(scofactor(T, cr, v));
    if (complement_over) {
        sf_free(L);
        sf_free(R);
        set_free(cl);
        set_free(cr);
        return sf_new(0, cube.num_parts);
    }
    long nl = L->count, nr = R->count;
    int strategy = nl * nr > (nl + nr) * m ? 1 : 0;
    set_family *result = merge_complements(T, L, R, cl, cr, v, strategy);

    set_free(cl);
    set_free(cr);
    return result;
}

set_family *complement(cube_list T)
{
    vel_check_interrupt_work(cubelist_work(T));
    int m = CUBELIST_COUNT(T);
    set c = T[0];
    set_family *result;

    if (cut_short()) {
        result = sf_new(0, cube.num_parts);
    } else if (m == 0) {
        result = sf_new(1, cube.num_parts);
        sf_addset(result, cube.all_parts);
    } else if (m == 1) {
        set_or(c, c, *CUBELIST_FIRST(T));
        result = single_cube_complement(c);
    } else if (cubelist_has_full_row(T)) {
        result = sf_new(0, cube.num_parts);
    } else {
        set u = cubelist_union(T, set_new(cube.num_parts));
        if (!setp_equal(u, cube.all_parts)) {
            /* Points outside u are in the complement whatever the members
               are; the rest is the complement of T with those parts added
               to its cofactor cube. */
            set_family *K = single_cube_complement(u);
            set_diff(u, cube.all_parts, u);
            set_or(c, c, u);
            set_free(u);
            return check_bound(sf_append(complement(T), K));
        }
        set_free(u);

        massive_count(T);
        if (cdata.active_var_count == 1) {
            result = sf_new(0, cube.num_parts);
        } else if (cdata.active_var_count == cdata.unate_var_count) {
            set_family *U = map_cover_to_unate(T);
            cubelist_free(T);
            U = unate_compl(U);
            result = map_unate_to_cover(U);
            sf_free(U);
            return check_bound(result);
        } else {
            result = complement_split(T);
        }
    }
    cubelist_free(T);
    return check_bound(result);
}

set_family *complement_bounded(cube_list T, long bound)
{
    complement_bound = bound;
    complement_over = false;
    set_family *result = complement(T);
    bool over = complement_over;
    complement_bound = 0;
    complement_over = false;
    if (over) {
        sf_free(result);
        return 0;
    }
    return result;
}
