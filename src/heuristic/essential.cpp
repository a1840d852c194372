/*
 * essential.cpp -- find the essential primes of a prime cover and set them
 * aside as don't-cares.
 *
 * A prime c is essential when some minterm of the function lies in c and in
 * no other prime.  The test needs no list of all primes: a minterm of c
 * lies in another prime exactly when it is a don't-care or lies in some
 * implicant not contained in c, and every such implicant meets c in a cube
 * of the consensus terms of c with the other cubes of the cover and the
 * don't-care set.  So c is essential when D together with those terms does
 * not cover c.
 *
 * Consensus with a cube p at distance 1 is the ordinary consensus.  With a
 * cube p that meets c (distance 0) and is not inside it, the terms that
 * matter are the parts of the consensus lying in c: for each
 * multiple-valued variable v in which p has parts that c lacks, the cube
 * holding c's parts in v and p and c's common parts elsewhere; when there is
 * no such variable, p's intersection with c (for binary variables these two
 * coincide).
 *
 * Only cubes that irredundant marked relatively essential and that expand
 * did not mark as known non-essential are tested; the others cannot be
 * essential.  The flags must therefore come from the expand and irredundant
 * that ran just before.
 *
 * essential tests many cubes against the same cubes of F and D, which do
 * not change meanwhile: it joins them once and finds the cubes at distance
 * 0 and 1 from each tested cube through their part columns (columns.h), in the
 * order cb_consensus would visit them.  Most tested cubes are essential,
 * so the covering question goes through tautology_or_point, which answers
 * at once when it finds a point of the cube outside every term.
 */
#include "heuristic.h"

/* Append to R the consensus terms of c with p, a cube at distance dist
   from it; term is scratch. */
static set_family *add_terms(set_family *R, set p, set c, int dist, set term)
{
    if (dist == 0)
        return cb_consensus_dist0(R, p, c);
    if (dist == 1) {
        consensus(term, p, c);
        R = sf_addset(R, term);
    }
    return R;
}

/* cb_consensus(T->F, c), with the cubes at distance 0 and 1 from c found
   through the part columns T. */
static set_family *consensus_by_columns(part_columns *T, set c)
{
    pcol_plan(T, c);
    const int np = cube.num_parts;
    set_family *R = sf_new(10, cube.num_parts);
    set term = set_new(cube.num_parts);
    for (int w = 0; w < T->words; w++) {
        column_word d0, d1;
        pcol_distance_word(T, w, T->has + (size_t)w * (size_t)np, &d0, &d1);
        for (column_word m = d0 | d1; m != 0; m &= m - 1) {
            int b = column_lowest(m);
            set p = GETSET(T->F, COLUMN_BITS * w + b);
            if (p != c)
                R = add_terms(R, p, c, (d0 >> b) & 1u ? 0 : 1, term);
        }
    }
    set_free(term);
    return R;
}

/* True when D and the consensus terms H do not cover c; H is released. */
static bool uncovered_by_terms(set_family *H, set_family *D, set c)
{
    cube_list HD = cube2list(H, D);
    bool uncovered = !tautology_or_point(cofactor(HD, c));
    cubelist_free(HD);
    sf_free(H);
    return uncovered;
}

set_family *essential(set_family **F, set_family **D)
{
    set_family *cover = sf_active(*F);
    set_family *E = sf_new(10, cube.num_parts);
    set_family *others = sf_join(cover, *D);
    part_columns *T = pcol_new(others);
    pcol_activate_all(T);

    set p, last;
    FOREACH_SET(cover, p, last)
    {
        if (TESTP(p, FLAG_NONESSENTIAL) || !TESTP(p, FLAG_REL_ESSENTIAL))
            continue;
        if (uncovered_by_terms(consensus_by_columns(T, p), *D, p)) {
            E = sf_addset(E, p);
            RESET(p, FLAG_ACTIVE);
            cover->active_count--;
        }
    }
    pcol_free(T);
    sf_free(others);

    *F = sf_inactive(cover);
    set_family *dc = sf_join(*D, E);
    sf_free(*D);
    *D = dc;
    return E;
}

bool essen_cube(set_family *F, set_family *D, set c)
{
    set_family *others = sf_join(F, D);
    set_family *H = cb_consensus(others, c);
    sf_free(others);
    return uncovered_by_terms(H, D, c);
}

set_family *cb_consensus(set_family *T, set c)
{
    set_family *R = sf_new(2 * T->count, cube.num_parts);
    set term = set_new(cube.num_parts);

    set p, last;
    FOREACH_SET(T, p, last)
    {
        if (p != c)
            R = add_terms(R, p, c, cdist01(p, c), term);
    }
    set_free(term);
    return R;
}

set_family *cb_consensus_dist0(set_family *R, set p, set c)
{
    if (setp_implies(p, c))
        return R;

    set outside = set_clear(cube.scratch[0], cube.num_parts);
    set common = set_clear(cube.scratch[1], cube.num_parts);
    set_diff(outside, p, c);
    set_and(common, p, c);
    bool appended = false;
    for (int v = cube.num_binary_vars; v < cube.num_vars; v++) {
        if (setp_disjoint(outside, cube.var_part_mask[v]))
            continue;
        R = sf_addset(R, common);
        set term = GETSET(R, R->count - 1);
        set_merge(term, c, common, cube.var_part_mask[v]);
        appended = true;
    }
    if (!appended && cube.num_binary_vars > 0)
        R = sf_addset(R, common);
    return R;
}
