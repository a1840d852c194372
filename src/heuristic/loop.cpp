/*
 * loop.cpp -- velmin, the heuristic minimization loop.
 *
 * The loop improves a cover by iterating three operators: reduce shrinks
 * every cube to what only it covers, expand grows the cubes into primes
 * that cover as many of the others as possible, and irredundant drops the
 * cubes no longer needed.  The inner loop runs while a pass lowers the
 * number of cubes; when it stalls, last gasp (or super gasp) tries a
 * different kind of step, and the inner loop resumes when that gained a
 * cube, or the same cubes with fewer literals.  Literal counts decide only
 * after the gasp: inside the inner loop a pass that keeps the cube count
 * ends it.
 *
 * Essential primes are found once, after the first expand and irredundant,
 * and moved into a private copy of the don't-care set for the rest of the
 * loop: reduce and irredundant then count them as covering, and expand
 * never touches them, since they are no longer in the cover.  They are
 * appended again at the end, and the sparse post-pass lowers the output
 * parts the result does not need.
 *
 * Before the first expand a multiple-output cover may be unwrapped into
 * single-output cubes, which gives expand more freedom.  That can leave the
 * loop with more cubes than the cover it started from; the attempt is then
 * run again from the saved input without unwrapping.  The retry runs at
 * most once: when it too ends above the input, the input cover, which is a
 * valid result, is kept.
 *
 * Every step is charged through totals(), which also recomputes the current
 * cost of its result; the loop's comparisons read that recomputed cost.
 */
#include "heuristic.h"

#include "../run/context.h"
#include "../unate/unate.h"

/* Unwrap only covers small enough for the split to stay cheap. */
#define UNWRAP_LIMIT 5000

/* True when F (of cost *cost) should be split into single-output cubes:
   there is an output variable with several outputs, not every cube
   asserts every output, and the split stays small. */
static bool unwrap_wanted(const cost_record *cost)
{
    if (!vel_run->unwrap_onset || cube.output_var < 0)
        return false;
    int v = cube.num_vars - 1;
    int outputs = cube.part_last[v] - cube.part_first[v] + 1;
    return outputs > 1 && cost->output_literals != cost->cubes * outputs &&
           cost->output_literals < UNWRAP_LIMIT;
}

/* The reduce, expand, irredundant passes and the gasps, on a prime and
   irredundant F with essentials already in D.  Returns the final F. */
static set_family *velmin_improve(set_family *F, set_family *D, set_family *R,
                                  cost_record *cost)
{
    cost_record best;
    bool again;
    do {
        do {
            vel_check_interrupt();
            copy_cost(cost, &best);
            int64_t start = util_cpu_time();
            F = reduce(F, D);
            totals(start, TIME_REDUCE, F, cost);

            start = util_cpu_time();
            F = expand_in(F, D, R, 0);
            totals(start, TIME_EXPAND, F, cost);

            start = util_cpu_time();
            F = irredundant(F, D);
            totals(start, TIME_IRRED, F, cost);
        } while (cost->cubes < best.cubes);

        copy_cost(cost, &best);
        if (vel_run->use_super_gasp) {
            F = super_gasp(F, D, R, cost);
            again = cost->cubes < best.cubes;
        } else {
            F = last_gasp(F, D, R, cost);
            again = cost->cubes < best.cubes ||
                    (cost->cubes == best.cubes && cost->total_literals < best.total_literals);
        }
    } while (again);
    return F;
}

/* One attempt of the loop on F; F is consumed, D1 and R only read. */
static set_family *velmin_attempt(set_family *F, set_family *D1, set_family *R)
{
    cost_record cost;
    set_family *D = sf_save(D1);
    int64_t start;

    if (vel_run->recompute_onset) {
        start = util_cpu_time();
        set_family *G = simplify(cube1list(F));
        if (vel_run->trace)
            print_trace(G, "SIMPLIFY   ", util_cpu_time() - start);
        sf_free(F);
        F = G;
    }

    cover_cost(F, &cost);
    if (unwrap_wanted(&cost)) {
        start = util_cpu_time();
        F = sf_contain(unravel(F, cube.num_vars - 1));
        if (vel_run->trace)
            print_trace(F, "SETUP      ", util_cpu_time() - start);
    }

    set p, last;
    FOREACH_SET(F, p, last) {
        RESET(p, FLAG_PRIME);
    }

    start = util_cpu_time();
    F = expand_in(F, D, R, 0);
    totals(start, TIME_EXPAND, F, &cost);
    start = util_cpu_time();
    F = irredundant(F, D);
    totals(start, TIME_IRRED, F, &cost);

    if (!vel_run->single_expand) {
        set_family *E;
        if (vel_run->remove_essential) {
            start = util_cpu_time();
            E = essential(&F, &D);
            totals(start, TIME_ESSEN, E, &cost);
        } else {
            E = sf_new(0, cube.num_parts);
        }
        cover_cost(F, &cost);

        F = velmin_improve(F, D, R, &cost);

        F = sf_append(F, E);
        if (vel_run->trace)
            size_stamp(F, "ADJUST     ");
    }
    sf_free(D);

    if (!vel_run->skip_make_sparse)
        F = make_sparse(F, D1, R);
    return F;
}

set_family *velmin(set_family *F, set_family *D1, set_family *R)
{
    set_family *Fsave = sf_save(F);
    F = velmin_attempt(F, D1, R);
    if (Fsave->count >= F->count) {
        sf_free(Fsave);
        return F;
    }

    /* Unwrapping (or the luck of the orders) left more cubes than the
       input had: once more from the input, without unwrapping. */
    sf_free(F);
    vel_run->unwrap_onset = 0;
    F = velmin_attempt(sf_save(Fsave), D1, R);
    if (Fsave->count >= F->count) {
        sf_free(Fsave);
        return F;
    }
    sf_free(F);
    return Fsave;
}
