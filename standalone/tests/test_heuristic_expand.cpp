/*
 * Tests of expand: every result cube is a prime against the OFF-set, the
 * result covers the input cube by cube, the flags are left as the loop
 * expects, and the hand-worked choices of the greedy covering hold.
 */
#include "test_heuristic_reference.h"

using namespace heur_ref;

namespace {

struct expand_case {
    int nbin;
    std::vector<int> mv;
    int pct_on, pct_dc;
    int off_stop; /* 100: OFF-set as minterms, 0: as grown cubes */
};

const expand_case random_cases[] = {
    {4, {1}, 40, 10, 0},      /* single output */
    {5, {1}, 30, 20, 100},    /* single output, OFF-set as minterms */
    {4, {3}, 35, 15, 0},      /* three outputs */
    {3, {3, 2}, 35, 10, 0},   /* a multiple-valued input, two outputs */
    {2, {4, 3}, 30, 15, 100}, /* a four-valued input, three outputs */
    {9, {1}, 45, 5, 100},     /* many OFF minterms: the greedy settling */
};

/* The OFF-set R of f as cubes, the ON-set F as cubes of ON minterms (some
   not prime), both as library covers. */
void make_covers(const function &f, int off_stop, std::mt19937 &rng, tcover &F, tcover &R)
{
    F = random_cover(f, 1, 2, rng, 40);
    R = random_cover(f, 0, 1, rng, off_stop);
}

/* Everything expand promises about its result G for the input cubes F. */
void check_expansion(const function &f, const tcover &F, set_family *G, bool nonsparse)
{
    tcover out = from_family(G);
    EXPECT_LE(out.size(), F.size());
    EXPECT_EQ(G->active_count, G->count);
    for (int i = 0; i < G->count; i++) {
        set p = GETSET(G, i);
        EXPECT_TRUE(TESTP(p, FLAG_PRIME));
        EXPECT_TRUE(TESTP(p, FLAG_ACTIVE));
        EXPECT_FALSE(TESTP(p, FLAG_COVERED));
        EXPECT_TRUE(is_prime(f, out[i], nonsparse)) << "cube " << i << " is not prime";
        /* grown from an input cube, and with nonsparse set not in any
           multiple-valued variable */
        bool grown = false;
        for (const tcube &c : F) {
            if (!within(c, out[i])) continue;
            bool same_mv = true;
            for (size_t v = 0; v < c.size(); v++)
                if ((int)v >= f.s.nbin && c[v] != out[i][v]) same_mv = false;
            if (!nonsparse || same_mv) grown = true;
        }
        EXPECT_TRUE(grown) << "cube " << i << " contains no input cube";
    }
    for (size_t j = 0; j < F.size(); j++) {
        bool kept = false;
        for (const tcube &g : out)
            if (within(F[j], g)) kept = true;
        EXPECT_TRUE(kept) << "input cube " << j << " lost";
    }
}

/* Run expansion on every random case, both with and without nonsparse:
   expand_with(f, F, R, nonsparse) returns the expanded cover of the input
   cubes F, given the OFF-set cubes R, and check_expansion judges it. */
template <class Expand> void expand_random_cases(Expand expand_with)
{
    for (const expand_case &tc : random_cases) {
        for (int nonsparse = 0; nonsparse <= 1; nonsparse++) {
            for (unsigned seed = 1; seed <= 6; seed++) {
                SCOPED_TRACE(testing::Message() << "nbin " << tc.nbin << " seed " << seed
                                                << " nonsparse " << nonsparse);
                long before = vel_alloc_count();
                space s = space_setup(tc.nbin, tc.mv);
                std::mt19937 rng(seed * 7919u + (unsigned)tc.nbin);
                function f = random_function(s, rng, tc.pct_on, tc.pct_dc);
                tcover F, R;
                make_covers(f, tc.off_stop, rng, F, R);
                set_family *G = expand_with(f, F, R, nonsparse, rng);
                check_expansion(f, F, G, nonsparse != 0);
                sf_free(G);
                space_teardown();
                EXPECT_EQ(vel_alloc_count(), before);
            }
        }
    }
}

} // namespace

TEST(HeuristicExpand, RandomFunctionsGivePrimesCoveringTheInput)
{
    expand_random_cases([](const function &, const tcover &F, const tcover &R, int nonsparse,
                           std::mt19937 &) {
        set_family *Rf = to_family(R);
        set_family *G = expand(to_family(F), Rf, nonsparse);
        sf_free(Rf);
        return G;
    });
}

/* Without an OFF-set: the same promises, each raise decided against a
   cover of ON-set plus DC-set, through the local OFF-set of each cube and,
   with VEL_TEST_LOCAL_OFF_BOUND at 1, mostly through the greedy growth. */
TEST(HeuristicExpand, WithoutOffSetGivesPrimesCoveringTheInput)
{
    auto against_care = [](const function &f, const tcover &F, const tcover &, int nonsparse,
                           std::mt19937 &rng) {
        tcover care = random_cover(f, 1, 6, rng, 30);
        tcover dc = random_cover(f, 2, 6, rng, 30);
        care.insert(care.end(), dc.begin(), dc.end());
        set_family *C = to_family(care);
        set_family *G = expand_care(to_family(F), C, nonsparse);
        sf_free(C);
        return G;
    };
    expand_random_cases(against_care);
    setenv("VEL_TEST_LOCAL_OFF_BOUND", "1", 1);
    expand_random_cases(against_care);
    unsetenv("VEL_TEST_LOCAL_OFF_BOUND");
}

TEST(HeuristicExpand, EmptyOffSetGivesTheFullCube)
{
    long before = vel_alloc_count();
    space s = space_setup(3, {2});
    tcover F = {parse(s, "000 10"), parse(s, "011 01"), parse(s, "1-1 11")};
    set_family *R = sf_new(0, cube.num_parts);
    set_family *G = expand(to_family(F), R, 0);
    ASSERT_EQ(G->count, 1);
    EXPECT_TRUE(setp_equal(GETSET(G, 0), cube.all_parts));
    EXPECT_FALSE(TESTP(GETSET(G, 0), FLAG_NONESSENTIAL));
    sf_free(G);
    sf_free(R);
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}

TEST(HeuristicExpand, EmptyCoverStaysEmpty)
{
    long before = vel_alloc_count();
    space s = space_setup(2, {2});
    set_family *R = to_family({parse(s, "1- 11")});
    set_family *G = expand(sf_new(0, cube.num_parts), R, 0);
    EXPECT_EQ(G->count, 0);
    EXPECT_EQ(G->active_count, 0);
    sf_free(G);
    sf_free(R);
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}

TEST(HeuristicExpand, HandWorkedCovers)
{
    struct hand_case {
        int nbin;
        std::vector<int> mv;
        std::vector<const char *> F, R, result;
    } cases[] = {
        /* the first expansion swallows every other minterm of x0' */
        {3, {1}, {"000 1", "001 1", "010 1", "011 1"}, {"1-- 1"}, {"0-- 1"}},
        /* two outputs: "01 01" goes first (rarest parts) and is held to
           "0- 01" by both OFF cubes; "00 10" then grows into "00 11",
           covering the cube of both outputs */
        {2, {2}, {"00 11", "00 10", "01 01"}, {"1- 11", "01 10"}, {"0- 01", "00 11"}},
        /* a three-valued input m: the first OFF cube forces m = 2 low; of
           the two left, "0 101 01" can then be avoided by keeping m = 0
           low, which also avoids "1 100 10", so x and the first output are
           raised.  (Counting the already low m = 2 as a choice would keep
           both x = 0 and m = 0 low, short of a prime.) */
        {1, {3, 2}, {"1 010 01"}, {"1 001 01", "0 101 01", "1 100 10"}, {"- 010 11"}},
    };
    for (const hand_case &hc : cases) {
        long before = vel_alloc_count();
        space s = space_setup(hc.nbin, hc.mv);
        tcover F, R, want;
        for (const char *t : hc.F) F.push_back(parse(s, t));
        for (const char *t : hc.R) R.push_back(parse(s, t));
        for (const char *t : hc.result) want.push_back(parse(s, t));
        set_family *Rf = to_family(R);
        set_family *G = expand(to_family(F), Rf, 0);
        tcover got = from_family(G);
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
        sf_free(G);
        sf_free(Rf);
        space_teardown();
        EXPECT_EQ(vel_alloc_count(), before);
    }
}

TEST(HeuristicExpand, PrimeCubesAreOnlyReorderedAndReflagged)
{
    long before = vel_alloc_count();
    space s = space_setup(3, {1});
    /* part frequencies make the ascending keys 12 ("000"), 13 ("00-") and
       14 ("0--"), the output part counted in every cube */
    tcover F = {parse(s, "0-- 1"), parse(s, "00- 1"), parse(s, "000 1")};
    set_family *Ff = to_family(F);
    SET(GETSET(Ff, 0), FLAG_PRIME | FLAG_NONESSENTIAL);
    SET(GETSET(Ff, 1), FLAG_PRIME | FLAG_COVERED);
    SET(GETSET(Ff, 2), FLAG_PRIME);
    set_family *R = to_family({parse(s, "1-- 1")});
    set_family *G = expand(Ff, R, 0);
    ASSERT_EQ(G->count, 3);
    EXPECT_EQ(from_set(GETSET(G, 0)), F[2]);
    EXPECT_EQ(from_set(GETSET(G, 1)), F[1]);
    EXPECT_EQ(from_set(GETSET(G, 2)), F[0]);
    for (int i = 0; i < 3; i++) {
        set p = GETSET(G, i);
        EXPECT_EQ(p[0] & FLAG_MASK, FLAG_PRIME | FLAG_ACTIVE) << "cube " << i;
    }
    EXPECT_EQ(G->active_count, 3);
    sf_free(G);
    sf_free(R);
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}

TEST(HeuristicExpand, NonessentialOnlyBelowTheLargestExpansion)
{
    long before = vel_alloc_count();
    space s = space_setup(2, {1});
    /* OFF cube at distance 2: the prime is one of the two literals, below
       the full cube that bounded it */
    set_family *R = to_family({parse(s, "11 1")});
    set_family *G = expand(to_family({parse(s, "00 1")}), R, 0);
    ASSERT_EQ(G->count, 1);
    tcube got = from_set(GETSET(G, 0));
    EXPECT_TRUE(got == parse(s, "-0 1") || got == parse(s, "0- 1"));
    EXPECT_TRUE(TESTP(GETSET(G, 0), FLAG_NONESSENTIAL));
    sf_free(G);
    sf_free(R);

    /* OFF cube at distance 1: the one prime equals its bound */
    R = to_family({parse(s, "01 1")});
    G = expand(to_family({parse(s, "00 1")}), R, 0);
    ASSERT_EQ(G->count, 1);
    EXPECT_EQ(from_set(GETSET(G, 0)), parse(s, "-0 1"));
    EXPECT_FALSE(TESTP(GETSET(G, 0), FLAG_NONESSENTIAL));
    sf_free(G);
    sf_free(R);
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}

/* The greedy choice among the candidates, on expand1_columns with CC laid
   out in a chosen order (cube 0 is the one expanded). */
TEST(HeuristicExpand, GreedyChoiceOfCandidates)
{
    struct greedy_case {
        int nbin;
        std::vector<const char *> BB, CC;
        const char *raise;
        std::vector<bool> covered; /* per CC cube */
    } cases[] = {
        /* "01" and "10" tie on count (1) and size (1): the earlier one is
           raised, and the OFF cube then keeps the other out */
        {2, {"11 1"}, {"00 1", "01 1", "10 1"}, "0- 1", {false, true, false}},
        {2, {"11 1"}, {"00 1", "10 1", "01 1"}, "-0 1", {false, true, false}},
        /* "100" would force y = 1 low, which both later candidates need;
           "010" and "011" keep two candidates each, and "010" has fewer free
           parts, so it wins although "100" comes first */
        {3, {"11- 1"}, {"000 1", "100 1", "010 1", "011 1"}, "0-- 1", {false, false, true, true}},
    };
    for (const greedy_case &gc : cases) {
        long before = vel_alloc_count();
        space s = space_setup(gc.nbin, {1});
        tcover BB, CC;
        for (const char *t : gc.BB) BB.push_back(parse(s, t));
        for (const char *t : gc.CC) CC.push_back(parse(s, t));
        set_family *BBf = to_family(BB), *CCf = to_family(CC);
        int n = cube.num_parts;
        set RAISE = set_new(n), FREESET = set_new(n), UPPER = set_new(n);
        set UNION = set_new(n), FIXED = set_new(n);
        int covered = -1;
        part_columns *B = pcol_new(BBf), *C = pcol_new(CCf);
        column_word *open = expand_open_candidates(C);
        expand1_columns(B, C, open, RAISE, FREESET, UPPER, UNION, FIXED, &covered,
                        GETSET(CCf, 0));
        vel_free(open);
        pcol_free(B);
        pcol_free(C);
        EXPECT_EQ(from_set(RAISE), parse(s, gc.raise));
        int want_covered = 0;
        for (size_t i = 0; i < CC.size(); i++) {
            EXPECT_EQ(TESTP(GETSET(CCf, (int)i), FLAG_COVERED), gc.covered[i]) << "cube " << i;
            want_covered += gc.covered[i];
        }
        EXPECT_EQ(covered, want_covered);
        set_free(RAISE);
        set_free(FREESET);
        set_free(UPPER);
        set_free(UNION);
        set_free(FIXED);
        sf_free(BBf);
        sf_free(CCf);
        space_teardown();
        EXPECT_EQ(vel_alloc_count(), before);
    }
}

/* An OFF cube that conflicts with the expanded cube in a 23-valued input
   and in the 25-valued output: keeping its 22 input values low would be
   the smaller choice, but 22 x 24 = 528 unravelled rows exceed the bound,
   so the free parts are raised lowest first: the input values, whose
   raising forces the output values low. */
TEST(HeuristicExpand, LargeBlockingProblemRaisesLowestPartsFirst)
{
    long before = vel_alloc_count();
    space s = space_setup(1, {23, 25});
    tcube c(3), p(3);
    c[0] = 1;
    c[1] = 1;
    c[2] = 1;
    p[0] = 3;
    p[1] = ((1u << 23) - 1) & ~1u;
    p[2] = ((1u << 25) - 1) & ~1u;
    set_family *R = to_family({p});
    set_family *G = expand(to_family({c}), R, 0);
    ASSERT_EQ(G->count, 1);
    tcube want = {3, (1u << 23) - 1, 1};
    EXPECT_EQ(from_set(GETSET(G, 0)), want);
    sf_free(G);
    sf_free(R);
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}

/* Four 257-valued inputs: the blocking row has 256 values in each, whose
   product 2^32 must count as large rather than wrap around. */
TEST(HeuristicExpand, HugeBlockingProductDoesNotWrap)
{
    long before = vel_alloc_count();
    space_setup(1, {257, 257, 257, 257, 2});
    set c = set_new(cube.num_parts), p = set_copy(set_new(cube.num_parts), cube.all_parts);
    set_insert(c, 0);
    for (int v = 1; v <= 5; v++) {
        set_insert(c, cube.part_first[v]);
        if (v <= 4) set_remove(p, cube.part_first[v]);
    }
    set_family *F = sf_addset(sf_new(1, cube.num_parts), c);
    set_family *R = sf_addset(sf_new(1, cube.num_parts), p);
    set_family *G = expand(F, R, 0);
    ASSERT_EQ(G->count, 1);
    set want = set_copy(set_new(cube.num_parts), cube.all_parts);
    set_diff(want, want, cube.var_part_mask[4]);
    set_insert(want, cube.part_first[4]);
    EXPECT_TRUE(setp_equal(GETSET(G, 0), want));
    set_free(want);
    set_free(c);
    set_free(p);
    sf_free(G);
    sf_free(R);
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}

TEST(HeuristicExpand, OnSetMeetingOffSetStops)
{
    long before = vel_alloc_count();
    space s = space_setup(2, {1});
    tcover F = {parse(s, "11 1")}, R = {parse(s, "1- 1")};
    bool stopped = stops_with_fatal([&] {
        set_family *Rf = to_family(R);
        expand(to_family(F), Rf, 0);
    });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(vel_alloc_count(), before);
}
