/*
 * The covering reductions on small matrices whose outcome is worked out by
 * hand: row and column dominance, Gimpel's reduction, the independent-set
 * lower bound and the block partition.
 */
#include "test_covering_support.h"

#include <algorithm>

using namespace covering_test;

namespace
{

// Runs each covering reduction on a small sparse matrix and compares both the result and the
// elements left behind with literal expectations, while sm_check must keep returning null. The
// dominance tests expect the matrix to shrink in place, the Gimpel test reads a finished cover
// through an out pointer, and the independent-set and partition tests require the elements to stay
// as they were. Two tests go beyond literal tables: random matrices are checked against a plain
// greedy enumeration, and a very long chain exercises the partition at depth.
class CoveringReductions : public CoveringTest
{
};

// Shared by both dominance tests. Input rows are numbered from 0 by position, but the expected
// rows carry explicit numbers because survivors keep theirs: a deletion leaves a gap instead of
// shifting later rows.
struct dominance_case {
    const char *what;
    std::vector<ints> rows;
    int deleted;
    matrix_spec after;
};

TEST_F(CoveringReductions, RowDominanceDeletesRowsHoldingAnotherRow)
{
    // A column that covers the smaller row also covers any row containing it, so the larger row
    // adds no constraint. In the case with four rows, row 2 {1, 2, 3} contains row 0 {1, 2} and
    // goes, while rows 1 and 3 keep their numbers.
    const dominance_case cases[] = {
        {"equal rows: the higher-numbered goes", {{1, 2}, {1, 2}}, 1, {{0, {1, 2}}}},
        {"strict superset goes though lower-numbered", {{1, 2, 3}, {2}}, 1, {{1, {2}}}},
        {"no containment", {{1, 2}, {2, 3}}, 0, {{0, {1, 2}}, {1, {2, 3}}}},
        {"chain", {{1, 2, 3}, {1, 2}, {1}}, 2, {{2, {1}}}},
        {"three equal rows", {{4, 5}, {4, 5}, {4, 5}}, 2, {{0, {4, 5}}}},
        {"superset of one of two",
         {{1, 2}, {3, 4}, {1, 2, 3}, {5}},
         1,
         {{0, {1, 2}}, {1, {3, 4}}, {3, {5}}}},
        {"single row", {{7}}, 0, {{0, {7}}}},
    };
    for (const dominance_case &t : cases) {
        sparse_matrix *A = build_rows(t.rows);
        EXPECT_EQ(sm_row_dominance(A), t.deleted) << t.what;
        EXPECT_EQ(contents(A), t.after) << t.what;
        EXPECT_EQ(sm_check(A), nullptr) << t.what;
        sm_free(A);
    }
}

TEST_F(CoveringReductions, ColumnDominanceDeletesColumnsInsideAnotherColumn)
{
    // The direction is opposite to rows: the column covering fewer rows goes, since the other
    // covers at least the same rows at equal cost. In the path case column 1 lies only in row 0
    // and column 3 only in row 1, while column 2 lies in both, so both outer columns go. The two
    // rows become equal but stay, as this pass deletes columns only.
    const dominance_case cases[] = {
        {"equal columns: the lower-numbered goes", {{1, 2}, {1, 2}}, 1, {{0, {2}}, {1, {2}}}},
        {"strict subset, lower-numbered", {{1, 2}, {2}}, 1, {{0, {2}}, {1, {2}}}},
        {"strict subset, higher-numbered", {{1, 2}, {1}}, 1, {{0, {1}}, {1, {1}}}},
        {"no containment", {{1, 2}, {2, 3}, {1, 3}}, 0, {{0, {1, 2}}, {1, {2, 3}}, {2, {1, 3}}}},
        {"chain", {{1, 2, 3}, {2, 3}, {3}}, 2, {{0, {3}}, {1, {3}}, {2, {3}}}},
        {"two sides of a path", {{1, 2}, {2, 3}}, 2, {{0, {2}}, {1, {2}}}},
        {"single column", {{4}, {4}}, 0, {{0, {4}}, {1, {4}}}},
    };
    for (const dominance_case &t : cases) {
        sparse_matrix *A = build_rows(t.rows);
        EXPECT_EQ(sm_col_dominance(A), t.deleted) << t.what;
        EXPECT_EQ(contents(A), t.after) << t.what;
        EXPECT_EQ(sm_check(A), nullptr) << t.what;
        sm_free(A);
    }
}

TEST_F(CoveringReductions, GimpelReducesARowWithTwoColumns)
{
    // The expected columns include those already in select, and the bound applies to the whole
    // cover. When applied is 0, found and columns are not consulted.
    struct gimpel_case {
        const char *what;
        std::vector<ints> rows;
        ints select;
        int bound;
        int applied;
        bool found;
        ints columns;
    } cases[] = {
        /* c1 = 1, c2 = 2, S = {3}; the reduced rows {3, 4}, {3, 4} give {4},
           which misses S: column 1 completes the cover. */
        {"cycle", {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, {}, 10, 1, true, {1, 4}},
        /* c1 = 1, c2 = 2, S = {3}; reduced rows {3, 4}, {3, 5} give {3}, which
           meets S: column 2 completes it. */
        {"reduced cover meets S", {{1, 2}, {1, 3}, {2, 4}, {3, 5}}, {}, 10, 1, true, {2, 3}},
        /* The first column has three rows, so c1 is the last one (2) and c2
           is 1; S = {5}, the reduced cover {5} meets it. */
        {"c1 is the last column", {{1, 2}, {1, 3}, {1, 4}, {2, 5}}, {}, 10, 1, true, {1, 5}},
        {"columns of select are kept",
         {{1, 2}, {1, 3}, {2, 4}, {3, 4}},
         {9},
         10,
         1,
         true,
         {1, 4, 9}},
        /* The optimum is 2 and bounds are exclusive. */
        {"bound too low", {{1, 2}, {1, 3}, {2, 4}, {3, 4}}, {}, 2, 1, false, {}},
        {"no row of count 2", {{1, 2, 3}, {2, 3, 4}}, {}, 10, 0, false, {}},
        {"row of count 2 without a column of count 2",
         {{1, 2}, {1, 2, 3}, {1, 2, 4}},
         {},
         10,
         0,
         false,
         {}},
    };
    for (const gimpel_case &t : cases) {
        // Both modes must give the same outcome on these tables.
        for (int heuristic = 0; heuristic <= 1; heuristic++) {
            sparse_matrix *A = build_rows(t.rows);
            matrix_spec before = contents(A);
            cover_solution *select = solution_alloc();
            for (int c : t.select)
                solution_add(select, c);
            // A marker that is neither null nor a real solution. It separates "not applied, output
            // never written" from "applied, but no cover under the bound", which stores null.
            cover_solution *best = (cover_solution *)1;
            int applied = gimpel_reduce(A, select, 0, t.bound, heuristic, &best);
            EXPECT_EQ(applied, t.applied) << t.what;
            if (!applied) {
                EXPECT_EQ(best, (cover_solution *)1) << t.what;
                EXPECT_EQ(contents(A), before) << t.what << ": untouched";
            } else if (!t.found) {
                EXPECT_EQ(best, nullptr) << t.what;
            } else {
                ASSERT_NE(best, nullptr) << t.what;
                EXPECT_EQ(columns_of(best->columns), t.columns) << t.what;
                // Each column costs 1, the preselected ones included, so {1, 4, 9} costs 3.
                EXPECT_EQ(best->cost, (int)t.columns.size()) << t.what;
                solution_free(best);
            }
            EXPECT_EQ(sm_check(A), nullptr);
            // Released separately from best, which must therefore hold its own columns.
            solution_free(select);
            sm_free(A);
        }
    }
}

TEST_F(CoveringReductions, IndependentSetTakesTheRowMeetingFewestFirst)
{
    // The chosen values are row numbers, although the solution stores them in its columns list.
    // Chosen rows share no column, so any cover needs a separate column for each, which makes
    // their count a lower bound.
    struct indep_case {
        const char *what;
        matrix_spec rows;
        ints chosen;
    } cases[] = {
        /* Counts in the intersection matrix: 2, 3, 2; row 0 wins the tie and
           takes row 1 with it, then row 2 is left. */
        {"path", {{0, {1, 2}}, {1, {2, 3}}, {2, {3, 4}}}, {0, 2}},
        /* Row 4 meets nothing; rows 1, 2, 3 meet only row 0. */
        {"star", {{0, {1, 2, 3}}, {1, {1}}, {2, {2}}, {3, {3}}, {4, {4}}}, {1, 2, 3, 4}},
        {"all rows meet", {{3, {1, 2}}, {5, {2, 3}}, {8, {1, 3}}}, {3}},
        {"disjoint rows", {{2, {1}}, {4, {2, 3}}, {70000, {4}}}, {2, 4, 70000}},
        {"empty matrix", {}, {}},
    };
    for (const indep_case &t : cases) {
        sparse_matrix *A = build(t.rows);
        cover_solution *indep = sm_maximal_independent_set(A);
        EXPECT_EQ(columns_of(indep->columns), t.chosen) << t.what;
        EXPECT_EQ(indep->cost, (int)t.chosen.size()) << t.what;
        EXPECT_EQ(contents(A), t.rows) << t.what << ": elements untouched";
        EXPECT_EQ(sm_check(A), nullptr);
        solution_free(indep);
        sm_free(A);
    }
}

/* The greedy choice stated on the row-intersection matrix, by plain
   enumeration: take the remaining row meeting the fewest remaining rows
   (itself included), the first on ties, and drop every row it meets. */
ints greedy_on_intersections(const matrix_spec &rows)
{
    size_t n = rows.size();
    // Symmetric relation, true where two rows share a column. A nonempty row meets itself, which
    // the elimination step below relies on.
    std::vector<std::vector<bool>> meets(n, std::vector<bool>(n, false));
    for (size_t i = 0; i < n; i++)
        for (size_t j = 0; j < n; j++)
            for (int c : rows[i].second)
                for (int d : rows[j].second)
                    meets[i][j] = meets[i][j] || c == d;
    std::vector<bool> present(n, true);
    ints chosen;
    for (;;) {
        int best = -1, best_count = 0;
        for (size_t i = 0; i < n; i++) {
            if (!present[i])
                continue;
            // Recounted in every pass against the rows still present, so dropping a row lowers the
            // counts of those it met.
            int count = 0;
            for (size_t j = 0; j < n; j++)
                count += present[j] && meets[i][j];
            // The strict comparison keeps the earliest row on a tie.
            if (best < 0 || count < best_count) {
                best = (int)i;
                best_count = count;
            }
        }
        if (best < 0)
            return chosen;
        chosen.push_back(rows[best].first);
        // The chosen row drops out here too because it meets itself; that guarantees progress, so
        // every row passed in must hold at least one column.
        for (size_t j = 0; j < n; j++)
            if (meets[best][j])
                present[j] = false;
    }
}

TEST_F(CoveringReductions, IndependentSetIsTheGreedyChoiceOnRandomMatrices)
{
    for (int seed = 1; seed <= 300; seed++) {
        Rng rng((uint64_t)seed);
        int nrows = 1 + rng.below(40), ncols = 1 + rng.below(30), per_row = 1 + rng.below(4);
        sparse_matrix *A = sm_alloc();
        // Row numbers advance by 2 from 0 or 1, so a row's number cannot be mistaken for its
        // position. Draws may repeat a column, making per_row an upper limit, but each row gets at
        // least one.
        for (int r = 0; r < nrows; r++)
            for (int k = 0; k < per_row; k++)
                sm_insert(A, 2 * r + seed % 2, rng.below(ncols));
        matrix_spec rows = contents(A);
        cover_solution *indep = sm_maximal_independent_set(A);
        ints expected = greedy_on_intersections(rows);
        // The enumeration returns rows in the order picked, whereas the solution lists them
        // ascending.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(columns_of(indep->columns), expected) << "seed " << seed;
        EXPECT_EQ(indep->cost, (int)expected.size()) << "seed " << seed;
        solution_free(indep);
        sm_free(A);
    }
}

TEST_F(CoveringReductions, BlockPartitionSplitsOffTheBlockOfTheFirstRow)
{
    // Left is everything reachable from the first row through shared columns; right is all the
    // rest, even if it would split further. With rows {1}, {2}, {1, 5}, {3}, column 1 links rows 0
    // and 2, and rows 1 and 3 go right together although they share nothing.
    struct partition_case {
        const char *what;
        matrix_spec rows;
        int split;
        matrix_spec left, right;
    } cases[] = {
        {"two blocks", {{0, {1, 2}}, {1, {3}}, {2, {2}}}, 1, {{0, {1, 2}}, {2, {2}}}, {{1, {3}}}},
        {"connected", {{0, {1, 2}}, {1, {2, 3}}}, 0, {}, {}},
        {"single row", {{4, {1, 2, 3}}}, 0, {}, {}},
        {"empty", {}, 0, {}, {}},
        {"rest holds two blocks",
         {{0, {1}}, {1, {2}}, {2, {1, 5}}, {3, {3}}},
         1,
         {{0, {1}}, {2, {1, 5}}},
         {{1, {2}}, {3, {3}}}},
        {"connected only through a late row",
         {{0, {1}}, {1, {2}}, {2, {3}}, {3, {1, 2, 3}}},
         0,
         {},
         {}},
    };
    for (const partition_case &t : cases) {
        sparse_matrix *A = build(t.rows);
        sparse_matrix *L = nullptr, *R = nullptr;
        int split = sm_block_partition(A, &L, &R);
        EXPECT_EQ(split, t.split) << t.what;
        if (split) {
            ASSERT_NE(L, nullptr);
            ASSERT_NE(R, nullptr);
            EXPECT_EQ(contents(L), t.left) << t.what;
            EXPECT_EQ(contents(R), t.right) << t.what;
            EXPECT_EQ(sm_check(L), nullptr);
            EXPECT_EQ(sm_check(R), nullptr);
            sm_free(L);
            sm_free(R);
        } else {
            EXPECT_EQ(L, nullptr) << t.what << ": nothing created";
            EXPECT_EQ(R, nullptr) << t.what;
        }
        // Compared after both blocks are freed, so they must not share elements with A.
        EXPECT_EQ(contents(A), t.rows) << t.what << ": elements untouched";
        sm_free(A);
    }
}

/* A connected chain far longer than any stack would allow a visit that
   recursed once per column, and the same chain broken near its end. */
TEST_F(CoveringReductions, BlockPartitionOfALongChain)
{
    // Row i holds columns i and i+1, so each inner column links two neighbouring rows and the
    // whole chain forms one block.
    const int n = 200000;
    sparse_matrix *A = sm_alloc();
    for (int i = 0; i < n; i++) {
        sm_insert(A, i, i);
        sm_insert(A, i, i + 1);
    }
    sparse_matrix *L = nullptr, *R = nullptr;
    EXPECT_EQ(sm_block_partition(A, &L, &R), 0);
    sm_delcol(A, n - 5); /* rows n-6 and n-5 keep one column each */
    ASSERT_EQ(sm_block_partition(A, &L, &R), 1);
    // Column 199995 was the only link between rows 199994 and 199995. Rows 0 to 199994 form the
    // left block of 199995 rows, and the last five, starting at row 199995, form the right one.
    EXPECT_EQ(L->row_count, n - 5);
    EXPECT_EQ(R->row_count, 5);
    EXPECT_EQ(R->row_head->number, n - 5);
    sm_free(L);
    sm_free(R);
    sm_free(A);
}

} // namespace
