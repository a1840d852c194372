/*
 * The sparse post-pass: it keeps the function, never adds cubes or
 * literals, drops exactly the parts of multiple-valued variables that the
 * rest of the cover makes unnecessary, and runs once when
 * force_irredundant is clear.
 */
#include "test_exact_support.h"

#include "../../src/run/stats.h"

using namespace exact_test;

namespace {

tcover run_mv_reduce(const tcover &on, const tcover &dc)
{
    set_family *F = to_family(on);
    set_family *D = to_family(dc);
    F = mv_reduce(F, D);
    tcover out = from_family(F);
    sf_free(F);
    sf_free(D);
    return out;
}

/* Flag as prime, as the minimization loop leaves them, the cubes of F that
   are primes of f. */
void flag_primes(const function &f, set_family *F)
{
    for (int i = 0; i < F->count; i++)
        if (is_prime(f, from_set(GETSET(F, i)))) SET(GETSET(F, i), FLAG_PRIME);
}

struct shape {
    int nbin;
    std::vector<int> mv;
    int on_cubes, pct_keep;
};

} // namespace

TEST(HeuristicSparse, KeepsFunctionAndNeverRaisesCost)
{
    long before = vel_alloc_count();
    const shape shapes[] = {
        {4, {1}, 6, 50}, {4, {3}, 7, 60}, {3, {3, 2}, 7, 60}, {2, {4, 3}, 6, 60}, {5, {4}, 9, 60},
    };
    std::mt19937 rng(4711);
    for (const shape &sh : shapes) {
        for (int round = 0; round < 8; round++) {
            SCOPED_TRACE(testing::Message() << "nbin " << sh.nbin << " round " << round);
            space s = space_setup(sh.nbin, sh.mv);
            tcover on, dc;
            if (round < 4) {
                on = random_cubes(s, rng, sh.on_cubes, sh.pct_keep);
                dc = random_cubes(s, rng, round % 3 == 0, sh.pct_keep - 20);
            } else {
                function r = random_function(s, rng, 45, round % 2 ? 15 : 0);
                on = minterms_where(r, 1);
                dc = minterms_where(r, 2);
            }
            function f = function_dc_first(s, on, dc);
            /* Half the rounds start from the primes, as the exact
               minimizer does, half from the ON cubes themselves. */
            tcover start = round % 2 ? brute_primes(f) : on;
            set_family *F = to_family(start);
            flag_primes(f, F);
            set_family *D = to_family(dc);
            set_family *R = to_family(minterms_where(f, 0));
            F = make_sparse(F, D, R);
            tcover got = from_family(F);
            EXPECT_TRUE(equivalent(f, got));
            EXPECT_LE(got.size(), start.size());
            EXPECT_LE(literals(s, got), literals(s, start));
            for (const tcube &c : got) EXPECT_FALSE(is_empty(c));
            sf_free(F);
            sf_free(D);
            sf_free(R);
            space_teardown();
        }
    }
    EXPECT_EQ(vel_alloc_count(), before);
}

TEST(HeuristicSparse, OutputPartsCoveredElsewhereAreDropped)
{
    long before = vel_alloc_count();
    space_setup(2, {2});
    /* Single output in use: x0 x1 lies inside x0, loses its only output
       part and is deleted. */
    EXPECT_EQ(run_mv_reduce({{2, 3, 1}, {2, 2, 1}}, {}), (tcover{{2, 3, 1}}));
    /* (x0 x1, both outputs) is covered by x0 in output 0 and by x1 in
       output 1: it loses both and goes. */
    EXPECT_EQ(run_mv_reduce({{2, 3, 1}, {3, 2, 2}, {2, 2, 3}}, {}), (tcover{{2, 3, 1}, {3, 2, 2}}));
    /* The don't-care set covers output 1 of x0. */
    EXPECT_EQ(run_mv_reduce({{2, 3, 3}}, {{2, 3, 2}}), (tcover{{2, 3, 1}}));
    /* Nothing to drop: the cover stays as it is. */
    EXPECT_EQ(run_mv_reduce({{2, 3, 1}, {3, 2, 2}}, {}), (tcover{{2, 3, 1}, {3, 2, 2}}));
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}

TEST(HeuristicSparse, FullMultipleValuedInputStaysFull)
{
    long before = vel_alloc_count();
    space_setup(1, {3, 1});
    /* (x=1, y any) is covered by (x any, y in {0,1}) for y = 0 and y = 1,
       but a full y stays full. */
    EXPECT_EQ(run_mv_reduce({{2, 7, 1}, {3, 3, 1}}, {}), (tcover{{2, 7, 1}, {3, 3, 1}}));
    /* Not full: y = 0 is dropped from (x=1, y in {0,2}). */
    EXPECT_EQ(run_mv_reduce({{2, 5, 1}, {3, 3, 1}}, {}), (tcover{{2, 4, 1}, {3, 3, 1}}));
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}

/* The number of mv_reduce and expand runs, read from the timing slots.
   f0 = x0, f1 = x1' from the cover (x0 x1', both), (x1', f1), (x0 x1, f0):
   the first two cubes are prime, the third is not.  The first cube's f1
   lies inside the second, so mv_reduce drops it; the first cube, no longer
   prime, can then grow into x0 and covers the third. */
TEST(HeuristicSparse, RoundsFollowForceIrredundant)
{
    long before = vel_alloc_count();
    space s = space_setup(2, {2});
    tcover on = {{2, 1, 3}, {3, 1, 2}, {2, 2, 1}};
    tcover sparse = {{2, 3, 1}, {3, 1, 2}};
    function f = function_dc_first(s, on, {});
    for (int force = 0; force <= 1; force++) {
        for (int reducible = 0; reducible <= 1; reducible++) {
            SCOPED_TRACE(testing::Message() << "force " << force << " reducible " << reducible);
            set_family *F = to_family(reducible ? on : sparse);
            flag_primes(f, F);
            set_family *D = sf_new(0, cube.num_parts);
            set_family *R = to_family(minterms_where(f, 0));
            vel_run->force_irredundant = force;
            long reduce_calls = total_calls[TIME_MV_REDUCE];
            long raise_calls = total_calls[TIME_RAISE_IN];
            F = make_sparse(F, D, R);
            /* A cover with nothing to drop stops after the first mv_reduce.
               A reducible one runs expand next, which lowers the cost
               again; with force_irredundant a second mv_reduce then finds
               nothing more and ends the pass. */
            EXPECT_EQ(total_calls[TIME_MV_REDUCE] - reduce_calls, reducible && force ? 2 : 1);
            EXPECT_EQ(total_calls[TIME_RAISE_IN] - raise_calls, reducible ? 1 : 0);
            EXPECT_EQ(sorted(from_family(F)), sorted(sparse));
            sf_free(F);
            sf_free(D);
            sf_free(R);
        }
    }
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}
