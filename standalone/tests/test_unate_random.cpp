/*
 * Random covers of several geometries checked against the minterm
 * reference: complement is exactly the complement, simplify keeps the
 * function without growing, tautology and cube containment answer right.
 *
 * Lists are given a random cofactor cube c now and then, as the recursions
 * see them.  A list with cofactor cube c describes its function on the
 * points that take no value of c (the recursions intersect the results of
 * their halves with the splitting cubes, which exclude c); complement and
 * simplify are checked on those points.  Coverage of those points implies
 * coverage of all, so tautology is checked everywhere.
 */
#include "test_unate_reference.h"

using namespace unate_test;

namespace {

class UnateRandom : public CubeTest, public testing::WithParamInterface<geometry_case> {};

/* A random list over F: sometimes with a cofactor cube of a few parts. */
cube_list random_list(Rng &rng, const Layout &g, set_family *F)
{
    cube_list T = cube1list(F);
    if (rng.chance(30)) {
        for (int i = 0; i < g.parts; i++)
            if (rng.chance(8))
                put_bit(T[0], i, true);
    }
    return T;
}

/* True when the minterm takes no value that c holds. */
bool outside(const word_t *c, const std::vector<int> &minterm)
{
    for (int i : minterm)
        if (bit(c, i))
            return false;
    return true;
}

/* Covers from sparse to dense, with a few members up to a few dozen. */
set_family *random_cover_for_trial(Rng &rng, const Layout &g, int trial)
{
    int n = rng.below(trial % 3 == 0 ? 5 : 16);
    return random_cover(rng, g, n, 20 + rng.below(70));
}

TEST_P(UnateRandom, ComplementIsExact)
{
    const geometry_case &k = GetParam();
    Layout g(k.binary, k.mv);
    setup_geometry(g);
    std::vector<std::vector<int>> minterms = all_minterms(g);
    Rng rng(101);
    for (int trial = 0; trial < k.trials; trial++) {
        set_family *F = random_cover_for_trial(rng, g, trial);
        cube_list T = random_list(rng, g, F);
        truth_table f = truth_of_list(minterms, T);
        set cof = set_save(T[0]);
        set_family *C = complement(T);
        ASSERT_EQ(C->sf_size, g.parts);
        truth_table c = truth_of_family(minterms, C);
        for (size_t m = 0; m < minterms.size(); m++)
            if (outside(cof, minterms[m])) {
                ASSERT_NE(c[m], f[m]) << k.name << " trial " << trial << " minterm " << m;
            }
        set_free(cof);
        sf_free(C);
        sf_free(F);
    }
}

TEST_P(UnateRandom, SimplifyKeepsTheFunction)
{
    const geometry_case &k = GetParam();
    Layout g(k.binary, k.mv);
    setup_geometry(g);
    std::vector<std::vector<int>> minterms = all_minterms(g);
    Rng rng(202);
    for (int trial = 0; trial < k.trials; trial++) {
        set_family *F = random_cover_for_trial(rng, g, trial);
        cube_list T = random_list(rng, g, F);
        truth_table f = truth_of_list(minterms, T);
        int n = CUBELIST_COUNT(T);
        set cof = set_save(T[0]);
        set_family *S = simplify(T);
        EXPECT_LE(S->count, n) << k.name << " trial " << trial;
        truth_table s = truth_of_family(minterms, S);
        for (size_t m = 0; m < minterms.size(); m++)
            if (outside(cof, minterms[m])) {
                ASSERT_EQ(s[m], f[m]) << k.name << " trial " << trial << " minterm " << m;
            }
        set_free(cof);
        sf_free(S);
        sf_free(F);
    }
}

TEST_P(UnateRandom, TautologyAnswersRight)
{
    const geometry_case &k = GetParam();
    Layout g(k.binary, k.mv);
    setup_geometry(g);
    std::vector<std::vector<int>> minterms = all_minterms(g);
    Rng rng(303);
    int yes = 0;
    for (int trial = 0; trial < k.trials; trial++) {
        /* A random cover, and every other trial the cubes of its
           complement added with one of them left out now and then: many
           tautologies and near-tautologies.  The reference alone decides
           the expected answer. */
        set_family *F = random_cover_for_trial(rng, g, trial);
        if (trial % 2 == 1) {
            set_family *C = complement(cube1list(F));
            int skip = rng.chance(50) && C->count > 0 ? rng.below(C->count) : -1;
            for (int j = 0; j < C->count; j++)
                if (j != skip)
                    sf_addset(F, GETSET(C, j));
            sf_free(C);
        }
        cube_list T = random_list(rng, g, F);
        truth_table f = truth_of_list(minterms, T);
        int expect = 1;
        for (uint8_t b : f)
            expect &= b;
        yes += expect;
        /* tautology_or_point must agree on the same list. */
        cube_list U = cube1list(F);
        set_copy(U[0], T[0]);
        EXPECT_EQ(tautology(T), expect) << k.name << " trial " << trial;
        EXPECT_EQ(tautology_or_point(U), expect) << k.name << " trial " << trial;
        sf_free(F);
    }
    EXPECT_GT(yes, 0) << k.name;
}

TEST_P(UnateRandom, CubeContainmentAnswersRight)
{
    const geometry_case &k = GetParam();
    Layout g(k.binary, k.mv);
    setup_geometry(g);
    std::vector<std::vector<int>> minterms = all_minterms(g);
    Rng rng(404);
    int yes = 0;
    for (int trial = 0; trial < k.trials; trial++) {
        set_family *F = random_cover_for_trial(rng, g, trial);
        if (F->count == 0) {
            sf_free(F);
            continue;
        }
        cube_list T = cube1list(F);
        /* p: one of the members (left out by identity) or a new cube. */
        bool own = rng.chance(40);
        set p = own ? GETSET(F, rng.below(F->count)) : random_proper_cube(rng, g, 60);
        std::vector<const word_t *> rest;
        for (set *pp = T + 2; *pp != nullptr; pp++)
            if (*pp != p)
                rest.push_back(*pp);
        truth_table f = truth_of(minterms, rest, T[0], g.parts);
        int expect = 1;
        for (size_t m = 0; m < minterms.size(); m++)
            if (covers_minterm(p, minterms[m]) && !f[m])
                expect = 0;
        yes += expect;
        EXPECT_EQ(cube_is_covered(T, p), expect) << k.name << " trial " << trial;
        EXPECT_EQ(CUBELIST_COUNT(T), F->count);
        cubelist_free(T);
        if (!own)
            set_free(p);
        sf_free(F);
    }
    EXPECT_GT(yes, 0) << k.name;
}

/* complement_bounded gives up exactly when the complement has more cubes
   than the bound, and otherwise gives the very cover complement gives. */
TEST_P(UnateRandom, BoundedComplementStopsPastTheBound)
{
    const geometry_case &k = GetParam();
    Layout g(k.binary, k.mv);
    setup_geometry(g);
    Rng rng(505);
    int stopped = 0;
    for (int trial = 0; trial < k.trials; trial++) {
        set_family *F = random_cover_for_trial(rng, g, trial);
        set_family *C = complement(cube1list(F));
        if (C->count > 1) {
            EXPECT_EQ(complement_bounded(cube1list(F), C->count - 1), nullptr)
                << k.name << " trial " << trial;
            stopped++;
        }
        set_family *B = complement_bounded(cube1list(F), C->count > 0 ? C->count : 1);
        ASSERT_NE(B, nullptr) << k.name << " trial " << trial;
        ASSERT_EQ(B->count, C->count);
        for (int i = 0; i < C->count; i++)
            EXPECT_TRUE(setp_equal(GETSET(B, i), GETSET(C, i))) << k.name << " trial " << trial;
        sf_free(B);
        sf_free(C);
        sf_free(F);
    }
    EXPECT_GT(stopped, 0) << k.name;
}

INSTANTIATE_TEST_SUITE_P(Geometries, UnateRandom, testing::ValuesIn(random_geometries()),
                         [](const testing::TestParamInfo<geometry_case> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
