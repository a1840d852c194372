/*
 * The exact minimization driver: minimum size with exact covering (against
 * a brute-force minimum cover by primes), equivalence and primality of
 * every solution, pairwise distinct solutions, the limit on their number,
 * and the result of an empty covering table.
 */
#include "test_exact_support.h"

#include "../../src/exact/exact.h"

using namespace exact_test;

namespace {

struct mode {
    int max_extra;
    int grow;
};
const mode QM = {0, 0}, MULTI_MIN = {49, 0}, MULTI_FULL = {49, 1};

/* The chain of solutions as test cubes; the chain is released. */
std::vector<tcover> take_chain(set_family *first)
{
    std::vector<tcover> out;
    while (first) {
        set_family *next = first->next_family;
        out.push_back(from_family(first));
        sf_free(first);
        first = next;
    }
    return out;
}

struct problem {
    set_family *F, *D, *R;
};

/* The ON minterms of f as F, its DC minterms as D, its OFF minterms as R. */
problem make_problem(const function &f)
{
    problem p;
    p.F = to_family(minterms_where(f, 1));
    p.D = to_family(minterms_where(f, 2));
    p.R = to_family(minterms_where(f, 0));
    return p;
}

void free_problem(problem &p)
{
    sf_free(p.F);
    sf_free(p.D);
    sf_free(p.R);
}

bool same_words(set_family *A, set_family *B)
{
    if (A->count != B->count) return false;
    for (int i = 0; i < A->count; i++)
        if (!setp_equal(GETSET(A, i), GETSET(B, i))) return false;
    return true;
}

/* Solve and check the properties every chain has: the ON-set is untouched,
   at most max_extra + 1 solutions, each equivalent to f, free of repeated
   cubes, made of primes when there is no OFF-set to make it sparse (and of
   implicants otherwise), and no two solutions with the same cubes. */
std::vector<tcover> solve_checked(const function &f, const tcover &primes, problem &p,
                                  int exact_cover, mode m, bool with_R)
{
    set_family *saved = sf_save(p.F);
    std::vector<tcover> chain = take_chain(
        minimize_exact(p.F, p.D, with_R ? p.R : nullptr, exact_cover, m.max_extra, m.grow, nullptr));
    EXPECT_TRUE(same_words(saved, p.F));
    sf_free(saved);
    EXPECT_GE(chain.size(), 1u);
    EXPECT_LE((int)chain.size(), m.max_extra + 1);
    for (size_t i = 0; i < chain.size(); i++) {
        SCOPED_TRACE(testing::Message() << "solution " << i);
        tcover s = sorted(chain[i]);
        EXPECT_TRUE(equivalent(f, s));
        EXPECT_TRUE(std::adjacent_find(s.begin(), s.end()) == s.end());
        for (const tcube &c : s) {
            if (with_R)
                EXPECT_TRUE(is_implicant(f, c));
            else
                EXPECT_TRUE(std::binary_search(primes.begin(), primes.end(), c));
        }
        for (size_t j = 0; j < i; j++) EXPECT_NE(s, sorted(chain[j]));
    }
    return chain;
}

struct shape {
    int nbin;
    std::vector<int> mv;
    int pct_on, pct_dc;
};

/* Random functions given minterm by minterm, so that they have many primes
   and covering tables with real choices. */
const shape SHAPES[] = {
    {4, {2}, 50, 10}, {5, {2}, 45, 10}, {3, {3, 2}, 45, 10}, {6, {1}, 45, 10}, {2, {3, 4}, 45, 10},
};

} // namespace

TEST(ExactMinimize, ExactCoverIsMinimum)
{
    long before = vel_alloc_count();
    std::mt19937 rng(2024);
    for (const shape &sh : SHAPES) {
        for (int round = 0; round < 5; round++) {
            SCOPED_TRACE(testing::Message() << "nbin " << sh.nbin << " round " << round);
            space s = space_setup(sh.nbin, sh.mv);
            function f = random_function(s, rng, sh.pct_on, round % 2 ? sh.pct_dc : 0);
            tcover primes = brute_primes(f);
            int minimum = min_cover_size(f, primes);
            problem p = make_problem(f);

            auto plain = solve_checked(f, primes, p, 1, QM, false);
            ASSERT_EQ(plain.size(), 1u);
            EXPECT_EQ((int)plain[0].size(), minimum);

            /* The sparse post-pass keeps the size and never adds literals
               to the same selection of primes. */
            auto sparse = solve_checked(f, primes, p, 1, QM, true);
            ASSERT_EQ(sparse.size(), 1u);
            EXPECT_EQ((int)sparse[0].size(), minimum);
            EXPECT_LE(literals(s, sparse[0]), literals(s, plain[0]));

            /* Greedy covering: a valid cover, never below the minimum. */
            auto greedy = solve_checked(f, primes, p, 0, QM, false);
            EXPECT_GE((int)greedy[0].size(), minimum);

            free_problem(p);
            space_teardown();
        }
    }
    EXPECT_EQ(vel_alloc_count(), before);
}

/* A larger function, six inputs and two outputs, on which the greedy
   descent of the covering solver misses the minimum: exact covering must
   hit the brute-force minimum. */
TEST(ExactMinimize, ExactCoverIsMinimumOnLargerFunction)
{
    long before = vel_alloc_count();
    std::mt19937 rng(54);
    space s = space_setup(6, {2});
    function f = random_function(s, rng, 50, 10);
    tcover primes = brute_primes(f);
    int minimum = min_cover_size(f, primes);
    problem p = make_problem(f);
    auto exact = solve_checked(f, primes, p, 1, QM, false);
    EXPECT_EQ((int)exact[0].size(), minimum);
    auto greedy = solve_checked(f, primes, p, 0, QM, false);
    EXPECT_GE((int)greedy[0].size(), minimum);
    free_problem(p);
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}

TEST(ExactMinimize, EnumeratedSolutionsAreValidAndDistinct)
{
    long before = vel_alloc_count();
    std::mt19937 rng(99);
    for (const shape &sh : SHAPES) {
        for (int round = 0; round < 3; round++) {
            SCOPED_TRACE(testing::Message() << "nbin " << sh.nbin << " round " << round);
            space s = space_setup(sh.nbin, sh.mv);
            function f = random_function(s, rng, sh.pct_on, round % 2 ? sh.pct_dc : 0);
            tcover primes = brute_primes(f);
            int minimum = min_cover_size(f, primes);
            problem p = make_problem(f);
            for (int exact_cover = 0; exact_cover <= 1; exact_cover++)
                for (mode m : {MULTI_MIN, MULTI_FULL})
                    for (bool with_R : {false, true}) {
                        auto chain = solve_checked(f, primes, p, exact_cover, m, with_R);
                        if (exact_cover) {
                            EXPECT_EQ((int)chain[0].size(), minimum);
                        }
                    }
            free_problem(p);
            space_teardown();
        }
    }
    EXPECT_EQ(vel_alloc_count(), before);
}

/* Two 4-valued inputs, few ON minterms and many don't cares: the sparse
   post-pass maps different selections of primes onto the same cover, so
   that a solution repeats one chained before the last; it is dropped like
   a repeat of the last one. */
TEST(ExactMinimize, RepeatsOfAnyEarlierSolutionAreDropped)
{
    long before = vel_alloc_count();
    std::mt19937 rng(427);
    space s = space_setup(0, {4, 4, 1});
    function f = random_function(s, rng, 10, 60);
    tcover primes = brute_primes(f);
    problem p = make_problem(f);
    for (mode m : {MULTI_MIN, MULTI_FULL}) solve_checked(f, primes, p, 1, m, true);
    free_problem(p);
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}

/* The six minterms of three inputs other than 000 and 111: six primes of
   two minterms each, in a cycle, with exactly two minimum covers, which
   split the primes between them.  The first solution takes one; without
   its primes the other is the only cover left, and once it is gone too
   every row is. */
TEST(ExactMinimize, CyclicFunctionYieldsBothCovers)
{
    long before = vel_alloc_count();
    space s = space_setup(3, {1});
    function f = function_from(s, [](const std::vector<int> &x) {
        int ones = x[0] + x[1] + x[2];
        return ones == 1 || ones == 2 ? 1 : 0;
    });
    tcover primes = brute_primes(f);
    ASSERT_EQ(primes.size(), 6u);
    problem p = make_problem(f);
    for (int exact_cover = 0; exact_cover <= 1; exact_cover++)
        for (mode m : {MULTI_MIN, MULTI_FULL}) {
            SCOPED_TRACE(testing::Message() << "exact " << exact_cover << " grow " << m.grow);
            auto chain = solve_checked(f, primes, p, exact_cover, m, false);
            ASSERT_EQ(chain.size(), 2u);
            EXPECT_EQ(chain[0].size(), 3u);
            EXPECT_EQ(chain[1].size(), 3u);
            tcover both = chain[0];
            both.insert(both.end(), chain[1].begin(), chain[1].end());
            EXPECT_EQ(sorted(both), primes);
        }
    auto qm = solve_checked(f, primes, p, 1, QM, false);
    EXPECT_EQ(qm.size(), 1u);
    free_problem(p);
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}

/* Two 8-valued inputs A and B; ON only at (0, 0); OFF where A = B != 0 and
   at (7, 0) and (0, 7); don't care elsewhere.  The primes through (0, 0)
   are the cubes S x T with S and T splitting the values 1..6 between them:
   64 of them, none relatively essential; the other primes miss (0, 0) and
   are totally redundant.  Any one prime through (0, 0) is a solution, so
   the table is the single row of those 64 primes, every pass finds one of
   them, and the chain stops at its limit of 50.  With the OFF-set, the
   sparse post-pass cuts every such prime down to (0, 0) itself (S and T
   are never full, both lack 7), so all solutions after the first repeat it
   and are dropped. */
TEST(ExactMinimize, SolutionLimitAndRepeats)
{
    long before = vel_alloc_count();
    space s = space_setup(0, {8, 8, 1});
    function f = one_point_many_primes(s);
    ASSERT_EQ(f.val[0], 1);
    tcover primes = brute_primes(f);
    int through_origin = 0;
    for (const tcube &c : primes) through_origin += (c[0] & c[1] & 1u) != 0;
    ASSERT_EQ(through_origin, 64);
    problem p = make_problem(f);
    for (int exact_cover = 0; exact_cover <= 1; exact_cover++)
        for (mode m : {MULTI_MIN, MULTI_FULL}) {
            SCOPED_TRACE(testing::Message() << "exact " << exact_cover << " grow " << m.grow);
            auto chain = solve_checked(f, primes, p, exact_cover, m, false);
            EXPECT_EQ(chain.size(), 50u);
            for (auto &sol : chain) {
                ASSERT_EQ(sol.size(), 1u);
                EXPECT_EQ(sol[0][0] & sol[0][1], 1u);
                EXPECT_EQ(sol[0][0] | sol[0][1], 0x7fu);
            }
            auto sparse = solve_checked(f, primes, p, exact_cover, m, true);
            EXPECT_EQ(sparse, (std::vector<tcover>{{{1, 1, 1}}}));
        }
    free_problem(p);
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}

/* f1 = x0, f2 = x1, f3 = x0 x1: the primes (x0, f1), (x1, f2) and
   (x0 x1, f1 f2 f3) are all relatively essential, so the table is empty
   and every mode returns those primes as they are, without the sparse
   post-pass (which would drop f1 and f2 from the third). */
TEST(ExactMinimize, EmptyTableGivesTheEssentialPrimes)
{
    long before = vel_alloc_count();
    space s = space_setup(2, {3});
    function f = function_from(s, [](const std::vector<int> &x) {
        return x[0] | x[1] << 1 | (x[0] & x[1]) << 2;
    });
    tcover primes = brute_primes(f);
    ASSERT_EQ(primes, sorted({{2, 3, 1}, {3, 2, 2}, {2, 2, 7}}));
    problem p = make_problem(f);
    for (mode m : {QM, MULTI_MIN, MULTI_FULL})
        for (int exact_cover = 0; exact_cover <= 1; exact_cover++) {
            auto chain = solve_checked(f, primes, p, exact_cover, m, true);
            ASSERT_EQ(chain.size(), 1u);
            EXPECT_EQ(sorted(chain[0]), primes);
        }
    free_problem(p);
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}
