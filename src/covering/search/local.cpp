/*
 * local.cpp -- a local search with row weights that improves the
 * incumbent of the exact search, for the blocks whose root bound leaves a
 * gap.
 *
 * The search walks through sets of columns one smaller than the best cover
 * known, trying to make one of them a cover.  Every row has a weight,
 * raised by one at every step in which it is left uncovered, so that rows
 * hard to cover come to count more.  A chosen column's score is minus the
 * weight of the rows it alone covers (what dropping it loses); another
 * column's score is the weight of the uncovered rows it covers (what taking
 * it gains).  Each step drops the chosen column of highest score, then, for
 * an uncovered row picked at random, takes the column of that row with the
 * highest score; ties go to the column left alone longest.  The column just
 * taken is not dropped at the next step, nor the one just dropped taken
 * back.  Whenever the set covers every row it is a smaller cover: it is
 * recorded and its weakest column dropped.
 *
 * Columns taken at the node stay, excluded ones are never taken.  The walk
 * ends after its steps, after `patience` steps per column (20 when the
 * incumbent is one above the bound; at least 10 000) without a smaller
 * cover, when the incumbent reaches the lower bound it is given, or once
 * the run's limit is reached.  The random row comes from a fixed-seed
 * generator, so without a time limit the same problem always gives the
 * same result.
 */
#include "internal.h"

#include "../../host/host.h"

namespace
{

struct walk {
    cover_problem *P;
    char *in;     /* column in the set */
    int *cov;     /* per row: columns of the set covering it */
    long *w;      /* per row weight */
    long *score;  /* per column */
    long *stamp;  /* per column: step of its last change */
    int *unc;     /* the uncovered rows */
    int *unc_pos; /* per row: its index in unc, or -1 */
    int unc_count;
    int *members; /* the columns of the set */
    int *mem_pos; /* per column: its index in members */
    int size;     /* columns in the set */
    uint64_t rng;
};

void uncover(walk *W, int i)
{
    W->unc_pos[i] = W->unc_count;
    W->unc[W->unc_count++] = i;
}

void recover(walk *W, int i)
{
    int at = W->unc_pos[i], last = W->unc[--W->unc_count];
    W->unc[at] = last;
    W->unc_pos[last] = at;
    W->unc_pos[i] = -1;
}

/* The set's column that alone covers row i (cov[i] == 1). */
int sole_cover(const walk *W, int i)
{
    const cover_problem *P = W->P;
    for (int k = P->row_start[i]; k < P->row_start[i + 1]; k++)
        if (W->in[P->row_cols[k]])
            return P->row_cols[k];
    return -1;
}

void add_column(walk *W, int j, long step)
{
    cover_problem *P = W->P;
    W->in[j] = 1;
    W->mem_pos[j] = W->size;
    W->members[W->size++] = j;
    W->stamp[j] = step;
    long own = 0;
    for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++) {
        int i = P->col_rows[k];
        int before = W->cov[i]++;
        if (before == 0) {
            recover(W, i);
            for (int q = P->row_start[i]; q < P->row_start[i + 1]; q++)
                if (P->row_cols[q] != j)
                    W->score[P->row_cols[q]] -= W->w[i];
            own -= W->w[i];
        } else if (before == 1) {
            int other = -1;
            for (int q = P->row_start[i]; q < P->row_start[i + 1] && other < 0; q++)
                if (W->in[P->row_cols[q]] && P->row_cols[q] != j)
                    other = P->row_cols[q];
            W->score[other] += W->w[i];
        }
    }
    W->score[j] = own;
}

void drop_column(walk *W, int j, long step)
{
    cover_problem *P = W->P;
    W->in[j] = 0;
    int at = W->mem_pos[j], last = W->members[--W->size];
    W->members[at] = last;
    W->mem_pos[last] = at;
    W->stamp[j] = step;
    long own = 0;
    for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++) {
        int i = P->col_rows[k];
        int after = --W->cov[i];
        if (after == 0) {
            uncover(W, i);
            for (int q = P->row_start[i]; q < P->row_start[i + 1]; q++)
                if (P->row_cols[q] != j)
                    W->score[P->row_cols[q]] += W->w[i];
            own += W->w[i];
        } else if (after == 1) {
            W->score[sole_cover(W, i)] -= W->w[i];
        }
    }
    W->score[j] = own;
}

/* The set's droppable column of highest score, ties to the oldest; -1 when
   every column of the set is taken at the node or barred. */
int best_to_drop(const walk *W, int barred)
{
    const cover_problem *P = W->P;
    int pick = -1;
    for (int q = 0; q < W->size; q++) {
        int j = W->members[q];
        if (j == barred || P->col_state[j] == COL_TAKEN)
            continue;
        if (pick < 0 || W->score[j] > W->score[pick] ||
            (W->score[j] == W->score[pick] && W->stamp[j] < W->stamp[pick]))
            pick = j;
    }
    return pick;
}

uint64_t next_random(walk *W)
{
    W->rng ^= W->rng << 13;
    W->rng ^= W->rng >> 7;
    W->rng ^= W->rng << 17;
    return W->rng;
}

} // namespace

int cp_local_search(cover_problem *P, long steps, int patience, int target)
{
    if (P->best_cost > P->ncols || P->best_cost <= target)
        return 0;
    int m = P->nrows, n = P->ncols;
    walk W;
    W.P = P;
    W.in = VEL_ALLOC(char, n + 1);
    W.cov = VEL_ALLOC(int, m + 1);
    W.w = VEL_ALLOC(long, m + 1);
    W.score = VEL_ALLOC(long, n + 1);
    W.stamp = VEL_ALLOC(long, n + 1);
    W.unc = VEL_ALLOC(int, m + 1);
    W.unc_pos = VEL_ALLOC(int, m + 1);
    W.members = VEL_ALLOC(int, n + 1);
    W.mem_pos = VEL_ALLOC(int, n + 1);
    W.unc_count = 0;
    W.size = 0;
    W.rng = 0x9e3779b97f4a7c15ULL;
    for (int i = 0; i < m; i++) {
        W.w[i] = 1;
        W.unc_pos[i] = -1;
        uncover(&W, i);
    }
    /* Every row uncovered, every score the number of rows: then take the
       incumbent's columns one by one. */
    for (int j = 0; j < n; j++)
        W.score[j] = P->col_start[j + 1] - P->col_start[j];
    for (int j = 0; j < n; j++)
        if (P->best[j])
            add_column(&W, j, 0);

    int improved = 0;
    int last_added = -1;
    /* A gap of one column is often the bound's, not the cover's: the walk
       then gives up sooner. */
    long stall = (long)(P->best_cost - target >= 2 ? patience : 20) * n, last_better = 0;
    if (stall < 10000)
        stall = 10000;
    for (long step = 1; step <= steps && P->best_cost > target && step - last_better <= stall;
         step++) {
        if ((step & 1023) == 0) {
            vel_check_interrupt_work(1024);
            if (vel_limit_hit)
                break;
        }
        while (W.unc_count == 0 && P->best_cost > target) {
            if (W.size < P->best_cost) {
                for (int j = 0; j < n; j++)
                    P->best[j] = W.in[j];
                P->best_cost = W.size;
                improved = 1;
                last_better = step;
            }
            int j = best_to_drop(&W, -1);
            if (j < 0)
                break;
            drop_column(&W, j, step);
        }
        if (W.unc_count == 0 || P->best_cost <= target)
            break;
        int dropped = best_to_drop(&W, last_added);
        if (dropped >= 0)
            drop_column(&W, dropped, step);
        int row = W.unc[next_random(&W) % (uint64_t)W.unc_count];
        int pick = -1;
        for (int k = P->row_start[row]; k < P->row_start[row + 1]; k++) {
            int j = P->row_cols[k];
            if (W.in[j] || j == dropped || P->col_state[j] == COL_EXCLUDED)
                continue;
            if (pick < 0 || W.score[j] > W.score[pick] ||
                (W.score[j] == W.score[pick] && W.stamp[j] < W.stamp[pick]))
                pick = j;
        }
        if (pick < 0 && dropped >= 0 && P->col_state[dropped] != COL_EXCLUDED)
            pick = dropped; /* the row's only column */
        if (pick < 0)
            break;
        add_column(&W, pick, step);
        last_added = pick;
        for (int q = 0; q < W.unc_count; q++) {
            int i = W.unc[q];
            W.w[i]++;
            for (int k = P->row_start[i]; k < P->row_start[i + 1]; k++)
                W.score[P->row_cols[k]]++;
        }
    }

    vel_free(W.mem_pos);
    vel_free(W.members);
    vel_free(W.unc_pos);
    vel_free(W.unc);
    vel_free(W.stamp);
    vel_free(W.score);
    vel_free(W.w);
    vel_free(W.cov);
    vel_free(W.in);
    return improved;
}
