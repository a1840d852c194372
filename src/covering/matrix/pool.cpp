/*
 * pool.cpp -- recycling of matrix headers and elements during a solve.
 *
 * The covering search copies its matrix at every branch and tears the copy
 * down when the branch returns, so the same few sizes of block are released
 * and requested again and again.  While a solve runs (between sm_pool_enter
 * and sm_pool_leave, which nest) released blocks go onto a free list per
 * kind and are reused, zero-filled, before the host is asked for more.  The
 * outermost sm_pool_leave gives every listed block back to the host, so no
 * storage is kept from one solve to the next, and a block count taken
 * between solves is exact.
 *
 * If a run unwinds in the middle of a solve, the host releases every block
 * at once; sm_pool_forget then drops the lists (now dangling) without
 * touching them, and sm_cleanup at the end of a normal run finds nothing
 * to give back.  A step that the run's limit cuts short is undone by
 * releasing the blocks allocated since it began; the lists may hold older
 * blocks too, so sm_pool_reset gives every listed block back one by one
 * first.
 */
#include "internal.h"

#include <cstring>

#include "../../host/host.h"

static int pool_depth;
static sparse_element *free_elements; /* linked through next_in_row */
static sparse_row *free_rows;         /* linked through next */
static sparse_col *free_cols;         /* linked through next */

static void pool_drain(void)
{
    while (free_elements) {
        sparse_element *e = free_elements;
        free_elements = e->next_in_row;
        vel_free(e);
    }
    while (free_rows) {
        sparse_row *row = free_rows;
        free_rows = row->next;
        vel_free(row);
    }
    while (free_cols) {
        sparse_col *col = free_cols;
        free_cols = col->next;
        vel_free(col);
    }
}

void sm_pool_enter(void)
{
    pool_depth++;
}

void sm_pool_leave(void)
{
    if (pool_depth > 0 && --pool_depth == 0)
        pool_drain();
}

sparse_element *sm_element_new(void)
{
    sparse_element *e = free_elements;
    if (!e)
        return VEL_ALLOC(sparse_element, 1);
    free_elements = e->next_in_row;
    memset(e, 0, sizeof *e);
    return e;
}

void sm_element_release(sparse_element *e)
{
    if (pool_depth == 0) {
        vel_free(e);
        return;
    }
    e->next_in_row = free_elements;
    free_elements = e;
}

sparse_row *sm_row_header_new(void)
{
    sparse_row *row = free_rows;
    if (!row)
        return VEL_ALLOC(sparse_row, 1);
    free_rows = row->next;
    memset(row, 0, sizeof *row);
    return row;
}

void sm_row_header_release(sparse_row *row)
{
    if (pool_depth == 0) {
        vel_free(row);
        return;
    }
    row->next = free_rows;
    free_rows = row;
}

sparse_col *sm_col_header_new(void)
{
    sparse_col *col = free_cols;
    if (!col)
        return VEL_ALLOC(sparse_col, 1);
    free_cols = col->next;
    memset(col, 0, sizeof *col);
    return col;
}

void sm_col_header_release(sparse_col *col)
{
    if (pool_depth == 0) {
        vel_free(col);
        return;
    }
    col->next = free_cols;
    free_cols = col;
}

void sm_cleanup(void)
{
    pool_drain();
    pool_depth = 0;
}

int sm_pool_depth(void)
{
    return pool_depth;
}

void sm_pool_reset(int depth)
{
    pool_drain();
    pool_depth = depth;
}

void sm_pool_forget(void)
{
    free_elements = 0;
    free_rows = 0;
    free_cols = 0;
    pool_depth = 0;
}
