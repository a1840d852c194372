/*
 * last_gasp.cpp -- last gasp: one more kind of move when the reduce,
 * expand and irredundant loop has stopped gaining cubes; and the maximal
 * reduction it shares with super gasp (super_gasp.cpp).
 *
 * Both gasps start from the maximal reduction G of the cover F: every cube
 * reduced against the unreduced rest of F and D, independently of the
 * others (unlike reduce, where each cube sees the reductions before it).
 * A cube that does not shrink keeps FLAG_PRIME in G and plays no part.
 *
 * Last gasp looks for pairs (c1, c2) of reduced cubes such that c1, raised
 * far enough to take in the part of the cover that only c2 covers once c1
 * is reduced, stays off the OFF-set.  Each such raise is a new candidate
 * cube; the candidates are made prime by expand and offered, together with
 * F, to irredundant.  When two cubes of F can be replaced by one of these
 * candidates and something smaller, the cover gains a cube.  The search is
 * quadratic in the number of reduced cubes, and each pair costs one
 * reduction against a copy of F, which is why it runs only when the main
 * loop has stalled.
 *
 * G keeps F's order, so cube i of G is the reduction of cube i of F; the
 * pairing goes by those positions, never through the 16-bit sort_key.
 *
 * Without an OFF-set (R null: it was too large to build) it works as
 * expand does then: for each reduced cube it builds the OFF-set inside
 * the largest cube it can grow into, from F plus D, and searches against
 * that; a reduced cube whose local OFF-set is past expand's bound yields
 * no candidate.
 */
#include "heuristic.h"

#include "../unate/unate.h"

/* Cubes tried for covering per step of the run's work: a test is a few
   word operations on the OFF-set's columns. */
#define GASP_CUBES_PER_STEP 32

set_family *last_gasp(set_family *F, set_family *D, set_family *R, cost_record *cost)
{
    int64_t start = util_cpu_time();
    set_family *G = reduce_gasp(F, D);
    totals(start, TIME_REDUCE_GASP, G, cost);

    start = util_cpu_time();
    set_family *G1 = expand_gasp(G, D, R, F);
    totals(start, TIME_EXPAND_GASP, G1, cost);
    sf_free(G);

    start = util_cpu_time();
    F = irred_gasp(F, D, G1);
    totals(start, TIME_IRRED_GASP, F, cost);
    return F;
}

set_family *reduce_gasp(set_family *F, set_family *D)
{
    set_family *G = sf_new(F->count, cube.num_parts);
    cube_list FD = cube2list(F, D);
    set p, last;
    FOREACH_SET(F, p, last) {
        set u = reduce_cube(FD, p);
        if (setp_empty(u)) {
            set_free(u);
            cubelist_free(FD);
            fatal(MSG_INTERNAL_EMPTY_REDUCTION);
        }
        if (setp_equal(u, p)) {
            G = sf_addset(G, p);
            SET(GETSET(G, G->count - 1), FLAG_PRIME);
        } else {
            RESET(u, FLAG_PRIME);
            G = sf_addset(G, u);
        }
        set_free(u);
    }
    cubelist_free(FD);
    return G;
}

/*
 * The OFF-set tests run on the part columns of R, built once per call of
 * expand_gasp instead of one pass over R per test.  R's FLAG_ACTIVE marks
 * live in the columns meanwhile and are written back before R is handed
 * on as a family.
 */

/* expand's essential lowering with the candidates G as a family.  It is
   called with FREESET the complement of RAISE, so a G cube can fall
   outside RAISE plus FREESET only through a lowering. */
static void gasp_essen_parts(part_columns *R, set_family *G, set RAISE, set FREESET)
{
    essen_parts_columns(R, 0, RAISE, FREESET);
    set upper = set_or(cube.scratch[0], RAISE, FREESET);
    set p, last;
    FOREACH_SET(G, p, last) {
        if (TESTP(p, FLAG_ACTIVE) && !setp_implies(p, upper)) {
            RESET(p, FLAG_ACTIVE);
            G->active_count--;
        }
    }
}

/* The candidates of reduced cube i against the OFF-set columns R.  upper,
   when not null, bounds the parts that may be raised: R then stands for
   the OFF-set inside it only. */
static void expand1_gasp_columns(set_family *G, set_family *D, part_columns *R, set_family *F,
                                 int i, set_family **G1, set upper)
{
    set RAISE = set_new(cube.num_parts);
    set FREESET = set_new(cube.num_parts);
    set temp = set_new(cube.num_parts);
    set p;
    int j;

    pcol_activate_all(R);

    /* The candidates c2: the reduced cubes other than c1. */
    G->active_count = 0;
    for (j = 0; j < G->count; j++) {
        p = GETSET(G, j);
        if (j == i || TESTP(p, FLAG_PRIME)) {
            RESET(p, FLAG_ACTIVE);
        } else {
            SET(p, FLAG_ACTIVE);
            G->active_count++;
        }
    }

    set_copy(RAISE, GETSET(G, i));
    set_diff(FREESET, cube.all_parts, RAISE);
    if (upper != 0)
        set_and(FREESET, FREESET, upper);
    gasp_essen_parts(R, G, RAISE, FREESET);
    essen_raising_columns(R, RAISE, FREESET);

    for (j = 0; j < G->count; j++) {
        if (j % GASP_CUBES_PER_STEP == 0)
            vel_check_interrupt();
        set c2 = GETSET(G, j);
        if (!TESTP(c2, FLAG_ACTIVE))
            continue;
        if (!setp_implies(c2, RAISE) && !feasibly_covered_columns(R, c2, RAISE, temp))
            continue;

        /* What c2's unreduced cube alone covers once c1 is reduced. */
        set_family *F1 = sf_save(F);
        set_copy(GETSET(F1, i), GETSET(G, i));
        cube_list F1D = cube2list(F1, D);
        set need = reduce_cube(F1D, GETSET(F1, j));
        cubelist_free(F1D);
        sf_free(F1);

        /* Past upper RAISE plus need cannot stay inside the function, and
           R says nothing there. */
        bool inside = upper == 0 || setp_implies(need, upper);
        if (inside && feasibly_covered_columns(R, need, RAISE, temp)) {
            set_or(temp, RAISE, need);
            RESET(temp, FLAG_PRIME);
            *G1 = sf_addset(*G1, temp);
        }
        set_free(need);
    }

    set_free(RAISE);
    set_free(FREESET);
    set_free(temp);
}

void expand1_gasp(set_family *G, set_family *D, set_family *R, set_family *F, int i,
                  set_family **G1)
{
    part_columns *RC = pcol_new(R);
    expand1_gasp_columns(G, D, RC, F, i, G1, 0);
    pcol_put_flags(RC);
    pcol_free(RC);
}

/* expand_gasp with no OFF-set: each reduced cube against the OFF-set inside
   its largest expansion. */
static set_family *expand_gasp_care(set_family *G, set_family *D, set_family *F)
{
    set_family *G1 = sf_new(10, cube.num_parts);
    set_family *C = sf_join(F, D);
    care_cover K;
    care_open(&K, C);
    set upper = set_new(cube.num_parts);
    for (int i = 0; i < G->count; i++) {
        care_upper(&K, GETSET(G, i), cube.no_parts, upper);
        set_family *R = care_off_set(&K, upper);
        if (R == 0)
            continue;
        part_columns *RC = pcol_new(R);
        expand1_gasp_columns(G, D, RC, F, i, &G1, upper);
        pcol_free(RC);
        sf_free(R);
    }
    set_free(upper);
    care_close(&K);
    G1 = sf_dupl(G1);
    G1 = expand_care(G1, C, 0);
    sf_free(C);
    return G1;
}

set_family *expand_gasp(set_family *G, set_family *D, set_family *R, set_family *F)
{
    if (R == 0)
        return expand_gasp_care(G, D, F);
    set_family *G1 = sf_new(10, cube.num_parts);
    part_columns *RC = pcol_new(R);
    for (int i = 0; i < G->count; i++)
        expand1_gasp_columns(G, D, RC, F, i, &G1, 0);
    if (G->count > 0)
        pcol_put_flags(RC);
    pcol_free(RC);
    G1 = sf_dupl(G1);
    return expand(G1, R, 0);
}

set_family *irred_gasp(set_family *F, set_family *D, set_family *G1)
{
    if (G1->count == 0) {
        sf_free(G1);
        return F;
    }
    return irredundant(sf_append(F, G1), D);
}
