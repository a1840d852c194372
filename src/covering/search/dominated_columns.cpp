/*
 * dominated_columns.cpp -- the free columns a node of the exact search
 * can do without.
 *
 * Once some columns are taken, the rows they cover no longer matter, and
 * a free column whose uncovered rows all lie in another free column's is
 * dominated: in any cover of the node it can be replaced by the other,
 * at the same size.  Excluding it keeps a minimum cover of the node and
 * shortens the rows, so more rows are left with one open column (which
 * propagation then takes) and the branching rows have fewer choices.  Of
 * columns with the same uncovered rows the lowest stays, and a column
 * with no uncovered row goes.  Every dominated column has a dominator
 * that stays (follow the chain of dominators to a column no other free
 * column contains, the lowest of its equals), so a pass may exclude the
 * columns one after the other.
 *
 * A column is compared only with the free columns of its uncovered row of
 * fewest open columns, since a dominator must lie in every one of its
 * rows; the rows of the column are marked, and a candidate dominates when
 * it holds all of them.  The pass reads each column once and each
 * candidate's rows once, and allocates nothing.
 */
#include "internal.h"

int cp_exclude_dominated(cover_problem *P)
{
    int *count = P->col_count; /* uncovered rows of each free column */
    int *mark = P->row_mark;
    for (int i = 0; i < P->nrows; i++)
        mark[i] = -1;
    for (int j = 0; j < P->ncols; j++) {
        count[j] = 0;
        if (P->col_state[j] != COL_FREE)
            continue;
        for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++)
            count[j] += P->row_hits[P->col_rows[k]] == 0;
    }
    int excluded = 0;
    for (int j = 0; j < P->ncols; j++) {
        if (P->col_state[j] != COL_FREE)
            continue;
        if (count[j] == 0) {
            cp_exclude(P, j);
            excluded++;
            continue;
        }
        int row = -1;
        for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++) {
            int i = P->col_rows[k];
            if (P->row_hits[i] > 0)
                continue;
            mark[i] = j;
            if (row < 0 || P->row_open[i] < P->row_open[row])
                row = i;
        }
        for (int q = P->row_start[row]; q < P->row_start[row + 1]; q++) {
            int d = P->row_cols[q];
            if (d == j || P->col_state[d] != COL_FREE || count[d] < count[j] ||
                (count[d] == count[j] && d > j))
                continue;
            int shared = 0;
            for (int k = P->col_start[d]; k < P->col_start[d + 1]; k++)
                shared += mark[P->col_rows[k]] == j;
            if (shared == count[j]) {
                cp_exclude(P, j);
                excluded++;
                break;
            }
        }
    }
    return excluded;
}
