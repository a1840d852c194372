/*
 * partition.cpp -- splitting a covering problem into independent blocks.
 *
 * Rows and columns are the nodes of a graph whose edges are the elements;
 * a covering problem whose graph falls apart is solved block by block.
 * The search starts at the first row and marks every row and column it
 * reaches; it stops as soon as all rows or all columns are marked (no row
 * is empty, so reaching every column means reaching every row), which
 * costs a connected matrix no copying.  Otherwise the marked rows form the
 * block L of the first row and the others go to R, which may hold several
 * blocks for later calls to split.
 *
 * The reached set does not depend on the order of the visit, so the visit
 * keeps its frontier of rows on an explicit stack rather than recursing:
 * its depth would otherwise grow with the number of columns.
 */
#include "mincov.h"

#include "../../host/host.h"

/* Mark what is reachable from A's first row; 1 when that is all of A. */
static int reach_from_first_row(sparse_matrix *A)
{
    sparse_row **stack = VEL_ALLOC(sparse_row *, A->row_count);
    int depth = 0, rows_seen = 0, cols_seen = 0, connected = 0;
    A->row_head->mark = 1;
    stack[depth++] = A->row_head;
    if (++rows_seen == A->row_count)
        connected = 1;
    while (depth > 0 && !connected) {
        sparse_row *row = stack[--depth];
        for (const sparse_element *e = row->first; e && !connected; e = e->next_in_row) {
            sparse_col *col = A->col_table[e->col];
            if (col->mark)
                continue;
            col->mark = 1;
            if (++cols_seen == A->col_count) {
                connected = 1;
                break;
            }
            for (const sparse_element *f = col->first; f; f = f->next_in_col) {
                sparse_row *next = A->row_table[f->row];
                if (next->mark)
                    continue;
                next->mark = 1;
                stack[depth++] = next;
                if (++rows_seen == A->row_count) {
                    connected = 1;
                    break;
                }
            }
        }
    }
    vel_free(stack);
    return connected;
}

int sm_block_partition(sparse_matrix *A, sparse_matrix **L, sparse_matrix **R)
{
    if (A->row_count == 0)
        return 0;
    for (sparse_row *row = A->row_head; row; row = row->next)
        row->mark = 0;
    for (sparse_col *col = A->col_head; col; col = col->next)
        col->mark = 0;
    if (reach_from_first_row(A))
        return 0;

    *L = sm_alloc();
    *R = sm_alloc();
    for (const sparse_row *row = A->row_head; row; row = row->next) {
        sparse_matrix *block = row->mark ? *L : *R;
        for (const sparse_element *e = row->first; e; e = e->next_in_row)
            sm_insert(block, row->number, e->col);
    }
    return 1;
}
