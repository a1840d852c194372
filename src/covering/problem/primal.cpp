/*
 * primal.cpp -- covers for the exact search to beat: a greedy guided by
 * the Lagrangian multipliers, and a local pass over its result.
 *
 * The greedy keeps the node's taken columns and adds, one at a time, the
 * free column of smallest score.  Over the rows still uncovered, a column
 * has a reduced cost g (1 minus their multipliers) and a number of rows
 * n; its score is g / n when g > 0 (the cost of a row it covers) and g * n
 * otherwise (a column the relaxation wants, the more rows the better).
 * With all multipliers 0 the rule is the plain largest-coverage greedy.
 * The sums are kept per column and lowered as rows get covered, so each
 * step is a scan of the columns.  Ties go to the lowest column.
 *
 * The local pass then drops every column whose rows are all covered twice
 * or more (in ascending order), and tries, for every pair of added
 * columns, a single column that covers all the rows that only the pair
 * covers; such a swap saves one column.  Pairs are tried while the pass
 * finds swaps and its work stays within a few times the matrix size per
 * round, and only on covers at most two columns above the incumbent.
 */
#include "problem.h"

#include "../../host/host.h"

/* Add columns to chosen (hits: per row, chosen columns covering it) until
   every row is covered.  Returns 0 when some row cannot be covered. */
static int greedy_fill(cover_problem *P, char *chosen, int *hits)
{
    /* Per column: the multipliers of its uncovered rows (w) and their
       number (cnt).  The score of a column is its reduced cost over the
       uncovered rows per row it covers when that cost is positive, and the
       cost times the rows when it is not: the smallest score is taken. */
    double *w = P->col_weight;
    int *cnt = P->col_scratch;
    int remaining = 0;
    for (int j = 0; j < P->ncols; j++) {
        w[j] = 0;
        cnt[j] = 0;
    }
    for (int i = 0; i < P->nrows; i++) {
        if (hits[i] > 0)
            continue;
        remaining++;
        double wi = P->u[i];
        for (int k = P->row_start[i]; k < P->row_start[i + 1]; k++) {
            w[P->row_cols[k]] += wi;
            cnt[P->row_cols[k]]++;
        }
    }
    int ok = 1;
    while (remaining > 0) {
        int pick = -1;
        double best = 0;
        for (int j = 0; j < P->ncols; j++) {
            if (P->col_state[j] != COL_FREE || chosen[j] || cnt[j] == 0)
                continue;
            double g = 1.0 - w[j];
            double score = g > 0 ? g / cnt[j] : g * cnt[j];
            if (pick < 0 || score < best) {
                best = score;
                pick = j;
            }
        }
        if (pick < 0) {
            ok = 0;
            break;
        }
        chosen[pick] = 1;
        for (int k = P->col_start[pick]; k < P->col_start[pick + 1]; k++) {
            int i = P->col_rows[k];
            if (hits[i]++ > 0)
                continue;
            remaining--;
            double wi = P->u[i];
            for (int q = P->row_start[i]; q < P->row_start[i + 1]; q++) {
                w[P->row_cols[q]] -= wi;
                cnt[P->row_cols[q]]--;
            }
        }
    }
    for (int j = 0; j < P->ncols; j++)
        cnt[j] = 0;
    return ok;
}

static void drop_redundant(cover_problem *P, char *chosen, int *hits)
{
    for (int j = 0; j < P->ncols; j++) {
        if (!chosen[j] || P->col_state[j] == COL_TAKEN)
            continue;
        int needed = 0;
        for (int k = P->col_start[j]; k < P->col_start[j + 1] && !needed; k++)
            needed = hits[P->col_rows[k]] == 1;
        if (needed)
            continue;
        chosen[j] = 0;
        for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++)
            hits[P->col_rows[k]]--;
    }
}

/* One column to replace chosen columns a and b, or -1: it must cover every
   row that only a and b cover.  need holds those rows on return. */
static int swap_for(cover_problem *P, const char *chosen, const int *hits, int a, int b, int *need,
                    int *mark, long *work)
{
    int n_need = 0;
    for (int k = P->col_start[a]; k < P->col_start[a + 1]; k++)
        mark[P->col_rows[k]]++;
    for (int k = P->col_start[b]; k < P->col_start[b + 1]; k++)
        mark[P->col_rows[k]]++;
    /* A row in both columns is gathered (and its mark cleared) with a. */
    for (int pass = 0; pass < 2; pass++) {
        int j = pass ? b : a;
        for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++) {
            int i = P->col_rows[k];
            if (mark[i] > 0 && hits[i] == mark[i])
                need[n_need++] = i;
            mark[i] = 0;
        }
    }
    *work += (P->col_start[a + 1] - P->col_start[a]) + (P->col_start[b + 1] - P->col_start[b]);
    if (n_need == 0)
        return -1; /* both redundant: drop_redundant has removed such pairs */
    int first = need[0];
    for (int k = P->row_start[first]; k < P->row_start[first + 1]; k++) {
        int c = P->row_cols[k];
        if (chosen[c] || P->col_state[c] != COL_FREE)
            continue;
        /* c covers need[0]; does it cover the others? */
        int all = 1;
        for (int q = 1; q < n_need && all; q++) {
            int found = 0;
            for (int r = P->col_start[c]; r < P->col_start[c + 1] && !found; r++)
                found = P->col_rows[r] == need[q];
            all = found;
        }
        *work += (long)n_need * (P->col_start[c + 1] - P->col_start[c]);
        if (all)
            return c;
    }
    return -1;
}

static void swap_pass(cover_problem *P, char *chosen, int *hits)
{
    int *need = VEL_ALLOC(int, P->nrows + 1);
    int *mark = VEL_ALLOC(int, P->nrows + 1);
    long budget = 4L * (P->col_start[P->ncols] + P->ncols + P->nrows);
    int swapped = 1;
    while (swapped) {
        swapped = 0;
        long work = 0;
        for (int a = 0; a < P->ncols && work < budget; a++) {
            if (!chosen[a] || P->col_state[a] != COL_FREE)
                continue;
            for (int b = a + 1; b < P->ncols && work < budget; b++) {
                if (!chosen[b] || P->col_state[b] != COL_FREE)
                    continue;
                int c = swap_for(P, chosen, hits, a, b, need, mark, &work);
                if (c < 0)
                    continue;
                chosen[a] = chosen[b] = 0;
                for (int k = P->col_start[a]; k < P->col_start[a + 1]; k++)
                    hits[P->col_rows[k]]--;
                for (int k = P->col_start[b]; k < P->col_start[b + 1]; k++)
                    hits[P->col_rows[k]]--;
                chosen[c] = 1;
                for (int k = P->col_start[c]; k < P->col_start[c + 1]; k++)
                    hits[P->col_rows[k]]++;
                swapped = 1;
                break;
            }
        }
        if (swapped)
            drop_redundant(P, chosen, hits);
    }
    vel_free(mark);
    vel_free(need);
}

/* How far above the incumbent an irredundant cover may be and still be
   polished by swaps. */
static const int SWAP_REACH = 2;

/* Complete chosen (taken columns included) into a cover, polish it, and
   keep it when it beats the incumbent. */
static int finish(cover_problem *P, char *chosen, int *hits)
{
    int better = 0;
    if (greedy_fill(P, chosen, hits)) {
        drop_redundant(P, chosen, hits);
        int size = 0;
        for (int j = 0; j < P->ncols; j++)
            size += chosen[j];
        /* Swaps rarely save more than a column or two: a cover further from
           the incumbent is not worth their cost. */
        if (size <= P->best_cost + SWAP_REACH) {
            swap_pass(P, chosen, hits);
            size = 0;
            for (int j = 0; j < P->ncols; j++)
                size += chosen[j];
        }
        if (size < P->best_cost) {
            for (int j = 0; j < P->ncols; j++)
                P->best[j] = chosen[j];
            P->best_cost = size;
            better = 1;
        }
    }
    return better;
}

static int start_from(cover_problem *P, const char *start)
{
    char *chosen = VEL_ALLOC(char, P->ncols + 1);
    int *hits = VEL_ALLOC(int, P->nrows + 1);
    for (int j = 0; j < P->ncols; j++) {
        chosen[j] =
            P->col_state[j] == COL_TAKEN || (start && start[j] && P->col_state[j] == COL_FREE);
        if (chosen[j])
            for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++)
                hits[P->col_rows[k]]++;
    }
    int better = finish(P, chosen, hits);
    vel_free(hits);
    vel_free(chosen);
    return better;
}

int cp_greedy(cover_problem *P)
{
    return start_from(P, 0);
}

int cp_complete(cover_problem *P, const char *start)
{
    return start_from(P, start);
}
