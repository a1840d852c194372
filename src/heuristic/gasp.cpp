/*
 * gasp.cpp -- last gasp and super gasp: one more kind of move when the
 * reduce, expand and irredundant loop has stopped gaining cubes.
 *
 * Both start from the maximal reduction G of the cover F: every cube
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
 * Super gasp replaces the pairwise search by an exact one: for every
 * reduced cube it generates all the primes that contain it, from the
 * minimal choices of parts to keep low against the OFF-set cubes it must
 * avoid (Petrick's method in exact_minimum_cover), and hands F plus all
 * of them to irredundant.
 *
 * G keeps F's order, so cube i of G is the reduction of cube i of F; the
 * pairing goes by those positions, never through the 16-bit sort_key.
 *
 * Without an OFF-set (R null: it was too large to build) both work as
 * expand does then: for each reduced cube they build the OFF-set inside
 * the largest cube it can grow into, from F plus D, and search against
 * that; a reduced cube whose local OFF-set is past expand's bound yields
 * no candidate.
 */
#include "heuristic.h"

#include "../run/context.h"
#include "../unate/unate.h"

static set_family *all_primes_care(set_family *G, set_family *F, set_family *D);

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

set_family *super_gasp(set_family *F, set_family *D, set_family *R, cost_record *cost)
{
    int64_t start = util_cpu_time();
    set_family *G = reduce_gasp(F, D);
    totals(start, TIME_REDUCE_GASP, G, cost);

    start = util_cpu_time();
    set_family *G1 = R != 0 ? all_primes(G, R) : all_primes_care(G, F, D);
    totals(start, TIME_EXPAND_GASP, G1, cost);
    sf_free(G);

    start = util_cpu_time();
    set_family *H = sf_dupl(sf_append(F, G1));
    if (vel_run->trace)
        print_trace(H, "NEWPRIMES", util_cpu_time() - start);

    start = util_cpu_time();
    F = irredundant(H, D);
    totals(start, TIME_IRRED, F, cost);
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
 * The OFF-set tests of the gasps run on the part columns of R, built once
 * per call of expand_gasp or all_primes instead of one pass over R per
 * test.  R's FLAG_ACTIVE marks live in the columns meanwhile and are
 * written back before R is handed on as a family.
 */

/* expand's essential lowering with the candidates G as a family (G may be
   null).  It is called with FREESET the complement of RAISE, so a G cube
   can fall outside RAISE plus FREESET only through a lowering. */
static void gasp_essen_parts(part_columns *R, set_family *G, set RAISE, set FREESET)
{
    essen_parts_columns(R, 0, RAISE, FREESET);
    if (G == 0)
        return;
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

/* all_primes with no OFF-set: the primes of each reduced cube against the
   OFF-set inside its largest expansion, from F plus D.  A reduced cube
   whose local OFF-set is past expand's bound adds none: F covers it. */
static set_family *all_primes_care(set_family *G, set_family *F, set_family *D)
{
    set_family *P = sf_new(G->count, cube.num_parts);
    set_family *C = sf_join(F, D);
    care_cover K;
    care_open(&K, C);
    set RAISE = set_new(cube.num_parts);
    set FREESET = set_new(cube.num_parts);
    set p, last;
    FOREACH_SET(G, p, last) {
        if (TESTP(p, FLAG_PRIME)) {
            P = sf_addset(P, p);
            continue;
        }
        care_upper(&K, p, cube.no_parts, FREESET);
        set_family *R = care_off_set(&K, FREESET);
        if (R == 0)
            continue;
        set_copy(RAISE, p);
        set_diff(FREESET, FREESET, RAISE);
        part_columns *RC = pcol_new(R);
        pcol_activate_all(RC);
        gasp_essen_parts(RC, 0, RAISE, FREESET);
        pcol_put_flags(RC);
        pcol_free(RC);
        P = sf_append(P, find_all_primes(R, RAISE, FREESET));
        sf_free(R);
    }
    set_free(RAISE);
    set_free(FREESET);
    care_close(&K);
    sf_free(C);
    return P;
}

set_family *all_primes(set_family *G, set_family *R)
{
    set_family *P = sf_new(G->count, cube.num_parts);
    set RAISE = set_new(cube.num_parts);
    set FREESET = set_new(cube.num_parts);
    part_columns *RC = pcol_new(R);
    set p, last;

    FOREACH_SET(G, p, last) {
        if (TESTP(p, FLAG_PRIME)) {
            P = sf_addset(P, p);
            continue;
        }
        set_copy(RAISE, p);
        set_diff(FREESET, cube.all_parts, RAISE);
        pcol_activate_all(RC);
        gasp_essen_parts(RC, 0, RAISE, FREESET);
        pcol_put_flags(RC);
        P = sf_append(P, find_all_primes(R, RAISE, FREESET));
    }

    pcol_free(RC);
    set_free(RAISE);
    set_free(FREESET);
    return P;
}

set_family *find_all_primes(set_family *BB, set RAISE, set FREESET)
{
    set p, last;
    int active = 0;
    FOREACH_SET(BB, p, last) {
        if (TESTP(p, FLAG_ACTIVE))
            active++;
    }
    if (active == 0) {
        /* Nothing left to avoid: every free part can be raised, and the
           one prime is RAISE with all of them. */
        set_family *P = sf_new(1, cube.num_parts);
        set prime = GETSET(P, P->count++);
        set_or(prime, RAISE, FREESET);
        SET(prime, FLAG_PRIME);
        return P;
    }

    /* One row per OFF-set cube still to avoid: the parts of which all must
       stay low in at least one separating variable.  Only free parts are
       choices: a part lowered before stays low whatever is chosen, and
       counted as a choice it would give minimal covers whose cube lies
       inside another one, not primes.  No row is empty, since an active
       cube has a free part in every variable that separates it. */
    set_family *B = sf_new(active, cube.num_parts);
    FOREACH_SET(BB, p, last) {
        if (TESTP(p, FLAG_ACTIVE)) {
            set row = GETSET(B, B->count++);
            set_clear(row, cube.num_parts);
            force_lower(row, p, RAISE);
            set_and(row, row, FREESET);
        }
    }
    B = sf_rev_contain(unravel(B, cube.num_binary_vars));

    /* Each minimal choice of parts to keep low; raising every other free
       part gives one prime containing RAISE. */
    set_family *K = exact_minimum_cover(B);
    FOREACH_SET(K, p, last) {
        set_diff(p, FREESET, p);
        set_or(p, p, RAISE);
        SET(p, FLAG_PRIME);
    }
    sf_free(B);
    return K;
}

/* ---- exact_minimum_cover: every minimal column cover, by Petrick ------- */

/* A partial solution is kept as the set of columns NOT chosen: choosing
   the columns of two solutions is then the intersection of their sets, and
   a minimal choice is a maximal set, so sf_contain keeps exactly the
   minimal ones. */

#define PRODUCT_CHUNK 500

/* The product of two families of partial solutions, free of contained
   sets.  Consumes neither. */
static set_family *petrick_product(set_family *upper, set_family *lower)
{
    set_family *result = 0;
    set_family *chunk = sf_new(PRODUCT_CHUNK, upper->sf_size);
    set pu, ulast, pl, llast;

    FOREACH_SET(upper, pu, ulast) {
        FOREACH_SET(lower, pl, llast) {
            /* An empty intersection chooses every column; it is kept, since
               it is the one solution when every column is needed, and any
               other solution contains it and so removes it. */
            set q = GETSET(chunk, chunk->count++);
            set_and(q, pu, pl);
            if (chunk->count == PRODUCT_CHUNK) {
                chunk = sf_contain(chunk);
                result = result ? sf_union(result, chunk) : chunk;
                chunk = sf_new(PRODUCT_CHUNK, upper->sf_size);
            }
        }
    }
    chunk = sf_contain(chunk);
    return result ? sf_union(result, chunk) : chunk;
}

/* The partial solutions of one row: for each of its columns, every column
   but that one. */
static set_family *petrick_row(set row, set full, int size)
{
    set_family *A = sf_new(set_ord(row), size);
    for (int x = 0; x < size; x++) {
        if (set_is_member(row, x)) {
            set q = GETSET(A, A->count++);
            set_copy(q, full);
            set_remove(q, x);
        }
    }
    return A;
}

set_family *exact_minimum_cover(set_family *T)
{
    if (T->count == 0)
        return sf_new(1, T->sf_size);

    const int size = T->sf_size;
    int levels = 0;
    for (int rows = T->count; rows > 0; rows >>= 1)
        levels++;

    set full = set_fill(set_new(size), size);
    set_family *sorted = lex_sort(sf_save(T));

    /* A binary counter of partial products: an entry of level l is the
       product of about 2^(levels - l) rows.  Its depth stays below
       levels + 3. */
    set_family **stack = VEL_ALLOC(set_family *, levels + 3);
    int *level = VEL_ALLOC(int, levels + 3);
    int top = 0;
    stack[top] = sf_addset(sf_new(1, size), full);
    level[top++] = levels;

    for (int r = 0; r < sorted->count; r++) {
        stack[top] = petrick_row(GETSET(sorted, r), full, size);
        level[top++] = levels;
        bool last_row = r == sorted->count - 1;
        while (top > 1 && (level[top - 1] == level[top - 2] || last_row)) {
            set_family *product = petrick_product(stack[top - 1], stack[top - 2]);
            int l = level[top - 1] < level[top - 2] ? level[top - 1] : level[top - 2];
            sf_free(stack[top - 1]);
            sf_free(stack[top - 2]);
            top -= 2;
            stack[top] = product;
            level[top++] = l - 1;
        }
    }

    set_family *K = stack[0];
    set p, last;
    FOREACH_SET(K, p, last) {
        set_diff(p, full, p);
    }
    vel_free(stack);
    vel_free(level);
    sf_free(sorted);
    set_free(full);
    return K;
}
