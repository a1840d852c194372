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
 *
 * Under a time or work limit every operator is a step that the limit may
 * cut short (limit_step.cpp): it works on a copy of the cover, and a cut
 * leaves the cover as it was before the step, which is always valid (every
 * operator turns a cover of the function into another one).  The loop then
 * stops: no further pass, no gasp, no retry, no sparse post-pass; the
 * essential primes set aside are appended as usual, and the run is told
 * (loop_cut).  Expand stops on its own between two cubes and keeps the
 * ones it has grown, so a cut in it does not lose them.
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

/* One attempt: its cover, the private copy of the don't-care set (which
   gains the essential primes), the caller's don't-care set and OFF-set,
   the current cost, and whether the run's limit cut the attempt short. */
struct loop_state {
    set_family *F;
    set_family *D;
    set_family *D1;
    set_family *R;
    cost_record *cost;
    bool cut;
};

/* The operators the loop applies to its cover. */
enum loop_op {
    LOOP_SIMPLIFY,
    LOOP_UNWRAP,
    LOOP_EXPAND,
    LOOP_IRRED,
    LOOP_REDUCE,
    LOOP_LAST_GASP,
    LOOP_SUPER_GASP,
    LOOP_SPARSE
};

/* The cover that replaces F (consumed) after operator op, charged and
   traced as the loop charges it (the gasps charge their own phases). */
static set_family *loop_operator(int op, set_family *F, loop_state *s)
{
    int64_t start = util_cpu_time();
    switch (op) {
    case LOOP_SIMPLIFY: {
        set_family *G = simplify(cube1list(F));
        if (vel_run->trace)
            print_trace(G, "SIMPLIFY   ", util_cpu_time() - start);
        sf_free(F);
        return G;
    }
    case LOOP_UNWRAP:
        F = sf_contain(unravel(F, cube.num_vars - 1));
        if (vel_run->trace)
            print_trace(F, "SETUP      ", util_cpu_time() - start);
        return F;
    case LOOP_EXPAND:
        F = expand_in(F, s->D, s->R, 0);
        totals(start, TIME_EXPAND, F, s->cost);
        return F;
    case LOOP_IRRED:
        F = irredundant(F, s->D);
        totals(start, TIME_IRRED, F, s->cost);
        return F;
    case LOOP_REDUCE:
        F = reduce(F, s->D);
        totals(start, TIME_REDUCE, F, s->cost);
        return F;
    case LOOP_LAST_GASP:
        return last_gasp(F, s->D, s->R, s->cost);
    case LOOP_SUPER_GASP:
        return super_gasp(F, s->D, s->R, s->cost);
    default:
        return make_sparse(F, s->D1, s->R);
    }
}

/* An operator as a step the run's limit may cut: it works on a copy of
   the cover, which replaces the cover only when the step ends. */
struct loop_call {
    int op;
    loop_state *s;
    set_family *F;
};

static void loop_call_step(void *data)
{
    loop_call *c = (loop_call *)data;
    c->F = loop_operator(c->op, sf_save(c->s->F), c->s);
}

/* F := op(F), unless the attempt is cut short already.  Under a limit the
   operator runs as a step that the limit may cut; a cut leaves F as it
   was and the attempt cut. */
static void loop_apply(loop_state *s, int op)
{
    if (s->cut)
        return;
    if (!vel_limit_armed()) {
        s->F = loop_operator(op, s->F, s);
        return;
    }
    loop_call c = {op, s, 0};
    if (!limit_step(loop_call_step, &c)) {
        s->cut = true;
        return;
    }
    sf_free(s->F);
    s->F = c.F;
}

/* The essential primes, set aside from F into D as a step of its own
   (both covers change); an empty cover when the limit cuts it. */
struct essential_call {
    loop_state *s;
    set_family *F, *D, *E;
};

static void essential_step(void *data)
{
    essential_call *c = (essential_call *)data;
    c->F = sf_save(c->s->F);
    c->D = sf_save(c->s->D);
    int64_t start = util_cpu_time();
    c->E = essential(&c->F, &c->D);
    totals(start, TIME_ESSEN, c->E, c->s->cost);
}

static set_family *loop_essential(loop_state *s)
{
    essential_call c = {s, 0, 0, 0};
    if (!vel_limit_armed()) {
        int64_t start = util_cpu_time();
        set_family *E = essential(&s->F, &s->D);
        totals(start, TIME_ESSEN, E, s->cost);
        return E;
    }
    if (!limit_step(essential_step, &c)) {
        s->cut = true;
        return sf_new(0, cube.num_parts);
    }
    sf_free(s->F);
    sf_free(s->D);
    s->F = c.F;
    s->D = c.D;
    return c.E;
}

/* True when cover A is cheaper than cover B: fewer cubes, or as many with
   fewer literals. */
static bool cheaper(set_family *A, set_family *B)
{
    cost_record a, b;
    cover_cost(A, &a);
    cover_cost(B, &b);
    return a.cubes < b.cubes || (a.cubes == b.cubes && a.total_literals < b.total_literals);
}

/* The reduce, expand, irredundant passes and the gasps, on a prime and
   irredundant F with essentials already in D; s->F ends as the final
   cover.  A pass that the run's limit cuts ends the loop with the cheaper
   of the cover it began with and the one it got to (after a reduce the
   cover is valid but larger). */
static void velmin_improve(loop_state *s)
{
    cost_record best;
    bool again;
    do {
        do {
            vel_check_interrupt();
            copy_cost(s->cost, &best);
            set_family *begun = vel_limit_armed() ? sf_save(s->F) : 0;
            loop_apply(s, LOOP_REDUCE);
            loop_apply(s, LOOP_EXPAND);
            loop_apply(s, LOOP_IRRED);
            if (s->cut && cheaper(begun, s->F)) {
                sf_free(s->F);
                s->F = begun;
            } else if (begun) {
                sf_free(begun);
            }
        } while (!s->cut && s->cost->cubes < best.cubes);
        if (s->cut)
            return;

        copy_cost(s->cost, &best);
        if (vel_run->use_super_gasp) {
            loop_apply(s, LOOP_SUPER_GASP);
            again = s->cost->cubes < best.cubes;
        } else {
            loop_apply(s, LOOP_LAST_GASP);
            again = s->cost->cubes < best.cubes ||
                    (s->cost->cubes == best.cubes && s->cost->total_literals < best.total_literals);
        }
    } while (again && !s->cut);
}

/* One attempt of the loop on F; F is consumed, D1 and R only read.  *cut
   tells whether the run's limit cut it short; the cover returned is valid
   either way. */
static set_family *velmin_attempt(set_family *F, set_family *D1, set_family *R, bool *cut)
{
    cost_record cost;
    loop_state s = {F, sf_save(D1), D1, R, &cost, false};

    if (vel_run->recompute_onset)
        loop_apply(&s, LOOP_SIMPLIFY);

    cover_cost(s.F, &cost);
    if (unwrap_wanted(&cost))
        loop_apply(&s, LOOP_UNWRAP);

    set p, last;
    FOREACH_SET(s.F, p, last) {
        RESET(p, FLAG_PRIME);
    }

    loop_apply(&s, LOOP_EXPAND);
    loop_apply(&s, LOOP_IRRED);

    if (!vel_run->single_expand && !s.cut) {
        set_family *E =
            vel_run->remove_essential ? loop_essential(&s) : sf_new(0, cube.num_parts);
        cover_cost(s.F, &cost);

        velmin_improve(&s);

        s.F = sf_append(s.F, E);
        if (vel_run->trace)
            size_stamp(s.F, "ADJUST     ");
    }
    sf_free(s.D);

    if (!vel_run->skip_make_sparse)
        loop_apply(&s, LOOP_SPARSE);
    *cut = s.cut;
    return s.F;
}

set_family *velmin(set_family *F, set_family *D1, set_family *R)
{
    bool cut;
    set_family *Fsave = sf_save(F);
    F = velmin_attempt(F, D1, R, &cut);
    if (Fsave->count >= F->count) {
        sf_free(Fsave);
    } else if (cut) {
        /* No time for another attempt: the input is the better cover. */
        sf_free(F);
        F = Fsave;
    } else {
        /* Unwrapping (or the luck of the orders) left more cubes than the
           input had: once more from the input, without unwrapping. */
        sf_free(F);
        vel_run->unwrap_onset = 0;
        F = velmin_attempt(sf_save(Fsave), D1, R, &cut);
        if (Fsave->count >= F->count) {
            sf_free(Fsave);
        } else {
            sf_free(F);
            F = Fsave;
        }
    }
    if (cut)
        vel_run->loop_cut = 1;
    return F;
}
