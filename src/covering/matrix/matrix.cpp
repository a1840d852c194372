/*
 * matrix.cpp -- the sparse matrix: creation, insertion, deletion, copy.
 *
 * Headers are reached through a table per direction indexed by number; a
 * table grows to the larger of twice its size and the number needed plus
 * one, and never shrinks.  The lists of rows and of columns are kept in
 * ascending order by sorted insertion that tests the tail first, so a
 * matrix built in ascending order (the table builders, sm_dup) never walks.
 *
 * Headers are linked by a walk back from the tail, elements by a walk from
 * the front after testing the tail; both orders give the same lists.
 *
 * Deleting a line releases its elements and then every line that has lost
 * its last element, so no empty row or column ever stays behind.
 */
#include "internal.h"

#include "../../host/host.h"

sparse_matrix *sm_alloc(void)
{
    return VEL_ALLOC(sparse_matrix, 1);
}

void sm_free(sparse_matrix *A)
{
    sparse_row *row = A->row_head;
    while (row) {
        sparse_row *next = row->next;
        sm_row_free(row);
        row = next;
    }
    sparse_col *col = A->col_head;
    while (col) {
        sparse_col *next = col->next;
        col->first = col->last = 0; /* its elements went with the rows */
        sm_col_free(col);
        col = next;
    }
    vel_free(A->row_table);
    vel_free(A->col_table);
    vel_free(A);
}

/* Give *table room for slot n at least (and null the new slots). */
template <typename Line> static void grow_table(Line ***table, int *size, int n)
{
    int new_size = 2 * *size > n + 1 ? 2 * *size : n + 1;
    *table = VEL_REALLOC(Line *, *table, new_size);
    for (int i = *size; i < new_size; i++)
        (*table)[i] = 0;
    *size = new_size;
}

/* Link a new header into an ascending list of headers by number.  The
   tail is tested first and the walk runs back from it: headers arrive in
   ascending or nearly ascending order (copies, the intersection matrix of
   the independent-set bound), so the walk is short. */
template <typename Line> static void link_header(Line **head, Line **tail, int *count, Line *item)
{
    Line *after = *tail; /* the new header goes just after this one */
    while (after && after->number > item->number)
        after = after->prev;
    item->prev = after;
    item->next = after ? after->next : *head;
    if (item->next)
        item->next->prev = item;
    else
        *tail = item;
    if (after)
        after->next = item;
    else
        *head = item;
    (*count)++;
}

template <typename Line> static void unlink_header(Line **head, Line **tail, int *count, Line *item)
{
    if (item->prev)
        item->prev->next = item->next;
    else
        *head = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else
        *tail = item->prev;
    (*count)--;
}

static sparse_row *row_of(sparse_matrix *A, int r)
{
    if (r >= A->row_table_size)
        grow_table(&A->row_table, &A->row_table_size, r);
    sparse_row *row = A->row_table[r];
    if (!row) {
        row = sm_row_header_new();
        row->number = r;
        A->row_table[r] = row;
        link_header(&A->row_head, &A->row_tail, &A->row_count, row);
    }
    return row;
}

static sparse_col *col_of(sparse_matrix *A, int c)
{
    if (c >= A->col_table_size)
        grow_table(&A->col_table, &A->col_table_size, c);
    sparse_col *col = A->col_table[c];
    if (!col) {
        col = sm_col_header_new();
        col->number = c;
        A->col_table[c] = col;
        link_header(&A->col_head, &A->col_tail, &A->col_count, col);
    }
    return col;
}

sparse_element *sm_insert(sparse_matrix *A, int r, int c)
{
    sparse_row *row = row_of(A, r);
    sparse_col *col = col_of(A, c);
    int added;
    sparse_element *e = sm_row_find_or_add(row, r, c, &added);
    if (added)
        sm_col_link(col, e);
    return e;
}

sparse_matrix *sm_dup(const sparse_matrix *A)
{
    sparse_matrix *B = sm_alloc();
    if (!A->row_head)
        return B;
    grow_table(&B->row_table, &B->row_table_size, A->row_tail->number);
    grow_table(&B->col_table, &B->col_table_size, A->col_tail->number);
    /* Both header lists in order first, then every element appended at the
       end of its row and of its column: linear in the size of A. */
    for (const sparse_col *c = A->col_head; c; c = c->next)
        col_of(B, c->number);
    for (const sparse_row *r = A->row_head; r; r = r->next) {
        sparse_row *row = row_of(B, r->number);
        for (const sparse_element *e = r->first; e; e = e->next_in_row) {
            int added;
            sparse_element *copy = sm_row_find_or_add(row, r->number, e->col, &added);
            sm_col_link(B->col_table[e->col], copy);
        }
    }
    return B;
}

void sm_delrow(sparse_matrix *A, int r)
{
    sparse_row *row = sm_get_row(A, r);
    if (!row)
        return;
    sparse_element *e = row->first;
    while (e) {
        sparse_element *next = e->next_in_row;
        sparse_col *col = A->col_table[e->col];
        sm_col_remove_element(col, e);
        if (col->count == 0)
            sm_delcol(A, col->number);
        e = next;
    }
    A->row_table[r] = 0;
    unlink_header(&A->row_head, &A->row_tail, &A->row_count, row);
    row->first = row->last = 0;
    sm_row_free(row);
}

void sm_delcol(sparse_matrix *A, int c)
{
    sparse_col *col = sm_get_col(A, c);
    if (!col)
        return;
    sparse_element *e = col->first;
    while (e) {
        sparse_element *next = e->next_in_col;
        sparse_row *row = A->row_table[e->row];
        sm_row_remove_element(row, e);
        if (row->count == 0)
            sm_delrow(A, row->number);
        e = next;
    }
    A->col_table[c] = 0;
    unlink_header(&A->col_head, &A->col_tail, &A->col_count, col);
    col->first = col->last = 0;
    sm_col_free(col);
}
