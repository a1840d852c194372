/*
 * The minimum-cover solver: the solution records, hand-worked covers, the
 * exact mode against a brute-force minimum and the heuristic mode's
 * validity on tables of random matrices, the exclusive bounds of a search
 * node, the set-family entry and the self-check's message.
 */
#include "test_covering_support.h"

#include <algorithm>
#include <csetjmp>
#include <string>

using namespace covering_test;

namespace
{

class CoveringMincov : public CoveringTest
{
};

TEST_F(CoveringMincov, SolutionRecords)
{
    cover_solution *s = solution_alloc();
    EXPECT_EQ(s->cost, 0);
    EXPECT_EQ(s->columns->count, 0);
    for (int c : {5, 2, 5, 70000})
        solution_add(s, c);
    EXPECT_EQ(columns_of(s->columns), (ints{2, 5, 70000}));
    EXPECT_EQ(s->cost, 4) << "every addition costs 1, repeated or not";

    cover_solution *d = solution_dup(s);
    EXPECT_EQ(d->cost, 4);
    EXPECT_EQ(columns_of(d->columns), columns_of(s->columns));
    EXPECT_NE(d->columns, s->columns);

    long blocks = vel_alloc_count();
    EXPECT_EQ(solution_choose_best(s, d), s) << "equal cost keeps the first";
    EXPECT_LT(vel_alloc_count(), blocks) << "and releases the second";
    cover_solution *cheap = solution_alloc();
    solution_add(cheap, 1);
    EXPECT_EQ(solution_choose_best(s, cheap), cheap);
    EXPECT_EQ(solution_choose_best(nullptr, cheap), cheap);
    EXPECT_EQ(solution_choose_best(cheap, nullptr), cheap);
    EXPECT_EQ(solution_choose_best(nullptr, nullptr), nullptr);

    sparse_matrix *A = build_rows({{1, 2}, {2, 3}, {3}, {1, 4}});
    solution_accept(cheap, A, 2);
    EXPECT_EQ(contents(A), (matrix_spec{{2, {3}}, {3, {1, 4}}}));
    EXPECT_EQ(col_numbers(A), (ints{1, 3, 4}));
    EXPECT_EQ(columns_of(cheap->columns), (ints{1, 2}));
    EXPECT_EQ(cheap->cost, 2);
    solution_reject(cheap, A, 3);
    EXPECT_EQ(contents(A), (matrix_spec{{3, {1, 4}}}));
    EXPECT_EQ(cheap->cost, 2);
    solution_accept(cheap, A, 8); /* a column not in A: only recorded */
    EXPECT_EQ(contents(A), (matrix_spec{{3, {1, 4}}}));
    EXPECT_EQ(cheap->cost, 3);
    EXPECT_EQ(sm_check(A), nullptr);
    sm_free(A);
    solution_free(cheap);
}

TEST_F(CoveringMincov, HandWorkedCovers)
{
    struct cover_case {
        const char *what;
        matrix_spec rows;
        ints exact, heuristic;
    } cases[] = {
        {"no rows", {}, {}, {}},
        /* Column dominance keeps the highest of equal columns. */
        {"one row", {{0, {1, 2, 3}}}, {3}, {3}},
        {"two rows sharing a column", {{0, {1, 2}}, {1, {2, 3}}}, {2}, {2}},
        /* Gimpel's reduction, worked out in the reductions' test. */
        {"cycle", {{0, {1, 2}}, {1, {1, 3}}, {2, {2, 4}}, {3, {3, 4}}}, {1, 4}, {1, 4}},
        /* Vertex cover of K4 (rows are edges): no reduction applies at the
           top; every column scores 3, so column 1 is taken first, and the
           triangle left is solved by Gimpel's reduction with {3, 4}.
           Leaving 1 out makes 2, 3 and 4 essential, which is no cheaper. */
        {"edges of K4",
         {{0, {1, 2}}, {1, {1, 3}}, {2, {1, 4}}, {3, {2, 3}}, {4, {2, 4}}, {5, {3, 4}}},
         {1, 3, 4},
         {1, 3, 4}},
        {"an essential column besides",
         {{0, {1, 2}}, {1, {1, 3}}, {2, {2, 4}}, {3, {3, 4}}, {7, {8}}},
         {1, 4, 8},
         {1, 4, 8}},
        /* Two copies of K4 fall apart into blocks; each is solved as above,
           the second on top of the first's cover. */
        {"two blocks",
         {{0, {1, 2}},
          {1, {1, 3}},
          {2, {1, 4}},
          {3, {2, 3}},
          {4, {2, 4}},
          {5, {3, 4}},
          {6, {11, 12}},
          {7, {11, 13}},
          {8, {11, 14}},
          {9, {12, 13}},
          {10, {12, 14}},
          {11, {13, 14}}},
         {1, 3, 4, 11, 13, 14},
         {1, 3, 4, 11, 13, 14}},
        {"numbers above 16 bits",
         {{0, {65537}}, {65536, {0, 65537}}, {131072, {5}}},
         {5, 65537},
         {5, 65537}},
    };
    for (const cover_case &t : cases)
        for (int heuristic = 0; heuristic <= 1; heuristic++) {
            sparse_matrix *A = build(t.rows);
            long blocks = vel_alloc_count();
            sparse_row *cover = sm_minimum_cover(A, heuristic);
            EXPECT_EQ(columns_of(cover), heuristic ? t.heuristic : t.exact)
                << t.what << (heuristic ? " (heuristic)" : " (exact)");
            EXPECT_EQ(vel_alloc_count(), blocks + cover->count + 1)
                << t.what << ": only the result row survives the call";
            EXPECT_EQ(contents(A), t.rows) << t.what << ": the matrix is left unchanged";
            sm_row_free(cover);
            sm_free(A);
        }
}

/* Random matrices of up to 12 columns with rows and columns renumbered
   sparsely: the exact mode must return a cover of minimum size, the
   heuristic mode a valid one, both as ascending lists of the caller's own
   column numbers, leaving the matrix as it was. */
TEST_F(CoveringMincov, ExactIsMinimumAndHeuristicIsACoverOnRandomMatrices)
{
    struct shape {
        int rows, cols;
        int density;  /* percent of 1-entries, or */
        int row_size; /* when non-zero: exactly this many columns per row */
    } shapes[] = {
        {1, 1, 50, 0},   {3, 4, 40, 0},   {6, 6, 30, 0},  {8, 8, 25, 0},   {10, 10, 30, 0},
        {12, 12, 20, 0}, {14, 12, 35, 0}, {9, 12, 15, 0}, {16, 10, 50, 0}, {12, 12, 60, 0},
        {18, 12, 0, 2},  {20, 12, 0, 3},  {24, 12, 0, 3}, {30, 12, 0, 4},
    };
    int heuristic_above_minimum = 0;
    for (const shape &sh : shapes)
        for (int seed = 1; seed <= 25; seed++) {
            Rng rng((uint64_t)seed * 1000 + (uint64_t)sh.rows * 31 + (uint64_t)sh.cols);
            const int row_numbers[] = {0, 7, 70000};
            const int col_numbers_[] = {0, 65536};
            int row_base = row_numbers[seed % 3], col_base = col_numbers_[seed % 2];
            int col_step = 1 + seed % 3;
            std::vector<uint32_t> masks;
            matrix_spec layout;
            for (int r = 0; r < sh.rows; r++) {
                uint32_t mask = 0;
                if (sh.row_size)
                    while (__builtin_popcount(mask) < sh.row_size)
                        mask |= 1u << rng.below(sh.cols);
                for (int c = 0; c < sh.cols && !sh.row_size; c++)
                    if (rng.below(100) < sh.density)
                        mask |= 1u << c;
                if (!mask)
                    mask = 1u << rng.below(sh.cols);
                masks.push_back(mask);
                ints cols;
                for (int c = 0; c < sh.cols; c++)
                    if (mask >> c & 1u)
                        cols.push_back(col_base + c * col_step);
                layout.push_back(row_spec(row_base + 3 * r, cols));
            }
            int minimum = brute_force_minimum(masks, sh.cols);
            sparse_matrix *A = build(layout);
            for (int heuristic = 0; heuristic <= 1; heuristic++) {
                sparse_row *cover = sm_minimum_cover(A, heuristic);
                ints got = columns_of(cover);
                std::string where = std::to_string(sh.rows) + "x" + std::to_string(sh.cols) +
                                    " seed " + std::to_string(seed) +
                                    (heuristic ? " heuristic" : " exact");
                EXPECT_TRUE(std::is_sorted(got.begin(), got.end())) << where;
                EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end()) << where;
                EXPECT_TRUE(covers(layout, got)) << where;
                for (int c : got)
                    EXPECT_TRUE(c >= col_base && (c - col_base) % col_step == 0 &&
                                (c - col_base) / col_step < sh.cols)
                        << where << ": column " << c << " is not one of the matrix";
                if (heuristic) {
                    EXPECT_GE((int)got.size(), minimum) << where;
                    heuristic_above_minimum += (int)got.size() > minimum;
                } else {
                    EXPECT_EQ((int)got.size(), minimum) << where;
                }
                EXPECT_EQ(contents(A), layout) << where;
                EXPECT_EQ(sm_check(A), nullptr) << where;
                sm_row_free(cover);
            }
            sm_free(A);
        }
    /* The table must hold cases where the greedy descent misses the
       minimum; otherwise it could not tell the modes apart. */
    EXPECT_GT(heuristic_above_minimum, 0);
}

/* A search node returns only covers strictly cheaper than its bound, and
   every cover it returns extends the columns already selected. */
TEST_F(CoveringMincov, SearchNodeBoundsAreExclusive)
{
    for (int seed = 1; seed <= 40; seed++) {
        Rng rng((uint64_t)seed);
        const int ncols = 9, nrows = 10;
        std::vector<uint32_t> masks;
        std::vector<ints> rows;
        for (int r = 0; r < nrows; r++) {
            uint32_t mask = 0;
            while (__builtin_popcount(mask) < 2)
                mask |= 1u << rng.below(ncols);
            masks.push_back(mask);
            ints cols;
            for (int c = 0; c < ncols; c++)
                if (mask >> c & 1u)
                    cols.push_back(c);
            rows.push_back(cols);
        }
        int minimum = brute_force_minimum(masks, ncols);
        sparse_matrix *A = build_rows(rows);
        for (int bound : {minimum, minimum + 1}) {
            sparse_matrix *work = sm_dup(A);
            cover_solution *select = solution_alloc();
            solution_add(select, 100); /* a column from outside, cost 1 */
            cover_solution *best = sm_mincov(work, select, 0, bound + 1, 0);
            if (bound == minimum) {
                EXPECT_EQ(best, nullptr) << "seed " << seed;
            } else {
                ASSERT_NE(best, nullptr) << "seed " << seed;
                EXPECT_EQ(best->cost, minimum + 1) << "seed " << seed;
                ints got = columns_of(best->columns);
                EXPECT_EQ(got.back(), 100);
                got.pop_back();
                matrix_spec layout = contents(A);
                EXPECT_TRUE(covers(layout, got)) << "seed " << seed;
                solution_free(best);
            }
            solution_free(select);
            sm_free(work);
        }
        sm_free(A);
    }
}

TEST_F(CoveringMincov, SetFamilyEntry)
{
    struct family_case {
        const char *what;
        std::vector<ints> sets;
        ints expected;
    } cases[] = {
        {"bits across words", {{0, 33}, {33}}, {33}},
        {"an empty set adds no row", {{}, {5}, {5, 40}}, {5}},
        {"disjoint sets", {{1}, {40}, {63}}, {1, 40, 63}},
    };
    for (const family_case &t : cases) {
        const int parts = 64;
        set_family *F = sf_new((int)t.sets.size(), parts);
        for (const ints &bits : t.sets) {
            set s = set_new(parts);
            for (int b : bits)
                set_insert(s, b);
            sf_addset(F, s);
            set_free(s);
        }
        set K = do_sm_minimum_cover(F);
        ints got;
        for (int b = 0; b < parts; b++)
            if (set_is_member(K, b))
                got.push_back(b);
        EXPECT_EQ(got, t.expected) << t.what;
        EXPECT_EQ(LOOP(K), LOOP(GETSET(F, 0))) << t.what << ": a set of the family's width";
        set_free(K);
        sf_free(F);
    }
    sf_cleanup();
}

TEST_F(CoveringMincov, SelfCheckRejectsACoverThatMissesARow)
{
    sparse_matrix *A = build_rows({{1, 2}, {3}});
    sparse_row *good = row_of({2, 3});
    sparse_row *bad = row_of({1, 2});
    std::string out;
    volatile bool jumped = false;

    testing::internal::CaptureStdout();
    if (setjmp(ex_buf__) == 0)
        sm_verify_cover(A, good);
    else
        jumped = true;
    out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(jumped);
    EXPECT_EQ(out, "");

    testing::internal::CaptureStdout();
    if (setjmp(ex_buf__) == 0)
        sm_verify_cover(A, bad);
    else
        jumped = true;
    out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(jumped);
    EXPECT_EQ(out, "Fatal error: file mincov, line 91\n"
                   "mincov: internal error -- cover verification failed\n\n");

    sm_row_free(good);
    sm_row_free(bad);
    sm_free(A);
}

} // namespace
