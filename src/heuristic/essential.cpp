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
 */
#include "heuristic.h"

set_family *essential(set_family **F, set_family **D)
{
    set_family *cover = sf_active(*F);
    set_family *E = sf_new(10, cube.num_parts);

    set p, last;
    FOREACH_SET(cover, p, last)
    {
        if (TESTP(p, FLAG_NONESSENTIAL) || !TESTP(p, FLAG_REL_ESSENTIAL))
            continue;
        if (essen_cube(cover, *D, p)) {
            E = sf_addset(E, p);
            RESET(p, FLAG_ACTIVE);
            cover->active_count--;
        }
    }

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

    cube_list HD = cube2list(H, D);
    bool essential = !cube_is_covered(HD, c);
    cubelist_free(HD);
    sf_free(H);
    return essential;
}

set_family *cb_consensus(set_family *T, set c)
{
    set_family *R = sf_new(2 * T->count, cube.num_parts);
    set term = set_new(cube.num_parts);

    set p, last;
    FOREACH_SET(T, p, last)
    {
        if (p == c)
            continue;
        switch (cdist01(p, c)) {
        case 0:
            R = cb_consensus_dist0(R, p, c);
            break;
        case 1:
            consensus(term, p, c);
            R = sf_addset(R, term);
            break;
        default:
            break;
        }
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
