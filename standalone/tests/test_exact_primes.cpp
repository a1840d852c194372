/*
 * Prime generation by consensus, checked against brute force: every cube of
 * the space that is an implicant of ON and DC and cannot grow by one value.
 * Also the split of all primes into relatively essential, partially and
 * totally redundant primes that the "primes" mode writes.
 */
#include "test_exact_support.h"

#include "../../src/exact/exact.h"

using namespace exact_test;

namespace {

/* primes_consensus of the list of F and D, as test cubes. */
tcover consensus_primes(const tcover &on, const tcover &dc)
{
    set_family *F = to_family(on);
    set_family *D = to_family(dc);
    set_family *P = primes_consensus(cube2list(F, D));
    tcover out = from_family(P);
    EXPECT_EQ(P->sf_size, cube.num_parts);
    sf_free(P);
    sf_free(F);
    sf_free(D);
    return out;
}

void expect_primes_match(const space &s, const tcover &on, const tcover &dc)
{
    tcover got = consensus_primes(on, dc);
    for (const tcube &c : got) EXPECT_FALSE(is_empty(c));
    EXPECT_EQ(sorted(got), brute_primes(function_dc_first(s, on, dc)));
}

struct shape {
    int nbin;
    std::vector<int> mv;
    int on_cubes, dc_cubes, pct_keep;
};

} // namespace

TEST(ExactPrimes, ListEdgeCases)
{
    long before = vel_alloc_count();
    space_setup(2, {1});
    /* No members: an empty cover. */
    {
        set_family *E = sf_new(0, cube.num_parts);
        set_family *P = primes_consensus(cube1list(E));
        EXPECT_EQ(P->count, 0);
        sf_free(P);
        sf_free(E);
    }
    /* One member: the member joined with the cofactor. */
    {
        set_family *F = to_family({{2, 1, 1}}); /* x0=1 x1=0 */
        cube_list T = cube1list(F);
        set_insert(T[0], cube.part_first[1] + 1); /* cofactor holds x1=1 */
        set_family *P = primes_consensus(T);
        EXPECT_EQ(from_family(P), (tcover{{2, 3, 1}}));
        sf_free(P);
        sf_free(F);
    }
    /* One member that the cofactor makes full: the full cube. */
    {
        set_family *F = to_family({{1, 3, 1}});
        cube_list T = cube1list(F);
        set_insert(T[0], cube.part_first[0] + 1);
        set_family *P = primes_consensus(T);
        ASSERT_EQ(P->count, 1);
        EXPECT_TRUE(setp_equal(GETSET(P, 0), cube.all_parts));
        sf_free(P);
        sf_free(F);
    }
    /* x0=0 and x0=1: the full cube. */
    EXPECT_EQ(consensus_primes({{1, 3, 1}, {2, 3, 1}}, {}), (tcover{{3, 3, 1}}));
    /* (x0=1, x1 free) and (x0=1, x1=1): the unused part x0=0 is factored
       out and the full-row result cut back to (x0=1, x1 free). */
    EXPECT_EQ(consensus_primes({{2, 3, 1}, {2, 2, 1}}, {}), (tcover{{2, 3, 1}}));
    /* A unate cover: its cubes less the contained ones, no consensus. */
    EXPECT_EQ(sorted(consensus_primes({{2, 3, 1}, {3, 2, 1}, {2, 2, 1}}, {})),
              sorted({{2, 3, 1}, {3, 2, 1}}));
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}

TEST(ExactPrimes, RandomFunctionsMatchBruteForce)
{
    long before = vel_alloc_count();
    const shape shapes[] = {
        {4, {1}, 6, 1, 50},       /* single output */
        {5, {3}, 10, 2, 55},      /* several outputs */
        {3, {3, 2}, 8, 1, 55},    /* a multiple-valued input */
        {2, {4, 3, 2}, 7, 2, 50}, /* two multiple-valued inputs */
        {6, {1}, 14, 3, 60},      /* six inputs */
        {0, {5, 2}, 4, 1, 50},    /* no binary variable at all */
    };
    std::mt19937 rng(12345);
    for (const shape &sh : shapes) {
        for (int round = 0; round < 6; round++) {
            SCOPED_TRACE(testing::Message() << "nbin " << sh.nbin << " round " << round);
            space s = space_setup(sh.nbin, sh.mv);
            if (round < 3) {
                /* Overlapping cubes, some of them don't cares. */
                tcover on = random_cubes(s, rng, sh.on_cubes, sh.pct_keep);
                tcover dc = random_cubes(s, rng, round % 2 ? sh.dc_cubes : 0, sh.pct_keep - 10);
                expect_primes_match(s, on, dc);
            } else {
                /* Minterm by minterm: many small primes. */
                function f = random_function(s, rng, 45, round % 2 ? 15 : 0);
                expect_primes_match(s, minterms_where(f, 1), minterms_where(f, 2));
            }
            space_teardown();
        }
    }
    EXPECT_EQ(vel_alloc_count(), before);
}

TEST(ExactPrimes, GeneratedFunctionsMatchBruteForce)
{
    long before = vel_alloc_count();
    /* Adder of two 2-bit numbers: 4 inputs, 3 outputs. */
    {
        space s = space_setup(4, {3});
        function f = function_from(s, [](const std::vector<int> &x) {
            return (x[0] + 2 * x[1]) + (x[2] + 2 * x[3]);
        });
        expect_primes_match(s, minterms_where(f, 1), {});
        space_teardown();
    }
    /* 2x3 multiplier whose products above 5 are don't cares. */
    {
        space s = space_setup(5, {5});
        auto product = [](const std::vector<int> &x) {
            return (x[0] + 2 * x[1]) * (x[2] + 2 * x[3] + 4 * x[4]);
        };
        function f = function_from(s, product);
        function dc = function_from(s, [&](const std::vector<int> &x) {
            return product(x) > 5 ? 0x1f : 0;
        });
        for (int m = 0; m < s.minterms; m++)
            if (dc.val[m]) f.val[m] = 2;
        expect_primes_match(s, minterms_where(f, 1), minterms_where(f, 2));
        space_teardown();
    }
    /* Symmetric function of 8 inputs, true for 2 to 5 ones: its 560 primes
       pass through several full consensus batches. */
    {
        space s = space_setup(8, {1});
        function f = function_from(s, [](const std::vector<int> &x) {
            int ones = 0;
            for (int b : x) ones += b;
            return ones >= 2 && ones <= 5 ? 1 : 0;
        });
        tcover want = brute_primes(f);
        EXPECT_EQ(want.size(), 560u);
        EXPECT_EQ(sorted(consensus_primes(minterms_where(f, 1), {})), want);
        space_teardown();
    }
    /* Symmetric over one 4-valued input and 3 binary ones, two outputs. */
    {
        space s = space_setup(3, {4, 2});
        function f = function_from(s, [](const std::vector<int> &x) {
            int sum = x[0] + x[1] + x[2] + x[3];
            return (sum % 2 ? 1 : 0) | (sum >= 3 ? 2 : 0);
        });
        expect_primes_match(s, minterms_where(f, 1), {});
        space_teardown();
    }
    EXPECT_EQ(vel_alloc_count(), before);
}

/* The split written by the "primes" mode: a relatively essential prime
   covers an ON minterm that no other prime covers; a totally redundant one
   lies within the relatively essential primes and DC; the rest are
   partially redundant. */
TEST(ExactPrimes, EssentialSplitMatchesBruteForce)
{
    long before = vel_alloc_count();
    std::mt19937 rng(777);
    for (int round = 0; round < 12; round++) {
        SCOPED_TRACE(round);
        space s = round % 3 == 2 ? space_setup(3, {3, 2}) : space_setup(4, {round % 3 + 1});
        tcover on, dc;
        if (round < 6) {
            on = random_cubes(s, rng, 7, 55);
            dc = random_cubes(s, rng, round % 2, 45);
        } else {
            function r = random_function(s, rng, 45, round % 2 ? 15 : 0);
            on = minterms_where(r, 1);
            dc = minterms_where(r, 2);
        }
        function f = function_dc_first(s, on, dc);
        tcover primes = brute_primes(f);

        tcover wantE, wantRt, wantRp;
        for (size_t i = 0; i < primes.size(); i++) {
            bool essential = false;
            for (int m = 0; m < s.minterms && !essential; m++) {
                if (f.val[m] != 1 || !has_minterm(s, primes[i], m)) continue;
                bool other = false;
                for (size_t j = 0; j < primes.size(); j++)
                    if (j != i && has_minterm(s, primes[j], m)) other = true;
                if (!other) essential = true;
            }
            if (essential) wantE.push_back(primes[i]);
        }
        std::vector<char> in_e = cover_minterms(s, wantE);
        for (const tcube &p : primes) {
            if (std::find(wantE.begin(), wantE.end(), p) != wantE.end()) continue;
            bool total = true;
            for (int m = 0; m < s.minterms; m++)
                if (f.val[m] == 1 && has_minterm(s, p, m) && !in_e[m]) total = false;
            (total ? wantRt : wantRp).push_back(p);
        }

        set_family *F = to_family(on);
        set_family *D = to_family(dc);
        set_family *P = primes_consensus(cube2list(F, D));
        set_family *E, *Rt, *Rp;
        irred_split_cover(P, D, &E, &Rt, &Rp, nullptr, nullptr);
        EXPECT_EQ(sorted(from_family(E)), wantE);
        EXPECT_EQ(sorted(from_family(Rt)), sorted(wantRt));
        EXPECT_EQ(sorted(from_family(Rp)), sorted(wantRp));
        sf_free(E);
        sf_free(Rt);
        sf_free(Rp);
        sf_free(P);
        sf_free(F);
        sf_free(D);
        space_teardown();
    }
    EXPECT_EQ(vel_alloc_count(), before);
}
