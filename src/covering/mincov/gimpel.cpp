/*
 * gimpel.cpp -- Gimpel's reduction.
 *
 * Take a row p = {c1, c2} where c1 covers only p and one other row s (the
 * secondary row).  Every cover contains c1 or c2.  Let S be the columns of
 * s other than c1.  Merge S into every other row of c2, then delete c1, c2,
 * p and s.  A cover X of the reduced problem extends to a cover of the
 * original at exactly one more column: if X uses a column of S, s is
 * covered already and c2 completes it; otherwise the merged rows are
 * covered by their own columns and c1 completes it.  Conversely an optimal
 * cover of the original gives one of the reduced problem one column
 * cheaper, so the reduced optimum plus one is the optimum: both bounds drop
 * by one for the reduced search.  The argument needs all columns to cost
 * the same, which they do here.
 *
 * The first qualifying row in ascending order is taken, c1 being p's first
 * column when that one has two rows, else its last.
 */
#include "mincov.h"

int gimpel_reduce(sparse_matrix *A, cover_solution *select, int lower_bound, int bound,
                  int heuristic, cover_solution **best)
{
    const sparse_row *primary = 0;
    const sparse_col *c1 = 0, *c2 = 0;
    for (const sparse_row *p = A->row_head; p && !primary; p = p->next) {
        if (p->count != 2)
            continue;
        const sparse_col *a = A->col_table[p->first->col];
        const sparse_col *b = A->col_table[p->last->col];
        if (a->count == 2) {
            c1 = a;
            c2 = b;
            primary = p;
        } else if (b->count == 2) {
            c1 = b;
            c2 = a;
            primary = p;
        }
    }
    if (!primary)
        return 0;

    int primary_number = primary->number;
    int secondary_number = c1->first->row == primary_number ? c1->last->row : c1->first->row;
    int c1_number = c1->number, c2_number = c2->number;

    sparse_row *S = sm_row_dup(A->row_table[secondary_number]);
    sm_row_remove(S, c1_number);

    /* Inserting into other columns leaves the list of c2 as it is. */
    for (const sparse_element *e = c2->first; e; e = e->next_in_col) {
        if (e->row == primary_number)
            continue;
        for (const sparse_element *s = S->first; s; s = s->next_in_row)
            sm_insert(A, e->row, s->col);
    }

    sm_delcol(A, c1_number);
    sm_delcol(A, c2_number);
    sm_delrow(A, primary_number);
    sm_delrow(A, secondary_number);

    *best = sm_mincov(A, select, lower_bound - 1, bound - 1, heuristic);
    if (*best) {
        if (sm_row_intersects(S, (*best)->columns))
            solution_add(*best, c2_number);
        else
            solution_add(*best, c1_number);
    }
    sm_row_free(S);
    return 1;
}
