/*
 * sparse.cpp -- the sparse post-pass: drop the parts of multiple-valued
 * variables (the outputs above all) that the rest of the cover makes
 * unnecessary, then let the binary variables grow into the room this
 * leaves.
 *
 * A cover fresh from the minimization loop has few cubes, but a cube may
 * still assert an output, or a value of a multiple-valued input, for
 * minterms that other cubes or the don't-care set already cover there.
 * Whether part j of variable v is needed in a cube is a question about the
 * cofactor of the cover for the value j: restricted to v = j, the cube is
 * either redundant or not.  mv_reduce settles every value of every such
 * variable with one irredundant computation on that cofactor, and removes
 * part j from every cube found redundant there.  Removing it from all of
 * them at once is sound because the irredundant computation picks a subset
 * of the cofactor that still covers it.  A cube that loses every part of a
 * variable covers nothing and is deleted, so for a single-output function
 * mv_reduce also removes redundant cubes.
 *
 * A multiple-valued input that is full in a cube stays full: the cube does
 * not depend on that input, and lowering it would make it depend on it.
 * The output variable has no such exception.
 *
 * Losing parts of a multiple-valued variable can let the binary variables
 * of a cube grow against the OFF-set, so make_sparse alternates mv_reduce
 * with an expand restricted to binary variables until the literal count
 * stops falling (just once when force_irredundant is clear).  Neither step
 * can raise the count, so the loop ends.
 */
#include "heuristic.h"

#include "../run/context.h"

/* The sparse form of the cover F of a function with don't-cares D and
   OFF-set R.  F is consumed and replaced by the returned cover, which has
   the same function modulo D and no more cubes or literals; D is only
   read, R's FLAG_ACTIVE flags are left meaningless by expand.  Charged to
   TIME_MV_REDUCE and TIME_RAISE_IN. */
set_family *make_sparse(set_family *F, set_family *D, set_family *R)
{
    cost_record cost, best_cost;
    cover_cost(F, &best_cost);
    do {
        int64_t start = util_cpu_time();
        F = mv_reduce(F, D);
        totals(start, TIME_MV_REDUCE, F, &cost);
        if (cost.total_literals == best_cost.total_literals) break;
        copy_cost(&cost, &best_cost);

        start = util_cpu_time();
        F = expand_in(F, D, R, 1);
        totals(start, TIME_RAISE_IN, F, &cost);
        if (cost.total_literals == best_cost.total_literals) break;
        copy_cost(&cost, &best_cost);
    } while (vel_run->force_irredundant);
    return F;
}

/* Copies of the cubes of A that have part j, with variable v narrowed to
   part j alone: the cofactor of A for v = j.  When origin is not null it
   receives, for each copy, the position of its cube in A. */
static set_family *mv_cofactor(set_family *A, int v, int j, int *origin)
{
    set_family *A1 = sf_new(A->count, cube.num_parts);
    set p, last;
    int i = 0;
    FOREACH_SET(A, p, last) {
        if (set_is_member(p, j)) {
            if (origin) origin[A1->count] = i;
            sf_addset(A1, p);
            set q = GETSET(A1, A1->count - 1);
            set_diff(q, q, cube.var_part_mask[v]);
            set_insert(q, j);
        }
        i++;
    }
    return A1;
}

/* Remove part j of variable v from every cube of F that is redundant in
   the cofactor of F and D for v = j. */
static void mv_reduce_part(set_family *F, set_family *D, int v, int j)
{
    int *origin = VEL_ALLOC(int, F->count);
    set_family *F1 = mv_cofactor(F, v, j, origin);
    if (F1->count > 0) {
        set_family *D1 = mv_cofactor(D, v, j, 0);
        mark_irredundant(F1, D1);
        bool is_last = v == cube.num_vars - 1;
        for (int k = 0; k < F1->count; k++) {
            if (TESTP(GETSET(F1, k), FLAG_ACTIVE)) continue;
            set p = GETSET(F, origin[k]);
            if (is_last || !setp_implies(cube.var_part_mask[v], p)) set_remove(p, j);
            RESET(p, FLAG_PRIME);
        }
        sf_free(D1);
    }
    sf_free(F1);
    vel_free(origin);
}

/* Remove from the cubes of F every part of a multiple-valued variable that
   the other cubes and D make unnecessary, clearing FLAG_PRIME on each cube
   found redundant for some part, and delete the cubes left without any part
   of some variable.  Returns F itself, compacted in its order when cubes
   went; the function of F modulo D is unchanged.  D is only read. */
set_family *mv_reduce(set_family *F, set_family *D)
{
    for (int v = 0; v < cube.num_vars; v++) {
        if (!cube.var_sparse[v]) continue;
        for (int j = cube.part_first[v]; j <= cube.part_last[v]; j++) mv_reduce_part(F, D, v, j);
    }

    /* Delete the cubes left without any part of some variable. */
    bool removed = false;
    sf_active(F);
    for (int v = 0; v < cube.num_vars; v++) {
        if (!cube.var_sparse[v]) continue;
        set p, last;
        FOREACH_SET(F, p, last) {
            if (TESTP(p, FLAG_ACTIVE) && setp_disjoint(p, cube.var_part_mask[v])) {
                RESET(p, FLAG_ACTIVE);
                F->active_count--;
                removed = true;
            }
        }
    }
    return removed ? sf_inactive(F) : F;
}
