/*
 * reduce.cpp -- shrink every cube of a cover to what only it covers.
 *
 * Given a prime and irredundant cover F and its don't-care set D, reduce
 * replaces each cube c by the smallest cube that still contains the
 * minterms of c which neither the rest of F nor D covers.  The function is
 * unchanged, but the cubes leave their primes, so that the next expand can
 * grow them in new directions and perhaps cover more of their neighbours.
 *
 * The cubes are reduced one after the other against the cover as it stands,
 * so a cube sees the cubes before it in their reduced form and the cubes
 * after it as they came in.  The order therefore matters, and reduce
 * alternates between two orders from call to call (the global `toggle`):
 * cubes nearest to the largest cube first, then cubes whose parts occur most
 * often in F first.  Alternating keeps the loop from falling into the same
 * local minimum pass after pass.
 *
 * The reduction of c against a cover G is c intersected with the smallest
 * cube containing the complement of G cofactored by c (sccc).  sccc is a
 * unate recursion in the usual order: special cases first (empty list, full
 * row, unate or single-cube list, a column of zeros, a single active
 * variable, independent components), then a split on the variable chosen by
 * massive_count, the two halves merged back inside their splitting cubes.
 * Only the bounding cube of the complement is needed, never the complement
 * itself, which is what keeps reduce cheap next to complementation.
 *
 * The cube lists reference the cubes of F and D, never copies; the only
 * allocations are one result cube per level and the two splitting cubes of
 * a split.  sccc_cube and the special cases use scratch cubes 0 and 1.
 */
#include "heuristic.h"

#include "../run/context.h"
#include "../unate/unate.h"

set_family *reduce(set_family *F, set_family *D)
{
    if (vel_run->use_random_order) {
        F = random_order(F);
    } else {
        F = vel_run->toggle ? sort_reduce(F) : mini_sort(F, descend);
        vel_run->toggle = !vel_run->toggle;
    }

    /* FD refers to the cubes of F themselves, so each reduction is seen by
       the cubes reduced after it; F's cubes come first in FD, so cube i of
       F is member i of FD's columns, which follow each reduction. */
    cube_list FD = cube2list(F, D);
    part_columns *C = cubelist_columns(FD);
    set p, last;
    int active = 0, i = 0;
    FOREACH_SET(F, p, last) {
        set u = sccc(cofactor_by_columns(FD, C, p));
        set_and(u, u, p);
        if (setp_equal(u, p)) {
            SET(p, FLAG_ACTIVE | FLAG_PRIME);
            active++;
        } else {
            set_copy(p, u);
            /* A cube empty in some variable meets no other: it stops
               taking part in the cofactors. */
            if (cdist0(p, p))
                pcol_put_cube(C, i, p);
            else
                pcol_deactivate(C, i);
            RESET(p, FLAG_PRIME);
            if (setp_empty(u)) {
                RESET(p, FLAG_ACTIVE);
            } else {
                SET(p, FLAG_ACTIVE);
                active++;
            }
        }
        set_free(u);
        i++;
    }
    pcol_free(C);
    cubelist_free(FD);

    F->active_count = active;
    return sf_inactive(F);
}

set reduce_cube(cube_list FD, set p)
{
    set u = sccc(cofactor(FD, p));
    return set_and(u, u, p);
}

set sccc(cube_list T)
{
    vel_check_interrupt_work(cubelist_work(T));
    set result;
    if (sccc_special_cases(T, &result) == 1)
        return result;

    /* massive_count ran on T in the special cases, and nothing counted
       another list since, so cdata still describes T. */
    set cl = set_new(cube.num_parts), cr = set_new(cube.num_parts);
    int v = binate_split_select(T, cl, cr);
    set left = sccc(scofactor(T, cl, v));
    set right = sccc(scofactor(T, cr, v));
    result = sccc_merge(left, right, cl, cr);
    cubelist_free(T);
    return result;
}

set sccc_merge(set left, set right, set cl, set cr)
{
    set_and(left, left, cl);
    set_and(right, right, cr);
    set_or(left, left, right);
    set_free(right);
    set_free(cl);
    set_free(cr);
    return left;
}

set sccc_cube(set result, set p)
{
    int v = cactive(p);
    if (v >= 0) {
        /* Everything outside v, and in v the parts p lacks: the region of
           the complement of p. */
        set q = cube.scratch[0];
        set_and(q, p, cube.var_part_mask[v]);
        set_diff(q, cube.all_parts, q);
        set_and(result, result, q);
    }
    return result;
}

/* The sccc of a unate list (or of a single cube): within the subspace, only
   cubes restricting a single variable keep whole values out of the
   complement's bounding cube. */
static set sccc_unate(cube_list T)
{
    set result = set_save(cube.all_parts);
    set pc = cube.scratch[1], *pp, p;
    FOREACH_CUBELIST(T, pp, p) {
        set_or(pc, p, T[0]);
        sccc_cube(result, pc);
    }
    return result;
}

int sccc_special_cases(cube_list T, set *result)
{
    /* Nothing covered: the complement is the whole subspace. */
    if (CUBELIST_COUNT(T) == 0) {
        *result = set_save(cube.all_parts);
        cubelist_free(T);
        return 1;
    }

    /* A cube covering the whole subspace: the complement is empty. */
    if (cubelist_has_full_row(T)) {
        *result = set_new(cube.num_parts);
        cubelist_free(T);
        return 1;
    }

    massive_count(T);

    if (cdata.unate_var_count == cdata.active_var_count || CUBELIST_COUNT(T) == 1) {
        *result = sccc_unate(T);
        cubelist_free(T);
        return 1;
    }

    /* Column of zeros: values that no cube takes belong to the complement
       outright; the rest of the complement lies inside the ceiling. */
    set ceiling = cubelist_union(T, set_new(cube.num_parts));
    if (!setp_equal(ceiling, cube.all_parts)) {
        set r = sccc_cube(set_save(cube.all_parts), ceiling);
        if (setp_equal(r, cube.all_parts)) {
            /* Values missing in two or more variables: the bounding cube
               of the complement is the whole subspace. */
            set_free(ceiling);
        } else {
            r = sccc_merge(sccc(cofactor(T, ceiling)), set_save(cube.all_parts), ceiling, r);
        }
        *result = r;
        cubelist_free(T);
        return 1;
    }
    set_free(ceiling);

    /* One active variable whose every value some cube takes: a tautology. */
    if (cdata.active_var_count == 1) {
        *result = set_new(cube.num_parts);
        cubelist_free(T);
        return 1;
    }

    /* Components over disjoint variables: the complement is the product
       of the components' complements, so its bounding cube is the
       intersection of theirs. */
    if (cdata.zeros_per_var[cdata.best_var] < CUBELIST_COUNT(T) / 2) {
        cube_list A, B;
        if (cubelist_partition(T, &A, &B) == 0)
            return 2;
        cubelist_free(T);
        set ra = sccc(A);
        set rb = sccc(B);
        set_and(ra, ra, rb);
        set_free(rb);
        *result = ra;
        return 1;
    }
    return 2;
}
