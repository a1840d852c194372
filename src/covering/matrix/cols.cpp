/*
 * cols.cpp -- column headers.
 *
 * A column's elements form a doubly linked list in ascending row order,
 * through the elements' column links.  Columns exist only inside a matrix;
 * their elements are created by sm_insert, which links each one into its
 * row and then into its column.
 */
#include "internal.h"

sparse_col *sm_col_alloc(void)
{
    return sm_col_header_new();
}

void sm_col_free(sparse_col *col)
{
    sparse_element *e = col->first;
    while (e) {
        sparse_element *next = e->next_in_col;
        sm_element_release(e);
        e = next;
    }
    sm_col_header_release(col);
}

void sm_col_link(sparse_col *col, sparse_element *e)
{
    int r = e->row;
    sparse_element *before = 0;
    if (col->last && r < col->last->row) {
        before = col->first;
        while (before->row < r)
            before = before->next_in_col;
    }
    if (before) {
        e->next_in_col = before;
        e->prev_in_col = before->prev_in_col;
        if (before->prev_in_col)
            before->prev_in_col->next_in_col = e;
        else
            col->first = e;
        before->prev_in_col = e;
    } else {
        e->prev_in_col = col->last;
        e->next_in_col = 0;
        if (col->last)
            col->last->next_in_col = e;
        else
            col->first = e;
        col->last = e;
    }
    col->count++;
}

int sm_col_contains(const sparse_col *a, const sparse_col *b)
{
    const sparse_element *p = a->first, *q = b->first;
    while (p && q) {
        if (p->row == q->row) {
            p = p->next_in_col;
            q = q->next_in_col;
        } else if (q->row < p->row) {
            q = q->next_in_col;
        } else {
            return 0;
        }
    }
    return p == 0;
}

void sm_col_remove_element(sparse_col *col, sparse_element *e)
{
    if (e->prev_in_col)
        e->prev_in_col->next_in_col = e->next_in_col;
    else
        col->first = e->next_in_col;
    if (e->next_in_col)
        e->next_in_col->prev_in_col = e->prev_in_col;
    else
        col->last = e->prev_in_col;
    col->count--;
    sm_element_release(e);
}
