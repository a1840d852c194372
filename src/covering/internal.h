/*
 * internal.h -- what the files of the sparse package share among
 * themselves and nobody else uses: the recycling of headers and elements,
 * and the sorted linking of an element into a row or a column.
 */
#ifndef VELMIN_COVERING_INTERNAL_H
#define VELMIN_COVERING_INTERNAL_H

#include "sparse.h"

/* ---- recycling (pool.cpp) --------------------------------------------- */

/* Between sm_pool_enter and the matching sm_pool_leave, released headers
   and elements are kept on free lists and handed out again (zero-filled)
   instead of going back to the host; the outermost leave gives them all
   back.  Outside such a bracket every release goes to the host at once. */
void sm_pool_enter(void);
void sm_pool_leave(void);

sparse_element *sm_element_new(void);
void sm_element_release(sparse_element *e);
sparse_row *sm_row_header_new(void);
void sm_row_header_release(sparse_row *row);
sparse_col *sm_col_header_new(void);
void sm_col_header_release(sparse_col *col);

/* mincov.cpp: drop sm_budget_search's budget, on the unwinding path. */
void sm_budget_forget(void);

/* ---- the rerun's Lagrangian cut-off (prune.cpp) ------------------------ */

/* Between sm_prune_begin (with the root matrix) and sm_prune_end, the
   exact search cuts off every node for which sm_prune_node proves that no
   cover of its matrix costs less than target.  sm_prune_forget drops the
   state without freeing it, on the unwinding path. */
void sm_prune_begin(const sparse_matrix *A);
void sm_prune_end(void);
void sm_prune_forget(void);
int sm_prune_node(const sparse_matrix *A, int target);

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
