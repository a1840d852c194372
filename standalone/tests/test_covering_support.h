/*
 * test_covering_support.h -- shared pieces of the covering tests.
 *
 * Matrices are written in the tests as lists of rows, each a row number
 * with its column numbers, and read back the same way, so that expected
 * outcomes can be stated as plain tables.  CoveringTest checks that a test
 * leaves no allocation behind, after sm_cleanup.  The brute-force reference
 * enumerates every subset of columns; it is used only on matrices of at
 * most a dozen columns.
 */
#ifndef VELMIN_TEST_COVERING_SUPPORT_H
#define VELMIN_TEST_COVERING_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "../../src/covering/matrix/matrix.h"
#include "../../src/covering/mincov/mincov.h"
#include "../../src/host/host.h"

namespace covering_test
{

typedef std::vector<int> ints;
/* One row of a matrix as the tests write it: its number and its columns. */
typedef std::pair<int, ints> row_spec;
typedef std::vector<row_spec> matrix_spec;

class CoveringTest : public ::testing::Test
{
  protected:
    long blocks_before = 0;
    void SetUp() override { blocks_before = vel_alloc_count(); }
    void TearDown() override
    {
        sm_cleanup();
        EXPECT_EQ(vel_alloc_count(), blocks_before) << "allocation left behind";
    }
};

inline sparse_matrix *build(const matrix_spec &rows)
{
    sparse_matrix *A = sm_alloc();
    for (const row_spec &r : rows)
        for (int c : r.second)
            sm_insert(A, r.first, c);
    return A;
}

/* Rows numbered 0, 1, 2, ... in the order given. */
inline sparse_matrix *build_rows(const std::vector<ints> &rows)
{
    matrix_spec layout;
    for (size_t i = 0; i < rows.size(); i++)
        layout.push_back(row_spec((int)i, rows[i]));
    return build(layout);
}

inline matrix_spec contents(const sparse_matrix *A)
{
    matrix_spec out;
    for (const sparse_row *r = A->row_head; r; r = r->next) {
        ints cols;
        for (const sparse_element *e = r->first; e; e = e->next_in_row)
            cols.push_back(e->col);
        out.push_back(row_spec(r->number, cols));
    }
    return out;
}

inline ints columns_of(const sparse_row *row)
{
    ints out;
    for (const sparse_element *e = row->first; e; e = e->next_in_row)
        out.push_back(e->col);
    return out;
}

inline ints col_numbers(const sparse_matrix *A)
{
    ints out;
    for (const sparse_col *c = A->col_head; c; c = c->next)
        out.push_back(c->number);
    return out;
}

inline sparse_row *row_of(const ints &cols)
{
    sparse_row *row = sm_row_alloc();
    for (int c : cols)
        sm_row_insert(row, c);
    return row;
}

inline bool covers(const matrix_spec &rows, const ints &cols)
{
    for (const row_spec &r : rows) {
        bool hit = false;
        for (int c : r.second)
            for (int d : cols)
                hit = hit || c == d;
        if (!hit)
            return false;
    }
    return true;
}

/* The size of a minimum cover of rows given as bit masks over ncols
   columns, by enumeration of all column subsets. */
inline int brute_force_minimum(const std::vector<uint32_t> &rows, int ncols)
{
    int best = ncols + 1;
    for (uint32_t subset = 0; subset < (1u << ncols); subset++) {
        int size = __builtin_popcount(subset);
        if (size >= best)
            continue;
        bool ok = true;
        for (uint32_t r : rows)
            ok = ok && (r & subset) != 0;
        if (ok)
            best = size;
    }
    return best;
}

/* Minimum number of columns covering every row (bit masks over at most 32
   columns) that contains every column of taken and none of excluded;
   limit + 1 when there is none of at most limit.  Branches on the columns
   of the first uncovered row: a plain enumeration, independent of the
   solver. */
inline int restricted_minimum(const std::vector<uint32_t> &rows, uint32_t taken, uint32_t excluded,
                       int limit)
{
    const uint32_t *open = 0;
    for (const uint32_t &r : rows)
        if ((r & taken) == 0) {
            open = &r;
            break;
        }
    int size = __builtin_popcount(taken);
    if (!open)
        return size <= limit ? size : limit + 1;
    if (size >= limit)
        return limit + 1;
    int best = limit + 1;
    uint32_t choices = *open & ~excluded;
    for (int c = 0; c < 32; c++) {
        if (!(choices >> c & 1u))
            continue;
        int got = restricted_minimum(rows, taken | 1u << c, excluded, best - 1);
        best = std::min(best, got);
        excluded |= 1u << c; /* later choices need not take c */
    }
    return best;
}

/* A small deterministic generator (xorshift64*). */
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 2654435761u + 88172645463325252ull) {}
    uint32_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return (uint32_t)((state * 2685821657736338717ull) >> 32);
    }
    int below(int n) { return (int)(next() % (uint32_t)n); }
};

/* nrows random rows of three or four columns out of cols: tables whose
   searches stay open for a while. */
inline sparse_matrix *short_rows_table(int cols, int nrows, uint64_t seed)
{
    Rng rng(seed);
    std::vector<ints> rows;
    for (int r = 0; r < nrows; r++) {
        ints row;
        int k = 3 + rng.below(2);
        while ((int)row.size() < k) {
            int c = rng.below(cols);
            if (std::find(row.begin(), row.end(), c) == row.end())
                row.push_back(c);
        }
        std::sort(row.begin(), row.end());
        rows.push_back(row);
    }
    return build_rows(rows);
}

} // namespace covering_test

#endif
