/*
 * bound.cpp -- lower bounds on the covers of a search node, and the
 * columns they fix.
 *
 * Two bounds.  The cheap one counts pairwise disjoint uncovered rows,
 * taking the rows with few open columns first: each needs a column of its
 * own.  The strong one is the Lagrangian relaxation of the covering
 * problem: with a multiplier u_i >= 0 for every uncovered row, the reduced
 * cost of a free column is 1 minus the multipliers of its uncovered rows,
 * and
 *     L(u) = taken + sum of u_i + sum of the negative reduced costs
 * is at most the size of every cover of the node, whatever u is (each
 * cover pays at least its reduced costs plus the multipliers, since it
 * covers every row at least once).  Its maximum over u is the value of the
 * linear relaxation; subgradient optimisation climbs towards it along a
 * deflected direction d = g + 0.9 d' (g the subgradient, d' the last
 * direction, projected so that no multiplier at 0 is pushed below it),
 * with the step (target - L) / |d|^2 scaled by a factor that halves,
 * going back to the best multipliers, when the bound has not improved for
 * 30 steps.
 * Because any u gives a valid bound, the arithmetic can only lose
 * strength, never soundness; the ceiling allows 1e-6 for rounding.
 *
 * Reduced-cost fixing reads the same relaxation: taking a free column of
 * reduced cost r >= 0 raises the bound by r, excluding one of r < 0 raises
 * it by -r.  When that reaches the incumbent's size, no strictly smaller
 * cover of the node takes (or leaves out) the column.
 */
#include "problem.h"

#include <cmath>

#include "../../host/host.h"

/* The share of the last direction in the next (a deflected subgradient):
   it damps the zigzag of plain subgradient steps and brings the bound
   closer to the relaxation's value. */
static const double DEFLECTION = 0.9;

/* Component x of a direction at a row of multiplier u, without the part
   that would push a multiplier at 0 below 0. */
static inline double projected(double x, double u)
{
    return ((x < 0) & (u <= 0)) ? 0.0 : x;
}

/* The listed free columns of negative reduced cost, into neg, in order,
   and the sum of their reduced costs into *sum; returns their number.
   Branch-free: the signs are close to random. */
static inline int negative_columns(const cover_problem *P, const int *cols, int nc, int *neg,
                                   double *sum)
{
    int count = 0;
    double negative = 0;
    for (int q = 0; q < nc; q++) {
        double r = P->reduced[cols[q]];
        neg[count] = cols[q];
        count += r < 0;
        negative += r < 0 ? r : 0.0;
    }
    *sum = negative;
    return count;
}

int cp_ceil_bound(double L)
{
    return (int)std::ceil(L - 1e-6);
}

int cp_disjoint_rows(cover_problem *P)
{
    int *used = P->col_scratch;
    int count = 0;
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < P->nrows; i++) {
            if (P->row_hits[i] > 0 || (pass == 0) != (P->row_open[i] <= 2))
                continue;
            int disjoint = 1;
            for (int k = P->row_start[i]; k < P->row_start[i + 1] && disjoint; k++)
                if (used[P->row_cols[k]])
                    disjoint = 0;
            if (!disjoint)
                continue;
            count++;
            for (int k = P->row_start[i]; k < P->row_start[i + 1]; k++)
                used[P->row_cols[k]] = 1;
        }
    for (int j = 0; j < P->ncols; j++)
        used[j] = 0;
    return count;
}

/* Reduced costs of the free columns under u; returns L(u). */
static double lagrangian_value(cover_problem *P)
{
    double L = P->taken;
    for (int i = 0; i < P->nrows; i++)
        if (P->row_hits[i] == 0)
            L += P->u[i];
    for (int j = 0; j < P->ncols; j++) {
        if (P->col_state[j] != COL_FREE)
            continue;
        double r = 1.0;
        for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++)
            if (P->row_hits[P->col_rows[k]] == 0)
                r -= P->u[P->col_rows[k]];
        P->reduced[j] = r;
        if (r < 0)
            L += r;
    }
    return L;
}

double cp_lagrangian_bound(cover_problem *P, int iterations, double step, int target, int greedy_every)
{
    int m = P->nrows;
    int *g = P->row_scratch;
    double L = lagrangian_value(P);
    double best_L = L;
    double sum_u = 0;
    /* The node does not change here: its uncovered rows and free columns
       are listed once, in index order, and only they are visited. */
    int *rows = P->open_rows, *cols = P->free_cols;
    int nr = 0, nc = 0;
    for (int i = 0; i < m; i++) {
        P->best_u[i] = P->u[i];
        if (P->row_hits[i] == 0) {
            sum_u += P->u[i];
            rows[nr++] = i;
        }
    }
    for (int j = 0; j < P->ncols; j++)
        if (P->col_state[j] == COL_FREE)
            cols[nc++] = j;
    int *neg = P->negative_cols;
    double negative;
    int nneg = negative_columns(P, cols, nc, neg, &negative);
    int since_better = 0;
    /* A step visits the node's rows and free columns and the columns'
       elements; it counts as that much work, and the run's limit ends the
       climb (the best bound so far stands: every u gives a valid one). */
    int step_work = (nr + nc) / 16 + 1;
    for (int it = 0; it < iterations && cp_ceil_bound(best_L) < target && step > 1e-3; it++) {
        vel_check_interrupt_work(step_work);
        if (vel_limit_hit)
            break;
        /* Subgradient: 1 minus the number of columns of negative reduced
           cost that cover the row, counted from those columns. */
        for (int i = 0; i < m; i++)
            g[i] = 1;
        for (int q = 0; q < nneg; q++) {
            int j = neg[q];
            for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++)
                g[P->col_rows[k]]--;
        }
        /* The direction: the subgradient plus a share of the last
           direction, without the parts that would push a multiplier at 0
           below 0. */
        double *d = P->direction;
        int moving = 0;
        double norm = 0.0;
        double share = it == 0 ? 0.0 : DEFLECTION;
        for (int q = 0; q < nr; q++) {
            int i = rows[q];
            double u = P->u[i];
            moving |= projected(g[i], u) != 0;
            double x = projected(g[i] + share * d[i], u);
            d[i] = x;
            norm += x * x;
        }
        if (!moving)
            break; /* no multiplier can move: the bound is the relaxation's */
        if (norm == 0.0) {
            /* The last direction cancels this subgradient: start afresh. */
            for (int q = 0; q < nr; q++) {
                int i = rows[q];
                d[i] = projected(g[i], P->u[i]);
                norm += d[i] * d[i];
            }
        }
        double t = step * (target - L) / norm;
        /* Move the multipliers of the rows whose direction is not 0, and
           the reduced costs of their columns with them. */
        for (int q = 0; q < nr; q++) {
            int i = rows[q];
            if (d[i] == 0)
                continue;
            double v = P->u[i] + t * d[i];
            if (v < 0)
                v = 0;
            double delta = v - P->u[i];
            if (delta == 0)
                continue;
            P->u[i] = v;
            sum_u += delta;
            for (int k = P->row_start[i]; k < P->row_start[i + 1]; k++)
                P->reduced[P->row_cols[k]] -= delta;
        }
        if (greedy_every > 0 && it % greedy_every == 0 && cp_greedy(P) && P->best_cost < target)
            target = P->best_cost;
        /* The bound, and the columns of the next subgradient. */
        nneg = negative_columns(P, cols, nc, neg, &negative);
        L = P->taken + sum_u + negative;
        if (L > best_L + 1e-9) {
            best_L = L;
            for (int q = 0; q < nr; q++)
                P->best_u[rows[q]] = P->u[rows[q]];
            since_better = 0;
        } else if (++since_better >= 30) {
            /* Halve the step and go on from the best multipliers. */
            step /= 2;
            since_better = 0;
            sum_u = 0;
            for (int q = 0; q < nr; q++) {
                P->u[rows[q]] = P->best_u[rows[q]];
                sum_u += P->u[rows[q]];
            }
            L = lagrangian_value(P);
            nneg = negative_columns(P, cols, nc, neg, &negative);
        }
    }
    /* The bound returned is recomputed from the best multipliers, so that
       rounding in the updates above cannot lift it. */
    for (int q = 0; q < nr; q++)
        P->u[rows[q]] = P->best_u[rows[q]];
    double exact = lagrangian_value(P);
    return exact < best_L ? exact : best_L;
}

int cp_fix_by_reduced_cost(cover_problem *P, double L)
{
    int fixed = 0;
    for (int j = 0; j < P->ncols; j++) {
        if (P->col_state[j] != COL_FREE)
            continue;
        double r = P->reduced[j];
        if (r >= 0 && cp_ceil_bound(L + r) >= P->best_cost) {
            cp_exclude(P, j);
            fixed++;
        } else if (r < 0 && cp_ceil_bound(L - r) >= P->best_cost) {
            cp_take(P, j);
            fixed++;
        }
    }
    return fixed;
}

void cp_init_multipliers(cover_problem *P)
{
    /* Dual ascent: rows in order of increasing length (counting sort), each
       raised to the smallest slack left on its columns. */
    int m = P->nrows, n = P->ncols;
    int *order = P->row_scratch;
    int *bucket = VEL_ALLOC(int, n + 2);
    for (int i = 0; i < m; i++)
        bucket[P->row_start[i + 1] - P->row_start[i]]++;
    for (int len = 1; len <= n + 1; len++)
        bucket[len] += bucket[len - 1];
    for (int i = m - 1; i >= 0; i--)
        order[--bucket[P->row_start[i + 1] - P->row_start[i]]] = i;
    vel_free(bucket);
    double *slack = P->col_weight;
    for (int j = 0; j < n; j++)
        slack[j] = 1.0;
    double ascent = 0, even = 0;
    for (int q = 0; q < m; q++) {
        int i = order[q];
        double u = 1.0;
        for (int k = P->row_start[i]; k < P->row_start[i + 1]; k++)
            if (slack[P->row_cols[k]] < u)
                u = slack[P->row_cols[k]];
        if (u < 0)
            u = 0;
        P->u[i] = u;
        ascent += u;
        for (int k = P->row_start[i]; k < P->row_start[i + 1]; k++)
            slack[P->row_cols[k]] -= u;
    }
    /* The even split: each row the least 1 / |column| of its columns.  On
       problems where all columns look alike it is the optimum that the
       ascent, by favouring the first rows, misses. */
    for (int i = 0; i < m; i++) {
        double u = 1.0;
        for (int k = P->row_start[i]; k < P->row_start[i + 1]; k++) {
            int j = P->row_cols[k];
            double share = 1.0 / (P->col_start[j + 1] - P->col_start[j]);
            if (share < u)
                u = share;
        }
        P->best_u[i] = u;
        even += u;
    }
    if (even > ascent)
        for (int i = 0; i < m; i++)
            P->u[i] = P->best_u[i];
}
