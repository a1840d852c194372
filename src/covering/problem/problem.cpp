/*
 * problem.cpp -- the exact search's form of a covering problem: flat row
 * and column lists built once from a sparse matrix, and the state of a
 * search node with its trail.
 *
 * A column is free, taken or excluded.  Per row the node counts the taken
 * columns that cover it (row_hits) and the columns not excluded
 * (row_open).  Taking a column covers its rows; excluding one can leave an
 * uncovered row with a single open column, which must then be taken (such
 * rows are queued and cp_propagate takes them), or with none, which ends
 * the node.  Every fixing goes on the trail and cp_undo reverses them in
 * the opposite order, so counts come back exactly.
 */
#include "problem.h"

#include "../../host/host.h"

cover_problem *cp_build(const sparse_matrix *A)
{
    cover_problem *P = VEL_ALLOC(cover_problem, 1);
    int m = A->row_count, n = A->col_count, nnz = 0;
    for (const sparse_row *r = A->row_head; r; r = r->next)
        nnz += r->count;
    P->nrows = m;
    P->ncols = n;
    P->row_start = VEL_ALLOC(int, m + 1);
    P->row_cols = VEL_ALLOC(int, nnz + 1);
    P->col_start = VEL_ALLOC(int, n + 1);
    P->col_rows = VEL_ALLOC(int, nnz + 1);
    P->col_number = VEL_ALLOC(int, n + 1);

    /* Local numbers: columns in ascending order of their own numbers. */
    int *local = VEL_ALLOC(int, A->col_table_size + 1);
    int j = 0;
    for (const sparse_col *c = A->col_head; c; c = c->next) {
        local[c->number] = j;
        P->col_number[j] = c->number;
        P->col_start[j + 1] = P->col_start[j] + c->count;
        j++;
    }
    int *fill = VEL_ALLOC(int, n + 1);
    int i = 0, k = 0;
    for (const sparse_row *r = A->row_head; r; r = r->next, i++) {
        P->row_start[i] = k;
        for (const sparse_element *e = r->first; e; e = e->next_in_row) {
            int lc = local[e->col];
            P->row_cols[k++] = lc;
            P->col_rows[P->col_start[lc] + fill[lc]++] = i;
        }
    }
    P->row_start[m] = k;
    vel_free(fill);
    vel_free(local);

    P->col_state = VEL_ALLOC(signed char, n + 1);
    P->row_hits = VEL_ALLOC(int, m + 1);
    P->row_open = VEL_ALLOC(int, m + 1);
    for (i = 0; i < m; i++)
        P->row_open[i] = P->row_start[i + 1] - P->row_start[i];
    P->uncovered = m;
    P->trail = VEL_ALLOC(int, n + 1);
    P->units = VEL_ALLOC(int, 2 * m + 2); /* a row is queued at most twice */
    P->u = VEL_ALLOC(double, m + 1);
    P->best_u = VEL_ALLOC(double, m + 1);
    P->reduced = VEL_ALLOC(double, n + 1);
    P->direction = VEL_ALLOC(double, m + 1);
    P->best = VEL_ALLOC(char, n + 1);
    P->best_cost = n + 1;
    P->row_scratch = VEL_ALLOC(int, m + 1);
    P->col_scratch = VEL_ALLOC(int, n + 1);
    P->col_weight = VEL_ALLOC(double, n + 1);
    P->open_rows = VEL_ALLOC(int, m + 1);
    P->free_cols = VEL_ALLOC(int, n + 1);
    P->negative_cols = VEL_ALLOC(int, n + 1);
    P->col_count = VEL_ALLOC(int, n + 1);
    P->row_mark = VEL_ALLOC(int, m + 1);
    return P;
}

void cp_free(cover_problem *P)
{
    vel_free(P->row_start);
    vel_free(P->row_cols);
    vel_free(P->col_start);
    vel_free(P->col_rows);
    vel_free(P->col_number);
    vel_free(P->col_state);
    vel_free(P->row_hits);
    vel_free(P->row_open);
    vel_free(P->trail);
    vel_free(P->units);
    vel_free(P->u);
    vel_free(P->best_u);
    vel_free(P->reduced);
    vel_free(P->direction);
    vel_free(P->best);
    vel_free(P->row_scratch);
    vel_free(P->col_scratch);
    vel_free(P->col_weight);
    vel_free(P->open_rows);
    vel_free(P->free_cols);
    vel_free(P->negative_cols);
    vel_free(P->col_count);
    vel_free(P->row_mark);
    vel_free(P);
}

int cp_branching_row(const cover_problem *P)
{
    int row = -1;
    for (int i = 0; i < P->nrows; i++)
        if (P->row_hits[i] == 0 && (row < 0 || P->row_open[i] < P->row_open[row]))
            row = i;
    return row;
}

void cp_take(cover_problem *P, int j)
{
    P->col_state[j] = COL_TAKEN;
    P->taken++;
    P->trail[P->trail_len++] = j;
    for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++)
        if (P->row_hits[P->col_rows[k]]++ == 0)
            P->uncovered--;
}

void cp_exclude(cover_problem *P, int j)
{
    P->col_state[j] = COL_EXCLUDED;
    P->trail[P->trail_len++] = j;
    for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++) {
        int i = P->col_rows[k];
        if (--P->row_open[i] <= 1 && P->row_hits[i] == 0)
            P->units[P->unit_count++] = i;
    }
}

void cp_undo(cover_problem *P, int mark)
{
    P->unit_count = 0;
    while (P->trail_len > mark) {
        int j = P->trail[--P->trail_len];
        if (P->col_state[j] == COL_TAKEN) {
            P->taken--;
            for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++)
                if (--P->row_hits[P->col_rows[k]] == 0)
                    P->uncovered++;
        } else {
            for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++)
                P->row_open[P->col_rows[k]]++;
        }
        P->col_state[j] = COL_FREE;
    }
}

int cp_propagate(cover_problem *P)
{
    while (P->unit_count > 0) {
        int i = P->units[--P->unit_count];
        if (P->row_hits[i] > 0)
            continue;
        if (P->row_open[i] == 0) {
            P->unit_count = 0;
            return 0;
        }
        for (int k = P->row_start[i]; k < P->row_start[i + 1]; k++)
            if (P->col_state[P->row_cols[k]] == COL_FREE) {
                cp_take(P, P->row_cols[k]);
                break;
            }
    }
    return 1;
}

void cp_record_taken(cover_problem *P)
{
    for (int j = 0; j < P->ncols; j++)
        P->best[j] = P->col_state[j] == COL_TAKEN;
    P->best_cost = P->taken;
}

void cp_copy_incumbent(cover_problem *to, const cover_problem *from)
{
    for (int j = 0; j < from->ncols; j++)
        to->best[j] = from->best[j];
    to->best_cost = from->best_cost;
}
