/*
 * The sparse matrix: insertion and table growth, deletion with its
 * cascades, copying, the standalone-row set operations, and the invariant
 * checker, which every test here runs after each change.
 */
#include "test_covering_support.h"

#include <algorithm>
#include <set>

#include "../../src/covering/matrix/internal.h"

using namespace covering_test;

namespace
{

class CoveringMatrix : public CoveringTest
{
};

// A macro, not a function, so that a failure is reported at the line of the test that used it.
// sm_check returns null for a consistent matrix and a non-null value for a broken one.
#define EXPECT_SOUND(A) EXPECT_EQ(sm_check(A), nullptr)

// Each step names an element to insert and the exact table sizes expected afterwards. The matrix
// is kept across the steps, so each size depends on the one before it.
TEST_F(CoveringMatrix, TablesGrowToTwiceOrToTheNumberNeeded)
{
    sparse_matrix *A = sm_alloc();
    EXPECT_EQ(A->row_table_size, 0);
    EXPECT_EQ(A->col_table_size, 0);
    EXPECT_EQ(A->row_count, 0);
    EXPECT_EQ(A->row_head, nullptr);
    struct step {
        int r, c, row_size, col_size;
    } steps[] = {
        {5, 7, 6, 8},      {6, 7, 12, 8},   {100, 7, 101, 8},
        {100, 8, 101, 16}, {0, 0, 101, 16}, {3, 40, 101, 41},
    };
    // A table too short for number n grows to the larger of n + 1 and twice its size. Row 6 needs
    // 7 slots and 6 doubles to 12; row 100 needs 101, more than 24, so it gets 101. Column 8
    // doubles 8 to 16, while column 40 needs 41, more than 32. Inserting (0, 0) fits both tables
    // and leaves them alone.
    for (const step &s : steps) {
        sm_insert(A, s.r, s.c);
        EXPECT_EQ(A->row_table_size, s.row_size) << s.r << "," << s.c;
        EXPECT_EQ(A->col_table_size, s.col_size) << s.r << "," << s.c;
        EXPECT_SOUND(A);
    }
    // Row 0 was inserted after row 100 yet comes first: lines are kept in ascending order of
    // number, not of insertion.
    EXPECT_EQ(contents(A), (matrix_spec{{0, {0}}, {3, {40}}, {5, {7}}, {6, {7}}, {100, {7, 8}}}));
    EXPECT_EQ(col_numbers(A), (ints{0, 7, 8, 40}));
    sm_free(A);
}

// Identity is compared by pointer, so a second element with the same row and column would fail the
// test even if the counts happened to agree.
TEST_F(CoveringMatrix, InsertingAPresentElementReturnsItAndChangesNothing)
{
    sparse_matrix *A = build({{2, {1, 4, 9}}, {3, {4}}});
    for (int c : {1, 4, 9}) {
        // Finds the existing element by walking the row, without sm_insert. The walk has no end
        // test, so c must be a column that row 2 holds.
        sparse_element *e = sm_get_row(A, 2)->first;
        while (e->col != c)
            e = e->next_in_row;
        EXPECT_EQ(sm_insert(A, 2, c), e);
        EXPECT_EQ(A->row_count, 2);
        EXPECT_EQ(A->col_count, 3);
        EXPECT_EQ(sm_get_row(A, 2)->count, 3);
        EXPECT_EQ(sm_get_col(A, 4)->count, 2);
        EXPECT_SOUND(A);
    }
    // A new element that belongs before the present first one: row 3 goes from {4} to {2, 4}, and
    // column 2 comes into being with it.
    sparse_element *e = sm_insert(A, 3, 2);
    EXPECT_EQ(e->row, 3);
    EXPECT_EQ(e->col, 2);
    EXPECT_EQ(contents(A), (matrix_spec{{2, {1, 4, 9}}, {3, {2, 4}}}));
    sm_free(A);
}

// A line exists only while it has elements, so deleting a column also removes the rows it alone
// kept alive, and the other way round. In the first case row 1 holds only column 2 and vanishes
// with it, while row 0 keeps column 1. Numbers that are negative, past the table or absent must
// change nothing.
TEST_F(CoveringMatrix, DeletionsCascadeToLinesLeftEmpty)
{
    struct deletion {
        const char *what;
        matrix_spec before;
        bool is_row;
        int number;
        matrix_spec after;
        // Checked apart from the contents, which are listed by row: a column left behind without
        // elements would not show there.
        ints cols_after;
    } cases[] = {
        {"only column of a row", {{0, {1, 2}}, {1, {2}}}, false, 2, {{0, {1}}}, {1}},
        {"only row of a column", {{0, {1, 2}}, {1, {2}}}, true, 0, {{1, {2}}}, {2}},
        {"shared column stays", {{0, {1, 2}}, {1, {2, 3}}}, true, 1, {{0, {1, 2}}}, {1, 2}},
        {"the only row", {{4, {1, 5, 9}}}, true, 4, {}, {}},
        {"the only column", {{1, {3}}, {2, {3}}, {7, {3}}}, false, 3, {}, {}},
        {"negative row", {{0, {1}}}, true, -1, {{0, {1}}}, {1}},
        {"row beyond the table", {{0, {1}}}, true, 5, {{0, {1}}}, {1}},
        {"absent row", {{0, {1}}, {2, {1}}}, true, 1, {{0, {1}}, {2, {1}}}, {1}},
        {"negative column", {{0, {1}}}, false, -3, {{0, {1}}}, {1}},
        {"column beyond the table", {{0, {1}}}, false, 2, {{0, {1}}}, {1}},
        {"absent column", {{0, {0, 2}}}, false, 1, {{0, {0, 2}}}, {0, 2}},
    };
    for (const deletion &d : cases) {
        sparse_matrix *A = build(d.before);
        int row_size = A->row_table_size, col_size = A->col_table_size;
        if (d.is_row)
            sm_delrow(A, d.number);
        else
            sm_delcol(A, d.number);
        EXPECT_EQ(contents(A), d.after) << d.what;
        EXPECT_EQ(col_numbers(A), d.cols_after) << d.what;
        EXPECT_EQ(A->row_table_size, row_size) << d.what << ": tables never shrink";
        EXPECT_EQ(A->col_table_size, col_size) << d.what;
        EXPECT_SOUND(A);
        sm_free(A);
    }
}

TEST_F(CoveringMatrix, DupCopiesElementsWithPresizedTablesAndFreshMarks)
{
    // A matrix that never held an element has no tables, and its copy must not allocate any
    // either.
    sparse_matrix *empty = sm_alloc();
    sparse_matrix *copy = sm_dup(empty);
    EXPECT_EQ(copy->row_table, nullptr);
    EXPECT_EQ(copy->col_table, nullptr);
    EXPECT_EQ(copy->row_table_size, 0);
    EXPECT_EQ(copy->col_table_size, 0);
    sm_free(copy);
    sm_free(empty);

    matrix_spec layout = {{9, {0, 30}}, {3, {5, 30, 2}}, {12, {5}}, {4, {1}}};
    sparse_matrix *A = build(layout);
    /* Grown tables are larger than the copy needs: 10 slots for row 9,
       then twice that for row 12. */
    EXPECT_EQ(A->row_table_size, 20);
    // Stretches A's tables to 61 rows and 71 columns, then takes the element away again. The
    // tables stay long while the highest numbers in use are again 12 and 30, so a copy that took
    // over the table sizes would be caught below.
    sm_insert(A, 60, 70);
    sm_delrow(A, 60);
    // Every mark in A is set, so the zeros found in B show that marks are reset and not copied.
    for (sparse_row *r = A->row_head; r; r = r->next)
        r->mark = 1;
    for (sparse_col *c = A->col_head; c; c = c->next)
        c->mark = 1;
    matrix_spec original = contents(A);

    sparse_matrix *B = sm_dup(A);
    EXPECT_SOUND(B);
    EXPECT_EQ(contents(B), original);
    EXPECT_EQ(col_numbers(B), (ints{0, 1, 2, 5, 30}));
    // The highest row number present plus one, 12 + 1, and for the columns 30 + 1.
    EXPECT_EQ(B->row_table_size, 13);
    EXPECT_EQ(B->col_table_size, 31);
    for (sparse_row *r = B->row_head; r; r = r->next)
        EXPECT_EQ(r->mark, 0);
    for (sparse_col *c = B->col_head; c; c = c->next)
        EXPECT_EQ(c->mark, 0);
    /* The copy shares nothing with A. */
    sm_delcol(B, 30);
    // Deleting from B and adding a new row 0 to it would disturb A if the two shared elements,
    // lines or tables.
    sm_insert(B, 0, 0);
    EXPECT_EQ(contents(A), original);
    EXPECT_SOUND(A);
    EXPECT_SOUND(B);
    sm_free(B);
    sm_free(A);
}

/* Random insertions and deletions in any order against a set of (row,
   column) pairs, which is all a matrix is: lines exist exactly where
   elements do.  Numbers cross 65 536 so that any truncation to 16 bits
   would alias rows or columns. */
TEST_F(CoveringMatrix, RandomOperationsMatchAModelOfElements)
{
    const int bases[] = {0, 65530};
    for (int seed = 1; seed <= 12; seed++) {
        Rng rng(seed);
        // Odd seeds draw from 65530 to 65541 and move about half the rows down to 0 to 11. Row
        // 65538 cut to 16 bits would be 2, which may be present as well.
        int base = bases[seed % 2];
        sparse_matrix *A = sm_alloc();
        std::set<std::pair<int, int>> model;
        for (int step = 0; step < 400; step++) {
            int kind = rng.below(10);
            int r = base + rng.below(12), c = base + rng.below(12);
            if (seed % 2 && rng.below(2))
                r -= base; /* low and high numbers mixed */
            // Insertions take seven kinds in ten, deletions of a row, deletions of a column and
            // copying one each, so the matrix fills up faster than it is emptied.
            if (kind < 7) {
                // The pair may be present already; the matrix then returns the old element, and
                // the model's set ignores the duplicate in the same way.
                sparse_element *e = sm_insert(A, r, c);
                ASSERT_EQ(e->row, r);
                ASSERT_EQ(e->col, c);
                model.insert(std::make_pair(r, c));
            } else if (kind < 8) {
                sm_delrow(A, r);
                // erase returns the iterator after the removed pair. Advancing an erased iterator
                // would be undefined, hence the loop without a step of its own.
                for (auto it = model.begin(); it != model.end();)
                    it = it->first == r ? model.erase(it) : std::next(it);
            } else if (kind < 9) {
                sm_delcol(A, c);
                for (auto it = model.begin(); it != model.end();)
                    it = it->second == c ? model.erase(it) : std::next(it);
            } else {
                // The copy replaces the original, so later steps also run on a matrix made by
                // sm_dup. B is compared with A before A is released.
                sparse_matrix *B = sm_dup(A);
                ASSERT_EQ(sm_check(B), nullptr);
                ASSERT_EQ(contents(B), contents(A));
                sm_free(A);
                A = B;
            }
            ASSERT_EQ(sm_check(A), nullptr) << "seed " << seed << " step " << step;
            // The set orders pairs by row, then column, so a new row starts whenever the row
            // number changes. Pairs (1, 4), (1, 6), (3, 2) give {1, {4, 6}}, {3, {2}}.
            matrix_spec expected;
            for (const auto &p : model) {
                if (expected.empty() || expected.back().first != p.first)
                    expected.push_back(row_spec(p.first, ints()));
                expected.back().second.push_back(p.second);
            }
            ASSERT_EQ(contents(A), expected) << "seed " << seed << " step " << step;
            std::set<int> cols;
            for (const auto &p : model)
                cols.insert(p.second);
            ASSERT_EQ(col_numbers(A), ints(cols.begin(), cols.end()));
        }
        sm_free(A);
    }
}

// One field is damaged at a time and restored before the next, so each report can come only from
// the damage just done. Restoring also matters at the end, since sm_free needs intact links.
TEST_F(CoveringMatrix, CheckerReportsBrokenInvariants)
{
    sparse_matrix *A = build({{0, {1, 2}}, {1, {2, 3}}});
    ASSERT_EQ(sm_check(A), nullptr);
    sparse_row *r0 = sm_get_row(A, 0);
    sparse_col *c2 = sm_get_col(A, 2);

    r0->count++;
    EXPECT_NE(sm_check(A), nullptr);
    r0->count--;
    c2->count--;
    EXPECT_NE(sm_check(A), nullptr);
    c2->count++;
    A->row_count++;
    EXPECT_NE(sm_check(A), nullptr);
    A->row_count--;
    r0->first->col = 5; /* out of order, and in the wrong column */
    EXPECT_NE(sm_check(A), nullptr);
    r0->first->col = 1;
    // The slot of row 1 now leads to row 0. r0->next is row 1, which is how the slot is put back.
    A->row_table[1] = r0;
    EXPECT_NE(sm_check(A), nullptr);
    A->row_table[1] = r0->next;
    // Column 2 holds rows 0 and 1. Pointing first at the last element skips row 0 while the count
    // still says 2; e keeps the old head for the repair.
    sparse_element *e = c2->first;
    c2->first = c2->last;
    EXPECT_NE(sm_check(A), nullptr);
    c2->first = e;
    ASSERT_EQ(sm_check(A), nullptr);

    sparse_row *row = row_of({1, 2, 3});
    EXPECT_EQ(sm_row_check(row), nullptr);
    // Turns 1, 2, 3 into 1, 7, 3, which is no longer ascending.
    row->first->next_in_row->col = 7;
    EXPECT_NE(sm_row_check(row), nullptr);
    sm_row_free(row);
    sm_free(A);
}

// A row outside any matrix has number 0, and its elements have no column links.
TEST_F(CoveringMatrix, StandaloneRowsAreAscendingSets)
{
    sparse_row *row = sm_row_alloc();
    EXPECT_EQ(row->number, 0);
    EXPECT_EQ(row->count, 0);
    EXPECT_EQ(row->mark, 0);
    // Nine insertions of seven distinct numbers, with 3 and 40 repeated. They reach the front,
    // middle and end of the list, and 65536 and 70000 do not fit in 16 bits.
    const int order[] = {40, 3, 70000, 3, 17, 0, 40, 65536, 4};
    for (int c : order) {
        sparse_element *e = sm_row_insert(row, c);
        EXPECT_EQ(e->col, c);
        EXPECT_EQ(e->row, 0);
        EXPECT_EQ(e->next_in_col, nullptr);
        EXPECT_EQ(e->prev_in_col, nullptr);
        EXPECT_EQ(sm_row_check(row), nullptr);
    }
    EXPECT_EQ(columns_of(row), (ints{0, 3, 4, 17, 40, 65536, 70000}));
    // 17 is the fourth of 0, 3, 4, 17, three links from the first. Inserting it again returns that
    // same element and leaves the count at 7.
    EXPECT_EQ(sm_row_insert(row, 17), row->first->next_in_row->next_in_row->next_in_row);
    EXPECT_EQ(row->count, 7);

    // Takes away the first (0), the last (70000) and a middle element (17); 5, the second 17 and
    // 1000000 are absent and must be ignored.
    for (int c : {5, 0, 70000, 17, 17, 1000000}) {
        sm_row_remove(row, c);
        EXPECT_EQ(sm_row_check(row), nullptr);
    }
    EXPECT_EQ(columns_of(row), (ints{3, 4, 40, 65536}));

    sparse_row *copy = sm_row_dup(row);
    EXPECT_EQ(columns_of(copy), columns_of(row));
    EXPECT_NE(copy->first, row->first);
    sm_row_free(copy);

    // A duplicate of a matrix row is a standalone row: it takes number 0, not 5, and must pass the
    // standalone check without the column links.
    sparse_matrix *A = build({{5, {2, 8}}});
    copy = sm_row_dup(sm_get_row(A, 5));
    EXPECT_EQ(copy->number, 0);
    EXPECT_EQ(columns_of(copy), (ints{2, 8}));
    EXPECT_EQ(sm_row_check(copy), nullptr);
    sm_row_free(copy);
    sm_free(A);
    sm_row_free(row);
}

// The empty set is contained in every set but intersects none, itself included. Containment
// depends on the order of the arguments; intersection is tried both ways round.
TEST_F(CoveringMatrix, RowAndColumnContainmentAndIntersection)
{
    struct pair_case {
        ints a, b;
        int a_in_b, intersects;
    } cases[] = {
        {{}, {}, 1, 0},
        {{}, {1, 2}, 1, 0},
        {{3}, {}, 0, 0},
        {{1, 2}, {1, 2}, 1, 1},
        {{2}, {1, 2, 3}, 1, 1},
        {{1, 3}, {1, 2, 3}, 1, 1},
        {{1, 4}, {1, 2, 3}, 0, 1},
        {{0, 1}, {1, 2}, 0, 1},
        {{4}, {1, 2, 3}, 0, 0},
        {{1, 2, 3}, {2}, 0, 1},
        {{5, 9}, {1, 6, 8}, 0, 0},
        {{65536}, {0, 65536}, 1, 1},
        {{0}, {65536}, 0, 0},
    };
    for (const pair_case &t : cases) {
        sparse_row *a = row_of(t.a), *b = row_of(t.b);
        EXPECT_EQ(sm_row_contains(a, b), t.a_in_b)
            << ::testing::PrintToString(t.a) << " in " << ::testing::PrintToString(t.b);
        EXPECT_EQ(sm_row_intersects(a, b), t.intersects);
        EXPECT_EQ(sm_row_intersects(b, a), t.intersects);
        sm_row_free(a);
        sm_row_free(b);

        /* The same sets as the rows of two columns of a matrix (column 1
           and 2), each padded with row 999 held by a third column so that
           an empty set still leaves the matrix valid. */
        if (t.a.empty() || t.b.empty())
            continue;
        // A matrix has no column without elements, so pairs with an empty set stop above. For {1,
        // 4} and {1, 2, 3}, row 1 holds both columns and row 4 only column 1, so column 1 is not
        // contained in column 2.
        sparse_matrix *A = sm_alloc();
        for (int r : t.a)
            sm_insert(A, r, 1);
        for (int r : t.b)
            sm_insert(A, r, 2);
        EXPECT_EQ(sm_col_contains(sm_get_col(A, 1), sm_get_col(A, 2)), t.a_in_b);
        sm_free(A);
    }
}

// These two calls take an element out of one list and release it, leaving the crossing list to the
// caller. The test mends that other list by hand each time before the matrix is checked.
TEST_F(CoveringMatrix, RemoveElementUnlinksOneDirectionOnly)
{
    sparse_matrix *A = build({{0, {1, 2, 3}}, {1, {2}}});
    sparse_row *r0 = sm_get_row(A, 0);
    sparse_col *c2 = sm_get_col(A, 2);
    sparse_element *e = r0->first->next_in_row; /* (0, 2) */
    sm_col_remove_element(c2, e);
    EXPECT_EQ(c2->count, 1);
    EXPECT_EQ(c2->first->row, 1);
    EXPECT_EQ(c2->first, c2->last);
    /* The row still lists the released element: unlink it by hand so the
       matrix can be released. */
    r0->first->next_in_row = r0->last;
    // The forward link alone is not enough: the back link and the count, 3 down to 2, must agree
    // before sm_check passes.
    r0->last->prev_in_row = r0->first;
    r0->count--;
    EXPECT_EQ(sm_check(A), nullptr);

    sparse_element *f = r0->last; /* (0, 3) */
    sparse_col *c3 = sm_get_col(A, 3);
    sm_row_remove_element(r0, f);
    EXPECT_EQ(columns_of(r0), ints{1});
    EXPECT_EQ(r0->last, r0->first);
    // Column 3 still points at the released element. It is emptied by hand first, so that
    // sm_delcol finds no element to visit and only removes the column itself.
    c3->first = c3->last = 0;
    c3->count = 0;
    sm_delcol(A, 3);
    EXPECT_EQ(sm_check(A), nullptr);
    EXPECT_EQ(contents(A), (matrix_spec{{0, {1}}, {1, {2}}}));
    sm_free(A);
}

/* While a solve is under way released blocks are kept for reuse; after the
   host has released every block wholesale, sm_forget must drop them, and
   the package must then work normally. */
TEST_F(CoveringMatrix, ForgetDropsRecycledBlocksAfterAWholesaleRelease)
{
    // The wholesale release below frees every block in the process, so none may belong to anyone
    // else at this point.
    ASSERT_EQ(blocks_before, 0) << "needs a process with no live blocks";
    sm_pool_enter();
    sparse_matrix *A = build({{0, {1, 2}}, {1, {2, 3}}});
    sm_free(A);
    EXPECT_GT(vel_alloc_count(), 0) << "released blocks are kept while a solve runs";
    vel_alloc_release_all();
    // Must come after the release and before the next build: the kept blocks are gone by now, and
    // building from them would use freed memory.
    sm_forget();
    A = build({{0, {1, 2}}, {1, {2, 3}}});
    EXPECT_EQ(sm_check(A), nullptr);
    sm_free(A);
    // sm_pool_enter was called with no matching end, so a count of 0 shows that sm_forget also
    // switched the keeping of blocks off.
    EXPECT_EQ(vel_alloc_count(), 0) << "after forget, releases go to the host again";

    // The ordinary way out, for contrast: the kept blocks are still live here, and sm_cleanup has
    // to release them instead of dropping them.
    sm_pool_enter();
    A = build({{0, {1}}});
    sm_free(A);
    sm_cleanup();
    EXPECT_EQ(vel_alloc_count(), 0) << "cleanup gives recycled blocks back";
}

} // namespace
