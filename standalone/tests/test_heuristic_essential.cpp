/*
 * Tests of the essential-primes operator: the consensus test agrees with a
 * brute-force search over all primes, and essential() moves exactly the
 * flagged cubes that pass it from the cover to the don't-care set.
 */
#include "test_heuristic_reference.h"

using namespace heur_ref;

namespace {

struct essen_case {
    int nbin;
    std::vector<int> mv;
    int pct_on, pct_dc;
};

const essen_case random_cases[] = {
    {4, {1}, 45, 15},    /* single output */
    {3, {3}, 40, 15},    /* three outputs */
    {2, {3, 2}, 40, 15}, /* a three-valued input, two outputs */
    {1, {4, 2}, 40, 10}, /* a four-valued input, two outputs */
};

/* c is essential: some ON minterm of c lies in no other prime. */
bool brute_essential(const function &f, const tcover &primes, const tcube &c)
{
    for (int m = 0; m < f.s.minterms; m++) {
        if (f.val[m] != 1 || !has_minterm(f.s, c, m)) continue;
        bool elsewhere = false;
        for (const tcube &q : primes)
            if (q != c && has_minterm(f.s, q, m)) elsewhere = true;
        if (!elsewhere) return true;
    }
    return false;
}

/* A cover of the ON-set by primes of f, chosen greedily in random order. */
tcover prime_cover(const function &f, const tcover &primes, std::mt19937 &rng)
{
    tcover order = primes, F;
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<char> done(f.s.minterms, 0);
    for (const tcube &p : order) {
        bool useful = false;
        for (int m = 0; m < f.s.minterms; m++)
            if (f.val[m] == 1 && !done[m] && has_minterm(f.s, p, m)) useful = true;
        if (!useful) continue;
        F.push_back(p);
        for (int m = 0; m < f.s.minterms; m++)
            if (has_minterm(f.s, p, m)) done[m] = 1;
    }
    return F;
}

} // namespace

TEST(HeuristicEssential, ConsensusTestMatchesAllPrimes)
{
    for (const essen_case &tc : random_cases) {
        for (unsigned seed = 1; seed <= 10; seed++) {
            SCOPED_TRACE(testing::Message() << "nbin " << tc.nbin << " seed " << seed);
            long before = vel_alloc_count();
            space s = space_setup(tc.nbin, tc.mv);
            std::mt19937 rng(seed * 2654435761u + (unsigned)tc.nbin);
            function f = random_function(s, rng, tc.pct_on, tc.pct_dc);
            tcover primes = all_primes(f);
            tcover F = prime_cover(f, primes, rng);
            tcover D = random_cover(f, 2, 2, rng, 30);

            set_family *Ff = to_family(F), *Df = to_family(D);
            for (int i = 0; i < Ff->count; i++)
                EXPECT_EQ(essen_cube(Ff, Df, GETSET(Ff, i)), brute_essential(f, primes, F[i]))
                    << "cube " << i;
            sf_free(Ff);
            sf_free(Df);
            space_teardown();
            EXPECT_EQ(vel_alloc_count(), before);
        }
    }
}

/* essential() on the cover and flags left by expand and irredundant. */
TEST(HeuristicEssential, MovesTheFlaggedEssentialPrimes)
{
    for (const essen_case &tc : random_cases) {
        for (unsigned seed = 1; seed <= 10; seed++) {
            SCOPED_TRACE(testing::Message() << "nbin " << tc.nbin << " seed " << seed);
            long before = vel_alloc_count();
            space s = space_setup(tc.nbin, tc.mv);
            std::mt19937 rng(seed * 40503u + (unsigned)tc.nbin);
            function f = random_function(s, rng, tc.pct_on, tc.pct_dc);
            tcover primes = all_primes(f);
            tcover D = random_cover(f, 2, 2, rng, 30);
            set_family *R = to_family(random_cover(f, 0, 1, rng, 0));
            set_family *Df = to_family(D);
            set_family *Ff = expand(to_family(random_cover(f, 1, 2, rng, 50)), R, 0);
            Ff = irredundant(Ff, Df);

            tcover in = from_family(Ff);
            std::vector<bool> tested;
            for (int i = 0; i < Ff->count; i++) {
                set p = GETSET(Ff, i);
                tested.push_back(TESTP(p, FLAG_REL_ESSENTIAL) && !TESTP(p, FLAG_NONESSENTIAL));
            }
            int dc_before = Df->count;

            set_family *E = essential(&Ff, &Df);
            tcover want_E, want_F;
            for (size_t i = 0; i < in.size(); i++) {
                if (tested[i] && brute_essential(f, primes, in[i]))
                    want_E.push_back(in[i]);
                else
                    want_F.push_back(in[i]);
            }
            EXPECT_EQ(from_family(E), want_E);
            EXPECT_EQ(from_family(Ff), want_F);
            EXPECT_EQ(Ff->active_count, Ff->count);
            tcover want_D = D;
            want_D.insert(want_D.end(), want_E.begin(), want_E.end());
            EXPECT_EQ(Df->count, dc_before + E->count);
            EXPECT_EQ(from_family(Df), want_D);

            sf_free(E);
            sf_free(Ff);
            sf_free(Df);
            sf_free(R);
            space_teardown();
            EXPECT_EQ(vel_alloc_count(), before);
        }
    }
}

TEST(HeuristicEssential, HandWorkedCovers)
{
    struct hand_case {
        int nbin;
        std::vector<const char *> F, D;
        std::vector<word_t> flags;
        std::vector<int> essential; /* positions in F */
    } cases[] = {
        /* one cube: its only partner is its own copy, inside it */
        {2, {"0- 1"}, {}, {FLAG_REL_ESSENTIAL}, {0}},
        /* the same cube, not marked relatively essential, or marked
           non-essential: never tested */
        {2, {"0- 1"}, {}, {0}, {}},
        {2, {"0- 1"}, {}, {FLAG_REL_ESSENTIAL | FLAG_NONESSENTIAL}, {}},
        /* distance 1, consensus "0-1": "00-" keeps 000, "-11" keeps 111 */
        {3, {"00- 1", "-11 1"}, {}, {FLAG_REL_ESSENTIAL, FLAG_REL_ESSENTIAL}, {0, 1}},
        /* with 000 a don't-care, "00-" is left with nothing of its own */
        {3, {"00- 1", "-11 1"}, {"000 1"}, {FLAG_REL_ESSENTIAL, FLAG_REL_ESSENTIAL}, {1}},
        /* empty cover */
        {2, {}, {"11 1"}, {}, {}},
    };
    for (const hand_case &hc : cases) {
        long before = vel_alloc_count();
        space s = space_setup(hc.nbin, {1});
        tcover F, D;
        for (const char *t : hc.F) F.push_back(parse(s, t));
        for (const char *t : hc.D) D.push_back(parse(s, t));
        set_family *Ff = to_family(F), *Df = to_family(D);
        for (int i = 0; i < Ff->count; i++) SET(GETSET(Ff, i), hc.flags[i]);

        set_family *E = essential(&Ff, &Df);
        tcover want_E, want_F, want_D = D;
        for (size_t i = 0; i < F.size(); i++) {
            bool ess = std::find(hc.essential.begin(), hc.essential.end(), (int)i) !=
                       hc.essential.end();
            (ess ? want_E : want_F).push_back(F[i]);
        }
        want_D.insert(want_D.end(), want_E.begin(), want_E.end());
        EXPECT_EQ(from_family(E), want_E);
        EXPECT_EQ(from_family(Ff), want_F);
        EXPECT_EQ(from_family(Df), want_D);
        sf_free(E);
        sf_free(Ff);
        sf_free(Df);
        space_teardown();
        EXPECT_EQ(vel_alloc_count(), before);
    }
}
