/*
 * primes.cpp -- every prime implicant of a cover, by recursive consensus.
 *
 * The cover is split on a binate variable into two cofactors, the primes of
 * each half are found recursively, and the halves are merged: a prime of
 * the whole function is either a prime of one half, cut back to that half,
 * or the consensus of a prime of the left half with a prime of the right
 * half at distance one.  Single-cube containment over the union of those
 * candidates leaves exactly the primes.
 *
 * The recursion ends as early as it can: an empty list, a single cube, a
 * cube that the cofactor makes full (a tautology), a single active variable
 * (also a tautology once every part is used) and a unate cover, whose primes
 * are its own cubes less the contained ones.  Parts that no cube uses are
 * moved into the cofactor before any split, so that they cause no split,
 * and taken out of the primes afterwards.
 *
 * The consensus candidates are gathered in batches of CONSENSUS_BATCH
 * cubes; each full batch is reduced by containment and merged into the
 * running result at once, which bounds the memory the merge needs when the
 * halves have many primes.
 *
 * A wide function can have far more primes than any table could hold.
 * When the primes of the function, or of a cofactor on the way, number
 * more than the run's primes_bound (500000), the run stops with a message that points to mode
 * "velmin", which needs no primes.  The environment variable
 * VEL_TEST_PRIMES_BOUND, a positive number, replaces the bound;
 * it exists for the tests.
 */
#include "exact.h"

#include "../run/context.h"

#include <cstdlib>

#define CONSENSUS_BATCH 500

static void check_primes_bound(set_family *primes)
{
    if (primes->count > vel_run->primes_bound)
        fatal(MSG_TOO_MANY_PRIMES);
}

static set_family *primes_merge(set_family *Tl, set_family *Tr, set cl, set cr);

static set_family *primes_restrict(set_family *T, set h);

set_family *primes_consensus(cube_list T)
{
    vel_check_interrupt_work(cubelist_work(T));
    set cof = CUBELIST_CUBE(T);
    set *pp, p;
    int members = CUBELIST_COUNT(T);
    set_family *result;

    if (members == 0) {
        cubelist_free(T);
        return sf_new(0, cube.num_parts);
    }
    if (members == 1) {
        set_or(cof, cof, *CUBELIST_FIRST(T));
        result = sf_addset(sf_new(1, cube.num_parts), cof);
        cubelist_free(T);
        return result;
    }
    FOREACH_CUBELIST(T, pp, p) {
        if (full_row(p, cof)) {
            cubelist_free(T);
            return sf_addset(sf_new(1, cube.num_parts), cube.all_parts);
        }
    }

    /* Factor out the parts that no member uses: the primes of the enlarged
       function, cut back to the parts in use, are the primes of T. */
    set used = set_save(cof);
    FOREACH_CUBELIST(T, pp, p) set_or(used, used, p);
    if (!setp_equal(used, cube.all_parts)) {
        set unused = set_new(cube.num_parts);
        set_diff(unused, cube.all_parts, used);
        set_or(cof, cof, unused);
        set_free(unused);
        /* Cut back, a consensus that met only in unused parts is empty (no
           implicant: dropped like an empty half), and a prime whose unused
           parts were cut off in a split can fall inside another one. */
        result = sf_contain(primes_restrict(primes_consensus(T), used));
        set_free(used);
        return result;
    }
    set_free(used);

    massive_count(T);
    if (cdata.active_var_count == 1) {
        cubelist_free(T);
        return sf_addset(sf_new(1, cube.num_parts), cube.all_parts);
    }
    if (cdata.unate_var_count == cdata.active_var_count) {
        result = sf_contain(cubeunlist(T));
        cubelist_free(T);
        return result;
    }

    set cl = set_new(cube.num_parts);
    set cr = set_new(cube.num_parts);
    int v = binate_split_select(T, cl, cr);
    set_family *Tl = primes_consensus(scofactor(T, cl, v));
    set_family *Tr = primes_consensus(scofactor(T, cr, v));
    cubelist_free(T);
    result = primes_merge(Tl, Tr, cl, cr);
    set_free(cl);
    set_free(cr);
    check_primes_bound(result);
    return result;
}

/* Cut every cube of T back to the half h and drop the cubes left without
   any part of some variable.  Returns T compacted. */
static set_family *primes_restrict(set_family *T, set h)
{
    set p, last;
    FOREACH_SET(T, p, last) {
        set_and(p, p, h);
        if (cdist(p, cube.all_parts) > 0)
            RESET(p, FLAG_ACTIVE);
        else
            SET(p, FLAG_ACTIVE);
    }
    return sf_inactive(T);
}

/* The primes of a function from the primes Tl and Tr of its two halves cl
   and cr: both halves cut back to their side, and every consensus of a
   left and a right prime at distance one, free of containment.  Consumes
   Tl and Tr. */
static set_family *primes_merge(set_family *Tl, set_family *Tr, set cl, set cr)
{
    Tl = primes_restrict(Tl, cl);
    Tr = primes_restrict(Tr, cr);
    set_family *result = sf_contain(sf_join(Tl, Tr));

    set_family *C = sf_new(CONSENSUS_BATCH, Tl->sf_size);
    set pl, lastl, pr, lastr;
    /* A left prime meets every right prime: that much work. */
    int row_work = work_units((long long)Tr->count * LOOP(cube.all_parts), WORK_PAIR_WORDS);
    FOREACH_SET(Tl, pl, lastl) {
        vel_check_interrupt_work(row_work);
        FOREACH_SET(Tr, pr, lastr) {
            if (cdist01(pl, pr) != 1) continue;
            consensus(GETSET(C, C->count), pl, pr);
            if (++C->count == C->capacity) {
                result = sf_union(result, sf_contain(C));
                C = sf_new(CONSENSUS_BATCH, Tl->sf_size);
            }
        }
    }
    sf_free(Tl);
    sf_free(Tr);
    return sf_union(result, sf_contain(C));
}
