/*
 * super_gasp.cpp -- super gasp: the exact form of last gasp
 * (last_gasp.cpp), and Petrick's method, which it uses to find all the
 * primes that contain a cube.
 *
 * Super gasp starts, as last gasp does, from the maximal reduction G of
 * the cover F (reduce_gasp).  Instead of last gasp's pairwise search, for
 * every reduced cube it generates all the primes that contain it, from
 * the minimal choices of parts to keep low against the OFF-set cubes it
 * must avoid (Petrick's method in exact_minimum_cover), and hands F plus
 * all of them to irredundant.  A cube that does not shrink keeps
 * FLAG_PRIME in G and is passed on as it is.
 *
 * The OFF-set tests run on the part columns of R, built once per call of
 * all_primes; R's FLAG_ACTIVE marks are written back before R is read as
 * a family.
 *
 * Without an OFF-set (R null: it was too large to build) it works as
 * expand does then: for each reduced cube it builds the OFF-set inside
 * the largest cube it can grow into, from F plus D, and finds the primes
 * against that; a reduced cube whose local OFF-set is past expand's bound
 * yields none.
 */
#include "heuristic.h"

#include "../run/context.h"
#include "../unate/unate.h"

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
        essen_parts_columns(RC, 0, RAISE, FREESET);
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
        essen_parts_columns(RC, 0, RAISE, FREESET);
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
