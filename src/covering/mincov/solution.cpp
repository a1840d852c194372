/*
 * solution.cpp -- partial and complete covers of a covering problem.
 *
 * A cover_solution holds the chosen column numbers as a standalone row and
 * their cost.  Every column costs 1, and solution_add counts each call, so
 * the cost is the number of additions; the search only ever adds a column
 * it has just taken out of the matrix, so the two agree.
 */
#include "mincov.h"

#include "../../host/host.h"

cover_solution *solution_alloc(void)
{
    cover_solution *s = VEL_ALLOC(cover_solution, 1);
    s->columns = sm_row_alloc();
    s->cost = 0;
    return s;
}

void solution_free(cover_solution *s)
{
    sm_row_free(s->columns);
    vel_free(s);
}

cover_solution *solution_dup(const cover_solution *s)
{
    cover_solution *copy = VEL_ALLOC(cover_solution, 1);
    copy->columns = sm_row_dup(s->columns);
    copy->cost = s->cost;
    return copy;
}

void solution_add(cover_solution *s, int c)
{
    sm_row_insert(s->columns, c);
    s->cost++;
}

void solution_accept(cover_solution *s, sparse_matrix *A, int c)
{
    solution_add(s, c);
    sparse_col *col = sm_get_col(A, c);
    if (!col)
        return;
    /* Deleting the rows of c, one after the other, takes column c away with
       the last of them; the successor is read first. */
    sparse_element *e = col->first;
    while (e) {
        sparse_element *next = e->next_in_col;
        sm_delrow(A, e->row);
        e = next;
    }
}

void solution_reject(cover_solution *s, sparse_matrix *A, int c)
{
    (void)s;
    sm_delcol(A, c);
}

cover_solution *solution_choose_best(cover_solution *a, cover_solution *b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    if (b->cost < a->cost) {
        solution_free(a);
        return b;
    }
    solution_free(b);
    return a;
}
