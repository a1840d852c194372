/*
 * row_col_dominance.cpp -- row and column dominance.
 *
 * Row dominance: a row q holding every column of another row p is covered
 * whenever p is, so q constrains nothing and goes.  Every superset of p has
 * an element in each of p's columns, so only the rows of p's shortest
 * column are tested.  Of two equal rows the lower-numbered one stays.
 *
 * Column dominance: a column c whose rows all lie in another column d can
 * be replaced by d at the same cost (every column costs 1), so c goes.
 * Only the columns of c's shortest row can contain c.  Of two equal
 * columns the higher-numbered one stays.  Deleting c never empties a row,
 * since each of its rows keeps d.
 *
 * Ties for the shortest line keep the earlier, lower-numbered one; the
 * walks run in ascending order.  These choices fix which of two equal lines
 * survives, and so which cover the solver returns.
 */
#include "mincov.h"

/* The work of comparing a line of the given length with each of the
   candidates: about twice its elements each. */
static int line_work(int candidates, int length)
{
    return work_units((long long)candidates * (2 * length + 1), WORK_ELEMENTS);
}

int sm_row_dominance(sparse_matrix *A)
{
    int before = A->row_count;
    for (sparse_row *p = A->row_head; p; p = p->next) {
        const sparse_col *least = A->col_table[p->first->col];
        for (const sparse_element *e = p->first->next_in_row; e; e = e->next_in_row) {
            const sparse_col *col = A->col_table[e->col];
            if (col->count < least->count)
                least = col;
        }
        vel_check_interrupt_work(line_work(least->count, p->count));
        /* p has an element in least, so neither p nor least goes while the
           rows of least are examined. */
        sparse_element *e = least->first;
        while (e) {
            sparse_element *next = e->next_in_col;
            sparse_row *q = A->row_table[e->row];
            if ((q->count > p->count || (q->count == p->count && q->number > p->number)) &&
                sm_row_contains(p, q))
                sm_delrow(A, q->number);
            e = next;
        }
    }
    return before - A->row_count;
}

int sm_col_dominance(sparse_matrix *A)
{
    int before = A->col_count;
    sparse_col *c = A->col_head;
    while (c) {
        sparse_col *next = c->next;
        const sparse_row *least = A->row_table[c->first->row];
        for (const sparse_element *e = c->first->next_in_col; e; e = e->next_in_col) {
            const sparse_row *row = A->row_table[e->row];
            if (row->count < least->count)
                least = row;
        }
        vel_check_interrupt_work(line_work(least->count, c->count));
        for (const sparse_element *e = least->first; e; e = e->next_in_row) {
            const sparse_col *d = A->col_table[e->col];
            if ((d->count > c->count || (d->count == c->count && d->number > c->number)) &&
                sm_col_contains(c, d)) {
                sm_delcol(A, c->number);
                break;
            }
        }
        c = next;
    }
    return before - A->col_count;
}
