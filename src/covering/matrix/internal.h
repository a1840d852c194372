/*
 * internal.h -- what the files of the sparse matrix (matrix.h) share
 * among themselves and nobody else uses: the recycling of headers and elements,
 * and the sorted linking of an element into a row or a column.
 */
#ifndef VELMIN_COVERING_MATRIX_INTERNAL_H
#define VELMIN_COVERING_MATRIX_INTERNAL_H

#include "matrix.h"

/* ---- recycling (pool.cpp) --------------------------------------------- */

/* New headers and elements come off the free lists of sm_pool_enter's
   bracket when they hold any, and released ones go back onto them. */
sparse_element *sm_element_new(void);
void sm_element_release(sparse_element *e);
sparse_row *sm_row_header_new(void);
void sm_row_header_release(sparse_row *row);
sparse_col *sm_col_header_new(void);
void sm_col_header_release(sparse_col *col);

/* ---- linking (rows.cpp, cols.cpp) ------------------------------------- */

/* The element of column c in row, or a new element (row number r, column
   c) linked into the row at its ascending place when there is none; *added
   tells which.  The end of the row is tested first, so ascending building
   takes constant time per element. */
sparse_element *sm_row_find_or_add(sparse_row *row, int r, int c, int *added);

/* Link e, known to be absent from col, into col at its ascending place by
   row number; the end is tested first. */
void sm_col_link(sparse_col *col, sparse_element *e);

#endif
