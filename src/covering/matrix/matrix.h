/*
 * matrix.h -- a sparse 0/1 matrix for covering problems.
 *
 * Rows are the things to cover, columns the candidates; an element at
 * (r, c) says that column c covers row r.  Only the 1-entries are stored,
 * each element linked into the list of its row (ascending column numbers)
 * and the list of its column (ascending row numbers).  Row and column
 * headers are found by direct indexing of a table per direction, so
 * numbers need not be contiguous; the tables grow with the highest number
 * used and never shrink.
 *
 * Invariants, holding between operations (sm_check tests them):
 *   - a row or column header exists exactly when some element carries its
 *     number: the deleting operations drop a line with its last element;
 *   - every list is strictly ascending by number, and there is at most one
 *     element per (row, column);
 *   - count, row_count and col_count equal the lengths of their lists;
 *   - slot n of a table holds the header numbered n, or null.
 *
 * A sparse_row that belongs to no matrix (a standalone row) serves as an
 * ascending set of integers: its number is 0, and its elements use only
 * col and the row links.
 *
 * Numbers are plain 32-bit ints throughout, so tables of more than 65 536
 * rows or columns do not alias.
 *
 * Files: matrix.cpp (matrices, insertion, deletion, copy), check.cpp (the
 * invariant checkers), rows.cpp (rows and their set operations), cols.cpp
 * (column headers), pool.cpp (recycling of headers and elements during a
 * solve).  internal.h holds what these files share among themselves.
 */
#ifndef VELMIN_COVERING_MATRIX_MATRIX_H
#define VELMIN_COVERING_MATRIX_MATRIX_H

struct sparse_element {
    int row;
    int col;
    sparse_element *next_in_col;
    sparse_element *prev_in_col;
    sparse_element *next_in_row;
    sparse_element *prev_in_row;
};

struct sparse_row {
    int number;
    int count;
    int mark; /* scratch, 0 when created; used by the covering reductions */
    sparse_element *first;
    sparse_element *last;
    sparse_row *next;
    sparse_row *prev;
};

struct sparse_col {
    int number;
    int count;
    int mark; /* scratch, 0 when created; used by the block partition and the branching column */
    sparse_element *first;
    sparse_element *last;
    sparse_col *next;
    sparse_col *prev;
};

struct sparse_matrix {
    sparse_row **row_table;
    int row_table_size;
    sparse_col **col_table;
    int col_table_size;
    sparse_row *row_head;
    sparse_row *row_tail;
    int row_count;
    sparse_col *col_head;
    sparse_col *col_tail;
    int col_count;
};

/* Header of row r / column c, or null when there is none. */
inline sparse_row *sm_get_row(const sparse_matrix *A, int r)
{
    return (r >= 0 && r < A->row_table_size) ? A->row_table[r] : 0;
}
inline sparse_col *sm_get_col(const sparse_matrix *A, int c)
{
    return (c >= 0 && c < A->col_table_size) ? A->col_table[c] : 0;
}

/* ---- matrices (matrix.cpp) -------------------------------------------- */

/* An empty matrix: no tables, empty lists, counts 0. */
sparse_matrix *sm_alloc(void);
/* Release A with every header, element and both tables. */
void sm_free(sparse_matrix *A);
/* A new matrix with an element wherever A has one; the tables are presized
   to the highest numbers of A, so copying is linear.  Marks are not copied. */
sparse_matrix *sm_dup(const sparse_matrix *A);
/* Make sure element (r, c) exists and return it; r, c >= 0. */
sparse_element *sm_insert(sparse_matrix *A, int r, int c);
/* Delete row r and every column it leaves empty; numbers that are negative,
   beyond the table or without a row are ignored. */
void sm_delrow(sparse_matrix *A, int r);
/* Delete column c and every row it leaves empty; same tolerance. */
void sm_delcol(sparse_matrix *A, int c);
/* Check every invariant of A (links, order, counts, tables).  Returns null
   when A is sound, else a short description of the first fault found. */
const char *sm_check(const sparse_matrix *A);

/* ---- recycling (pool.cpp) --------------------------------------------- */

/* Between sm_pool_enter and the matching sm_pool_leave, released headers
   and elements are kept on free lists and handed out again (zero-filled)
   instead of going back to the host; the outermost leave gives them all
   back.  Outside such a bracket every release goes to the host at once. */
void sm_pool_enter(void);
void sm_pool_leave(void);
/* Called by the entry at the end of every run: releases whatever the
   package may still hold for recycling. */
void sm_cleanup(void);
/* Drop, without releasing, whatever the package holds for recycling.  For
   the unwinding path, after the host has released every block wholesale
   (sm_forget in mincov.cpp calls it with the solvers' own state). */
void sm_pool_forget(void);
/* The nesting depth of the brackets open now, and, for a step the run's
   limit cut short inside some of them, their depth put back to `depth'
   with every listed block given back to the host (the step's own blocks
   are released wholesale afterwards). */
int sm_pool_depth(void);
void sm_pool_reset(int depth);

/* ---- rows (rows.cpp) -------------------------------------------------- */

/* An empty standalone row (number 0, count 0, mark 0). */
sparse_row *sm_row_alloc(void);
/* Release the row's elements, then the header. */
void sm_row_free(sparse_row *row);
/* A new standalone row with the same column numbers; its number is 0. */
sparse_row *sm_row_dup(const sparse_row *row);
/* Sorted insertion of column c; returns the existing element when c is
   already there. */
sparse_element *sm_row_insert(sparse_row *row, int c);
/* Remove column c from the row if it is there. */
void sm_row_remove(sparse_row *row, int c);
/* 1 when every column of a also occurs in b, else 0. */
int sm_row_contains(const sparse_row *a, const sparse_row *b);
/* 1 when a and b have a column in common, else 0. */
int sm_row_intersects(const sparse_row *a, const sparse_row *b);
/* Unlink e (which must belong to row) from the row's list and release it;
   the column list is not touched. */
void sm_row_remove_element(sparse_row *row, sparse_element *e);
/* Check a row's element list (ascending columns, links, count).  Null when
   sound, else a short description of the fault. */
const char *sm_row_check(const sparse_row *row);

/* ---- columns (cols.cpp) ----------------------------------------------- */

/* An empty column header. */
sparse_col *sm_col_alloc(void);
/* Release the column's elements, then the header. */
void sm_col_free(sparse_col *col);
/* 1 when every row of column a also occurs in column b, else 0. */
int sm_col_contains(const sparse_col *a, const sparse_col *b);
/* Unlink e (which must belong to col) from the column's list and release
   it; the row list is not touched. */
void sm_col_remove_element(sparse_col *col, sparse_element *e);

#endif
