/*
 * Tests of reduce and of the smallest cube containing the complement of a
 * cover (sccc).  The references enumerate minterms: the bounding cube of a
 * set of minterms is the union of their values variable by variable, and
 * the reduction of a cube is the bounding cube of its minterms that nothing
 * else covers.
 */
#include "test_heuristic_reference.h"

#include "../../src/unate/unate.h"

using namespace heur_ref;

namespace {

class ReduceTest : public ::testing::Test {
  protected:
    long allocs_before = 0;
    void SetUp() override { allocs_before = vel_alloc_count(); }
    /* Every test tears its geometry down itself, so that tests over
       several geometries read the same way. */
    void TearDown() override { EXPECT_EQ(vel_alloc_count(), allocs_before); }
};

/* The smallest cube holding the marked minterms; all zero when none is. */
tcube bounding_cube(const space &s, const std::vector<char> &mark)
{
    tcube b(s.sizes.size(), 0);
    for (int m = 0; m < s.minterms; m++) {
        if (!mark[m]) continue;
        tcube c = minterm_cube(s, m);
        for (size_t v = 0; v < b.size(); v++) b[v] |= c[v];
    }
    return b;
}

/* The minterms of c that neither the cubes of F other than number skip nor
   the cubes of D cover. */
std::vector<char> alone_in(const space &s, const tcube &c, const tcover &F, int skip,
                           const tcover &D)
{
    std::vector<char> mark(s.minterms, 0);
    for (int m = 0; m < s.minterms; m++) {
        if (!has_minterm(s, c, m)) continue;
        bool hit = false;
        for (int i = 0; i < (int)F.size() && !hit; i++)
            hit = i != skip && has_minterm(s, F[i], m);
        for (size_t i = 0; i < D.size() && !hit; i++) hit = has_minterm(s, D[i], m);
        mark[m] = !hit;
    }
    return mark;
}

/* A random non-empty cube: each variable full with probability pct_full,
   else a random non-empty proper choice of values. */
tcube random_cube(const space &s, std::mt19937 &rng, int pct_full)
{
    tcube c(s.sizes.size());
    for (size_t v = 0; v < c.size(); v++) {
        uint32_t full = (1u << s.sizes[v]) - 1;
        if ((int)(rng() % 100) < pct_full) {
            c[v] = full;
        } else {
            do c[v] = rng() & full;
            while (c[v] == 0);
        }
    }
    return c;
}

tcover random_cubes(const space &s, std::mt19937 &rng, int n, int pct_full)
{
    tcover F;
    for (int i = 0; i < n; i++) F.push_back(random_cube(s, rng, pct_full));
    return F;
}

struct shape {
    int nbin;
    std::vector<int> mv;
};

const shape shapes[] = {
    {4, {}}, {3, {3}}, {2, {3, 2}}, {0, {3, 4}}, {5, {2}}, {1, {4, 3}},
};

} // namespace

/* sccc against the bounding cube of the complement, on random covers of
   every mix of binary and multiple-valued variables: this reaches the
   unate rule, the column of zeros, the single active variable, the
   components and the split. */
TEST_F(ReduceTest, SmallestCubeContainingTheComplement)
{
    std::mt19937 rng(7);
    for (const shape &sh : shapes) {
        space s = space_setup(sh.nbin, sh.mv);
        for (int trial = 0; trial < 150; trial++) {
            tcover G = random_cubes(s, rng, (int)(rng() % 9), 20 + (int)(rng() % 60));
            std::vector<char> in = cover_minterms(s, G);
            std::vector<char> out(s.minterms);
            for (int m = 0; m < s.minterms; m++) out[m] = !in[m];

            set_family *F = to_family(G);
            set r = sccc(cube1list(F));
            EXPECT_EQ(from_set(r), bounding_cube(s, out)) << "trial " << trial;
            set_free(r);
            sf_free(F);
        }
        space_teardown();
    }
}

/* The rules on their own: a unate list, a column of zeros, a tautology. */
TEST_F(ReduceTest, SpecialCases)
{
    space s = space_setup(3, {3});
    auto sccc_of = [&](std::vector<const char *> texts) {
        tcover G;
        for (const char *t : texts) G.push_back(parse(s, t));
        set_family *F = to_family(G);
        set r = sccc(cube1list(F));
        tcube t = from_set(r);
        set_free(r);
        sf_free(F);
        return t;
    };

    /* Unate: "1-- 111" keeps variable 0 at 0, "--- 100" keeps the third
       variable away from its first value; "11- 111" restricts two
       variables and leaves the bounding cube alone. */
    EXPECT_EQ(sccc_of({"1-- 111", "--- 100", "11- 111"}), parse(s, "0-- 011"));

    /* Every cube lacks value 2 of the last variable: at least that value
       is in the result.  Inside the ceiling the complement of {0--, 1-1}
       over values 0 and 1 is 1-0, so the result spans x0 = 1 and the
       value 2 region, which is full. */
    EXPECT_EQ(sccc_of({"0-- 110", "1-1 110"}), parse(s, "--- 111"));
    EXPECT_EQ(sccc_of({"0-- 111", "1-1 111"}), parse(s, "1-0 111"));

    /* A tautology over one active variable: the complement is empty. */
    EXPECT_EQ(sccc_of({"--- 100", "--- 011"}), tcube(4, 0));
    /* No cube at all: the whole space. */
    EXPECT_EQ(sccc_of({}), parse(s, "--- 111"));
    space_teardown();
}

/* reduce_cube against the minterms only the cube covers, D included. */
TEST_F(ReduceTest, ReduceCubeKeepsWhatOnlyItCovers)
{
    std::mt19937 rng(11);
    for (const shape &sh : shapes) {
        space s = space_setup(sh.nbin, sh.mv);
        for (int trial = 0; trial < 40; trial++) {
            tcover Fc = random_cubes(s, rng, 1 + (int)(rng() % 7), 30 + (int)(rng() % 50));
            tcover Dc = random_cubes(s, rng, (int)(rng() % 3), 20);
            set_family *F = to_family(Fc), *D = to_family(Dc);
            cube_list FD = cube2list(F, D);
            for (int i = 0; i < F->count; i++) {
                set u = reduce_cube(FD, GETSET(F, i));
                EXPECT_EQ(from_set(u), bounding_cube(s, alone_in(s, Fc[i], Fc, i, Dc)));
                set_free(u);
            }
            cubelist_free(FD);
            sf_free(F);
            sf_free(D);
        }
        space_teardown();
    }
}

/* reduce works through the cover in its chosen order, each cube against
   the cubes before it as reduced and the cubes after it as they were; the
   order is checked on its own below, so here it is taken from the sorting
   operation.  Cubes left with nothing disappear, the others keep their
   order; unchanged cubes are prime, every survivor active. */
TEST_F(ReduceTest, SequentialReductionInSortedOrder)
{
    std::mt19937 rng(5);
    for (const shape &sh : shapes) {
        space s = space_setup(sh.nbin, sh.mv);
        for (int trial = 0; trial < 30; trial++) {
            function f = random_function(s, rng, 35, 15);
            tcover Fc = random_cover(f, 1, 6, rng, 10);
            /* A few redundant cubes too: they must vanish. */
            if (trial % 3 == 0 && !Fc.empty()) Fc.push_back(Fc[0]);
            tcover Dc;
            for (int m = 0; m < s.minterms; m++)
                if (f.val[m] == 2) Dc.push_back(minterm_cube(s, m));

            set_family *F = to_family(Fc), *D = to_family(Dc);
            for (int call = 0; call < 2; call++) {
                bool by_distance = vel_run->toggle != 0;
                set_family *copy = sf_save(F);
                copy = by_distance ? sort_reduce(copy) : mini_sort(copy, descend);
                tcover order = from_family(copy);
                sf_free(copy);

                tcover expect;
                std::vector<bool> expect_prime;
                tcover current = order;
                for (size_t k = 0; k < current.size(); k++) {
                    tcube b = bounding_cube(s, alone_in(s, current[k], current, (int)k, Dc));
                    if (is_empty(b)) {
                        current[k] = tcube(b.size(), 0);
                        continue;
                    }
                    expect_prime.push_back(b == current[k]);
                    current[k] = b;
                    expect.push_back(b);
                }

                F = reduce(F, D);
                EXPECT_EQ(vel_run->toggle != 0, !by_distance);
                ASSERT_EQ(from_family(F), expect) << "trial " << trial << " call " << call;
                for (int i = 0; i < F->count; i++) {
                    set p = GETSET(F, i);
                    EXPECT_TRUE(TESTP(p, FLAG_ACTIVE));
                    EXPECT_EQ(TESTP(p, FLAG_PRIME), (bool)expect_prime[i]);
                }
                /* The function is kept modulo the don't-cares. */
                std::vector<char> in = cover_minterms(s, from_family(F));
                for (int m = 0; m < s.minterms; m++)
                    if (f.val[m] != 2) { ASSERT_EQ(in[m], f.val[m] == 1); }
            }
            sf_free(F);
            sf_free(D);
        }
        space_teardown();
    }
}

/* Two calls in a row use the two orders: nearest to the largest cube (then
   larger) first, then most frequent parts first.  The cubes are disjoint,
   so none of them shrinks and all stay prime; the keys are computed here. */
TEST_F(ReduceTest, AlternatesBetweenTwoOrders)
{
    space s = space_setup(4, {1});
    const char *texts[] = {"0010 1", "0-00 1", "101- 1", "1001 1"};
    tcover Fc;
    for (const char *t : texts) Fc.push_back(parse(s, t));

    auto parts_of = [&](const tcube &c) {
        std::vector<int> p;
        for (size_t v = 0; v < c.size(); v++)
            for (int k = 0; k < s.sizes[v]; k++)
                if (c[v] >> k & 1u) p.push_back(cube.part_first[v] + k);
        return p;
    };
    auto conflicts = [&](const tcube &a, const tcube &b) {
        int d = 0;
        for (size_t v = 0; v < a.size(); v++) d += (a[v] & b[v]) == 0;
        return d;
    };
    size_t largest = 0;
    for (size_t i = 0; i < Fc.size(); i++)
        if (parts_of(Fc[i]).size() > parts_of(Fc[largest]).size()) largest = i;
    std::vector<int> count(cube.num_parts, 0);
    for (const tcube &c : Fc)
        for (int p : parts_of(c)) count[p]++;
    std::vector<int> near_key, freq_key;
    for (const tcube &c : Fc) {
        near_key.push_back((cube.num_vars - conflicts(Fc[largest], c)) * 128 +
                           std::min((int)parts_of(c).size(), 127));
        int k = 0;
        for (int p : parts_of(c)) k += count[p];
        freq_key.push_back(k);
    }
    auto order_by = [&](const std::vector<int> &key) {
        std::vector<int> idx = {0, 1, 2, 3};
        std::sort(idx.begin(), idx.end(), [&](int a, int b) { return key[a] > key[b]; });
        tcover out;
        for (int i : idx) out.push_back(Fc[i]);
        return out;
    };
    tcover by_distance = order_by(near_key), by_frequency = order_by(freq_key);
    ASSERT_NE(by_distance, by_frequency);

    set_family *F = to_family(Fc), *D = sf_new(0, cube.num_parts);
    EXPECT_EQ(vel_run->toggle, 1);
    F = reduce(F, D);
    EXPECT_EQ(from_family(F), by_distance);
    EXPECT_EQ(vel_run->toggle, 0);
    F = reduce(F, D);
    EXPECT_EQ(from_family(F), by_frequency);
    EXPECT_EQ(vel_run->toggle, 1);
    for (int i = 0; i < F->count; i++) {
        EXPECT_TRUE(TESTP(GETSET(F, i), FLAG_PRIME));
        EXPECT_TRUE(TESTP(GETSET(F, i), FLAG_ACTIVE));
    }
    EXPECT_EQ(F->active_count, F->count);

    /* Random order: the fixed permutation, and toggle left alone. */
    vel_run->use_random_order = 1;
    tcover before = from_family(F);
    F = reduce(F, D);
    tcover expect = before;
    for (int j = (int)expect.size() - 1; j >= 1; j--) std::swap(expect[j], expect[997 % j]);
    EXPECT_EQ(from_family(F), expect);
    EXPECT_EQ(vel_run->toggle, 1);
    sf_free(F);
    sf_free(D);
    space_teardown();
}

/* A cube covered by the others and D reduces to nothing and disappears,
   whichever goes first; the cube next to it loses nothing and stays
   prime. */
TEST_F(ReduceTest, RedundantCubeDisappears)
{
    space s = space_setup(3, {1});
    tcover Fc = {parse(s, "0-- 1"), parse(s, "-11 1")};
    tcover Dc = {parse(s, "1-- 1")};
    set_family *F = to_family(Fc), *D = to_family(Dc);
    F = reduce(F, D);
    ASSERT_EQ(F->count, 1);
    EXPECT_EQ(from_set(GETSET(F, 0)), parse(s, "0-- 1"));
    EXPECT_TRUE(TESTP(GETSET(F, 0), FLAG_PRIME));
    sf_free(F);
    sf_free(D);
    space_teardown();
}
