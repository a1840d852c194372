/*
 * rows.cpp -- row headers and standalone rows.
 *
 * A row's elements form a doubly linked list in ascending column order.  A
 * standalone row (one that belongs to no matrix) is the covering code's
 * ascending set of integers; the set operations walk two such lists side
 * by side, so they cost the sum of the lengths.
 *
 * Insertion tests the end of the list first, then the front, and only then
 * walks: building a row in ascending order never walks.
 */
#include "internal.h"

sparse_row *sm_row_alloc(void)
{
    return sm_row_header_new();
}

void sm_row_free(sparse_row *row)
{
    sparse_element *e = row->first;
    while (e) {
        sparse_element *next = e->next_in_row;
        sm_element_release(e);
        e = next;
    }
    sm_row_header_release(row);
}

sparse_row *sm_row_dup(const sparse_row *row)
{
    sparse_row *copy = sm_row_alloc();
    for (const sparse_element *e = row->first; e; e = e->next_in_row) {
        int added;
        sm_row_find_or_add(copy, 0, e->col, &added);
    }
    return copy;
}

sparse_element *sm_row_find_or_add(sparse_row *row, int r, int c, int *added)
{
    sparse_element *before = 0; /* the new element goes just before this one */
    if (row->last && c <= row->last->col) {
        if (c == row->last->col) {
            *added = 0;
            return row->last;
        }
        if (c < row->first->col) {
            before = row->first;
        } else {
            before = row->first;
            while (before->col < c)
                before = before->next_in_row;
            if (before->col == c) {
                *added = 0;
                return before;
            }
        }
    }
    sparse_element *e = sm_element_new();
    e->row = r;
    e->col = c;
    if (before) {
        e->next_in_row = before;
        e->prev_in_row = before->prev_in_row;
        if (before->prev_in_row)
            before->prev_in_row->next_in_row = e;
        else
            row->first = e;
        before->prev_in_row = e;
    } else {
        e->prev_in_row = row->last;
        if (row->last)
            row->last->next_in_row = e;
        else
            row->first = e;
        row->last = e;
    }
    row->count++;
    *added = 1;
    return e;
}

sparse_element *sm_row_insert(sparse_row *row, int c)
{
    int added;
    return sm_row_find_or_add(row, 0, c, &added);
}

void sm_row_remove(sparse_row *row, int c)
{
    for (sparse_element *e = row->first; e && e->col <= c; e = e->next_in_row)
        if (e->col == c) {
            sm_row_remove_element(row, e);
            return;
        }
}

int sm_row_contains(const sparse_row *a, const sparse_row *b)
{
    const sparse_element *p = a->first, *q = b->first;
    while (p && q) {
        if (p->col == q->col) {
            p = p->next_in_row;
            q = q->next_in_row;
        } else if (q->col < p->col) {
            q = q->next_in_row;
        } else {
            return 0;
        }
    }
    return p == 0;
}

int sm_row_intersects(const sparse_row *a, const sparse_row *b)
{
    const sparse_element *p = a->first, *q = b->first;
    while (p && q) {
        if (p->col == q->col)
            return 1;
        if (p->col < q->col)
            p = p->next_in_row;
        else
            q = q->next_in_row;
    }
    return 0;
}

void sm_row_remove_element(sparse_row *row, sparse_element *e)
{
    if (e->prev_in_row)
        e->prev_in_row->next_in_row = e->next_in_row;
    else
        row->first = e->next_in_row;
    if (e->next_in_row)
        e->next_in_row->prev_in_row = e->prev_in_row;
    else
        row->last = e->prev_in_row;
    row->count--;
    sm_element_release(e);
}
