/*
 * relaxation.cpp -- the exact linear relaxation in the covering search:
 * where it is solved, the bound and the cover it gives, and strong
 * branching on it.
 *
 * The Lagrangian bound of bound.cpp climbs towards the value of the
 * linear relaxation and stops short of it; the LP library (lp.h) reaches
 * it.  Solving it costs more than a few subgradient steps, so a node gets
 * its LP only where it may pay: at the root of a block, and where the
 * Lagrangian bound comes within LP_MARGIN of the incumbent's cut (the
 * relaxation's value is at most a little above the Lagrangian bound, so a
 * node far from the cut would be branched on anyway).  The LP's row duals
 * are then turned into the node's multipliers (dual_bound below), which
 * makes the bound exact whatever the library's rounding: any multipliers
 * give a valid bound, and the bound is recomputed from them.  At the
 * root, rounds of cuts (three rows added, halved and rounded up) lift the
 * relaxation before the search; they stay in the model for every node,
 * and their duals enter the bound and the reduced costs with the rows'.
 * Reduced-cost fixing and the Lagrangian greedy then work from the LP's
 * duals, and the next node's subgradient climb starts from them.  Every
 * few LP nodes the LP's solution, its columns of value above one half
 * completed greedily, is offered as an incumbent.
 *
 * Strong branching.  At a node whose LP was solved, each free column of
 * fractional value x is a candidate; taking it (up) or excluding it (down)
 * raises the bound by some gain, and the column whose smaller gain is
 * largest (the product of the two gains, as MIP solvers rank them) makes
 * the best branch.  A column's gains per unit of change, (up gain) /
 * (1 - x) and (down gain) / x, are averaged over the probes made on it
 * (its pseudo-costs); once a column has RELIABLE probes on each side its
 * pseudo-costs stand for a probe.  The candidates are ranked by the gains
 * their pseudo-costs predict (the average over all columns for a column
 * never probed), and the unreliable ones are probed in that order, at
 * most PROBE_CANDIDATES of them, stopping after LOOKAHEAD probes that do
 * not beat the best; a probe is a dual simplex re-solve of at most
 * PROBE_ITERATIONS pivots from the node's basis, whose duals bound the
 * side exactly as above.  A side whose bound reaches the incumbent's cut
 * cannot hold a smaller cover: the column is fixed the other way, and
 * both sides so end the node.  Nothing here looks at a clock, and ties go
 * to the lower column, so the same input gives the same search.
 */
#include "internal.h"

#include "../../host/host.h"
#include "lp.h"

/* The distance below the incumbent's cut (best_cost - 1) within which a
   node's Lagrangian bound gets the LP solved.  A node's few subgradient
   steps start from multipliers of another node and often end more than
   a unit below the LP's value: with margins of 1 and 2, the nodes left
   without the LP branched badly, and seven random 10-input tables that
   the LP at every node proved in a minute were not proven in it. */
static const double LP_MARGIN = 8.0;
/* The LP's solution is rounded into a cover at every ROUND_EVERY-th node
   whose LP is solved (and at the root). */
static const long ROUND_EVERY = 4;
/* Strong branching: probes per node, pivots per probe, probes on each
   side that make a column's pseudo-costs reliable, and the probes in a
   row without a better candidate that end the probing.  Probes cut at 30
   pivots ranked the candidates badly: a random 10-input table took
   8 000 nodes and two minutes, against 40 to 50 nodes and 7 s at 200. */
static const int PROBE_CANDIDATES = 8;
static const int PROBE_ITERATIONS = 200;
static const int RELIABLE = 4;
static const int LOOKAHEAD = 4;
/* Values within FRACTIONAL of 0 or 1 count as integral. */
static const double FRACTIONAL = 1e-6;
/* The smallest gain a score counts, so that a side that gains nothing
   still ranks its column by the other side. */
static const double MIN_GAIN = 1e-6;

cp_relaxation *cp_relaxation_new(cover_problem *P, int every_node)
{
    lp_model *lp = lp_new(P);
    if (!lp)
        return 0;
    cp_relaxation *R = VEL_ALLOC(cp_relaxation, 1);
    R->lp = lp;
    R->every_node = every_node;
    R->gain_up = VEL_ALLOC(double, P->ncols + 1);
    R->gain_down = VEL_ALLOC(double, P->ncols + 1);
    R->seen_up = VEL_ALLOC(int, P->ncols + 1);
    R->seen_down = VEL_ALLOC(int, P->ncols + 1);
    R->x = VEL_ALLOC(double, P->ncols + 1);
    R->candidates = VEL_ALLOC(int, P->ncols + 1);
    R->estimate = VEL_ALLOC(double, P->ncols + 1);
    R->basis = VEL_ALLOC(unsigned char, lp_basis_size(lp) + 1);
    R->reduced = VEL_ALLOC(double, P->ncols + 1);
    R->cut_start = VEL_ALLOC(int, 1);
    return R;
}

void cp_relaxation_free(cp_relaxation *R)
{
    if (!R)
        return;
    lp_delete(R->lp);
    vel_free(R->gain_up);
    vel_free(R->gain_down);
    vel_free(R->seen_up);
    vel_free(R->seen_down);
    vel_free(R->x);
    vel_free(R->y);
    vel_free(R->candidates);
    vel_free(R->estimate);
    vel_free(R->basis);
    vel_free(R->reduced);
    vel_free(R->cut_start);
    vel_free(R->cut_cols);
    vel_free(R->cut_coef);
    vel_free(R->cut_rhs);
    vel_free(R);
}

int cp_relaxation_wanted(const cp_relaxation *R, const cover_problem *P, double L, int root)
{
    return root || R->every_node || L >= P->best_cost - 1 - LP_MARGIN;
}

/* The cutoff of a solve: a dual objective above it lifts the bound's
   ceiling to the incumbent, with room for the library's rounding. */
static double cutoff_of(const cover_problem *P)
{
    return P->best_cost - 1 + 1e-4;
}

/* Offer the LP solution x as a cover: its columns above one half,
   completed and polished by the greedy of primal.cpp. */
static void round_solution(cp_relaxation *R, cover_problem *P, const double *x)
{
    char *start = VEL_ALLOC(char, P->ncols + 1);
    for (int j = 0; j < P->ncols; j++)
        start[j] = x[j] > 0.5;
    cp_complete(P, start);
    vel_free(start);
    R->roundings++;
}

/* The Lagrangian bound of P's node under the multipliers y: one per row
   of the problem, then one per cut; the negative ones, and those of cuts
   the node's taken columns already satisfy, count as 0.  With the node's
   residual right-hand sides (a row a taken column covers needs nothing, a
   cut needs its right-hand side less the coefficients of the taken
   columns),
       L(y) = taken + sum of y_i times what row i still needs
                    + sum over free columns of min(0, r_j),
   r_j = 1 - sum of y_i times column j's coefficient in row i, is at most
   the size of every cover of the node whatever y is, however far the
   LP's rounding took it from the duals' optimum.  The reduced costs r_j
   of the free columns are left in reduced. */
static double dual_bound(const cp_relaxation *R, const cover_problem *P, const double *y,
                         double *reduced)
{
    double L = P->taken;
    for (int j = 0; j < P->ncols; j++)
        reduced[j] = 1.0;
    for (int i = 0; i < P->nrows; i++) {
        if (P->row_hits[i] > 0 || y[i] <= 0)
            continue;
        L += y[i];
        for (int k = P->row_start[i]; k < P->row_start[i + 1]; k++)
            reduced[P->row_cols[k]] -= y[i];
    }
    for (int c = 0; c < R->ncuts; c++) {
        double yc = y[P->nrows + c];
        if (yc <= 0)
            continue;
        int need = R->cut_rhs[c];
        for (int k = R->cut_start[c]; k < R->cut_start[c + 1]; k++)
            if (P->col_state[R->cut_cols[k]] == COL_TAKEN)
                need -= R->cut_coef[k];
        if (need <= 0)
            continue;
        L += yc * need;
        for (int k = R->cut_start[c]; k < R->cut_start[c + 1]; k++)
            reduced[R->cut_cols[k]] -= yc * R->cut_coef[k];
    }
    for (int j = 0; j < P->ncols; j++)
        if (P->col_state[j] == COL_FREE && reduced[j] < 0)
            L += reduced[j];
    vel_check_interrupt_work((P->col_start[P->ncols] + R->cut_start[R->ncuts]) / 16 + 1);
    return L;
}

/* Make the duals y the node's multipliers when their bound is at least
   L: u takes the rows' duals, reduced their reduced costs (the cuts'
   folded in), and the bound is returned; otherwise nothing changes and L
   is returned.  Either way u, reduced and the bound agree, as
   cp_fix_by_reduced_cost needs. */
static double adopt_duals(cp_relaxation *R, cover_problem *P, const double *y, double L)
{
    double bound = dual_bound(R, P, y, R->reduced);
    if (bound < L)
        return L;
    for (int i = 0; i < P->nrows; i++)
        if (P->row_hits[i] == 0)
            P->u[i] = y[i] > 0 ? y[i] : 0.0;
    for (int j = 0; j < P->ncols; j++)
        if (P->col_state[j] == COL_FREE)
            P->reduced[j] = R->reduced[j];
    return bound;
}

/* Whether the node's last optimal solution, from when its trail had
   length since, still solves its LP: every column fixed since then was
   fixed at the value it had (most often a column the reduced costs
   excluded at 0), so the solution is still feasible, and optimal in the
   smaller region, and a solve would take no pivot.  Its objective must
   also still be within the cutoff, which a better incumbent lowers. */
static int solution_holds(const cp_relaxation *R, const cover_problem *P, int since)
{
    if (since < 0 || R->value > cutoff_of(P))
        return 0;
    for (int k = since; k < P->trail_len; k++) {
        int j = P->trail[k];
        if (P->col_state[j] == COL_TAKEN ? R->x[j] < 1 - FRACTIONAL : R->x[j] > FRACTIONAL)
            return 0;
    }
    return 1;
}

double cp_relaxation_bound(cp_relaxation *R, cover_problem *P, double L, int *solved, int since)
{
    *solved = 0;
    if (solution_holds(R, P, since)) {
        R->reused++;
    } else {
        double value;
        int status = lp_solve(R->lp, P, 0, cutoff_of(P), &value);
        R->stopped += status == LP_STOPPED;
        if (status == LP_FAILED || status == LP_STOPPED)
            return L;
        if (status != LP_OPTIMAL)
            return adopt_duals(R, P, lp_duals(R->lp), L);
        /* The solution and duals are kept: the probes of strong branching
           overwrite the model's. */
        const double *x = lp_primal(R->lp), *y = lp_duals(R->lp);
        for (int j = 0; j < P->ncols; j++)
            R->x[j] = x[j];
        int rows = P->nrows + R->ncuts;
        if (rows > R->y_rows) {
            vel_free(R->y);
            R->y = VEL_ALLOC(double, rows + 1);
            R->y_rows = rows;
        }
        for (int i = 0; i < rows; i++)
            R->y[i] = y[i];
        R->value = value;
    }
    double bound = adopt_duals(R, P, R->y, L);
    R->lp_nodes++;
    *solved = 1;
    if (cp_ceil_bound(bound) < P->best_cost && (R->lp_nodes % ROUND_EVERY == 1 || P->trail_len == 0))
        round_solution(R, P, R->x);
    return bound;
}

/* The bound of P's node with column j taken (up) or excluded, from a
   probe of a few dual pivots; -1 when the run's limit stopped it.  The
   node and the model's basis are left as they were. */
static double probe(cp_relaxation *R, cover_problem *P, int j, int up, double L)
{
    int mark = P->trail_len;
    if (up)
        cp_take(P, j);
    else
        cp_exclude(P, j);
    double value;
    int status = lp_solve(R->lp, P, PROBE_ITERATIONS, cutoff_of(P), &value);
    double bound = L;
    R->stopped += status == LP_STOPPED;
    if (status == LP_STOPPED)
        bound = -1;
    else if (status != LP_FAILED)
        bound = dual_bound(R, P, lp_duals(R->lp), R->reduced);
    cp_undo(P, mark);
    lp_load_basis(R->lp, R->basis);
    R->probes++;
    return bound;
}

/* ---- cuts at the root ---------------------------------------------------- */

/* Three rows of the problem, added up, give sum_j c_j x_j >= 3 with c_j
   the rows among the three that hold column j; halved and rounded up
   (every x_j is 0 or 1), sum_j ceil(c_j / 2) x_j >= 2 holds for every
   cover.  The LP solution x violates it by
       1 - (the three rows' slacks) - (x of the columns in one or three of them),
   so the triples sought are rows nearly tight whose columns of positive
   value pair up: two rows sharing each, as around an odd cycle.  Each
   round takes the rows in order, with the rows that share a column of
   positive value with them and, for a pair, the rows sharing one with
   either; the most violated cuts (at least MIN_VIOLATION) are added, at
   most CUTS_PER_ROUND a round and MAX_CUTS_PER_ROW per row of the
   problem in all.  The rounds end when a round adds none, when the
   bound has risen by less than MIN_RISE over the last ROUND_PATIENCE
   rounds, after MAX_ROUNDS, or when the incumbent's cut is reached. */
static const double MIN_VIOLATION = 0.05;
static const int CUTS_PER_ROUND = 200;
static const double MAX_CUTS_PER_ROW = 1.0;
static const double MIN_RISE = 0.01;
static const int ROUND_PATIENCE = 3;
static const int MAX_ROUNDS = 30;
/* Rows of a slack above this take no part in a cut. */
static const double MAX_SLACK = 0.5;

struct cut_found {
    int rows[3];
    double violation;
};

/* The violation of the triple's cut under x (slack per row); count holds
   zeros per column and is left so. */
static double triple_violation(const cover_problem *P, const int *rows, const double *x,
                               const double *slack, int *count)
{
    double v = 1.0;
    for (int t = 0; t < 3; t++) {
        v -= slack[rows[t]];
        for (int k = P->row_start[rows[t]]; k < P->row_start[rows[t] + 1]; k++)
            count[P->row_cols[k]]++;
    }
    for (int t = 0; t < 3; t++)
        for (int k = P->row_start[rows[t]]; k < P->row_start[rows[t] + 1]; k++) {
            int j = P->row_cols[k];
            if (count[j] == 0)
                continue;
            if (count[j] & 1)
                v -= x[j];
            count[j] = 0;
        }
    return v;
}

/* Keep the CUTS_PER_ROUND most violated triples in found (a heap would
   do; the list is short and a scan for its weakest is cheap). */
static void keep_cut(cut_found *found, int *nfound, const int *rows, double violation)
{
    if (*nfound < CUTS_PER_ROUND) {
        cut_found *f = &found[(*nfound)++];
        for (int t = 0; t < 3; t++)
            f->rows[t] = rows[t];
        f->violation = violation;
        return;
    }
    int weakest = 0;
    for (int q = 1; q < *nfound; q++)
        if (found[q].violation < found[weakest].violation)
            weakest = q;
    if (violation <= found[weakest].violation)
        return;
    for (int t = 0; t < 3; t++)
        found[weakest].rows[t] = rows[t];
    found[weakest].violation = violation;
}

/* The rows after i that share a column of positive value with row i,
   each once, into out (mark: a stamp per row); returns their number. */
static int neighbours(const cover_problem *P, int i, const double *x, int *mark, int stamp,
                      int *out, int after)
{
    int n = 0;
    for (int k = P->row_start[i]; k < P->row_start[i + 1]; k++) {
        int j = P->row_cols[k];
        if (x[j] <= FRACTIONAL)
            continue;
        for (int q = P->col_start[j]; q < P->col_start[j + 1]; q++) {
            int r = P->col_rows[q];
            if (r > after && mark[r] != stamp) {
                mark[r] = stamp;
                out[n++] = r;
            }
        }
    }
    return n;
}

/* One round of separation under the LP solution x; the cuts found are
   appended to R's list and to the model.  Returns the cuts added. */
static int separate(cp_relaxation *R, cover_problem *P, const double *x)
{
    int m = P->nrows;
    double *slack = VEL_ALLOC(double, m + 1);
    int *count = VEL_ALLOC(int, P->ncols + 1);
    int *mark = VEL_ALLOC(int, m + 1);
    int *mark2 = VEL_ALLOC(int, m + 1);
    int *first = VEL_ALLOC(int, m + 1);
    int *second = VEL_ALLOC(int, 2 * m + 2);
    cut_found *found = VEL_ALLOC(cut_found, CUTS_PER_ROUND);
    int nfound = 0, stamp = 0, stamp2 = 0;
    for (int i = 0; i < m; i++) {
        double s = -1;
        for (int k = P->row_start[i]; k < P->row_start[i + 1]; k++)
            s += x[P->row_cols[k]];
        slack[i] = s > 0 ? s : 0;
        mark[i] = mark2[i] = -1;
    }
    long work = 0;
    for (int i = 0; i < m; i++) {
        if (slack[i] > MAX_SLACK)
            continue;
        int n1 = neighbours(P, i, x, mark, ++stamp, first, i);
        for (int a = 0; a < n1; a++) {
            int k = first[a];
            if (slack[i] + slack[k] > MAX_SLACK)
                continue;
            /* the third row: after k, sharing a column with i or k */
            ++stamp2;
            int n2 = neighbours(P, i, x, mark2, stamp2, second, k);
            n2 += neighbours(P, k, x, mark2, stamp2, second + n2, k);
            for (int b = 0; b < n2; b++) {
                int rows[3] = {i, k, second[b]};
                if (slack[i] + slack[k] + slack[rows[2]] > MAX_SLACK)
                    continue;
                double v = triple_violation(P, rows, x, slack, count);
                if (v >= MIN_VIOLATION)
                    keep_cut(found, &nfound, rows, v);
            }
            work += n2;
        }
        vel_check_interrupt_work((int)(work / 16) + 1);
        work = 0;
        if (vel_limit_hit)
            break;
    }
    int added = 0;
    if (nfound > 0 && !vel_limit_hit) {
        int nnz = 0;
        for (int q = 0; q < nfound; q++)
            for (int t = 0; t < 3; t++)
                nnz += P->row_start[found[q].rows[t] + 1] - P->row_start[found[q].rows[t]];
        int *start = VEL_ALLOC(int, nfound + 1);
        int *cols = VEL_ALLOC(int, nnz + 1);
        double *coef = VEL_ALLOC(double, nnz + 1);
        double *rhs = VEL_ALLOC(double, nfound + 1);
        int e = 0;
        for (int q = 0; q < nfound; q++) {
            start[q] = e;
            rhs[q] = 2;
            for (int t = 0; t < 3; t++)
                for (int k = P->row_start[found[q].rows[t]]; k < P->row_start[found[q].rows[t] + 1];
                     k++)
                    count[P->row_cols[k]]++;
            for (int t = 0; t < 3; t++)
                for (int k = P->row_start[found[q].rows[t]]; k < P->row_start[found[q].rows[t] + 1];
                     k++) {
                    int j = P->row_cols[k];
                    if (count[j] == 0)
                        continue;
                    cols[e] = j;
                    coef[e] = (count[j] + 1) / 2;
                    e++;
                    count[j] = 0;
                }
        }
        start[nfound] = e;
        if (lp_add_rows(R->lp, nfound, start, cols, coef, rhs) >= 0) {
            int old = R->ncuts, old_nnz = R->cut_start[old];
            R->cut_start = VEL_REALLOC(int, R->cut_start, old + nfound + 1);
            R->cut_cols = VEL_REALLOC(int, R->cut_cols, old_nnz + e + 1);
            R->cut_coef = VEL_REALLOC(int, R->cut_coef, old_nnz + e + 1);
            R->cut_rhs = VEL_REALLOC(int, R->cut_rhs, old + nfound + 1);
            for (int q = 0; q < nfound; q++) {
                R->cut_start[old + q + 1] = old_nnz + start[q + 1];
                R->cut_rhs[old + q] = 2;
            }
            for (int k = 0; k < e; k++) {
                R->cut_cols[old_nnz + k] = cols[k];
                R->cut_coef[old_nnz + k] = (int)coef[k];
            }
            R->ncuts += nfound;
            added = nfound;
        }
        vel_free(rhs);
        vel_free(coef);
        vel_free(cols);
        vel_free(start);
    }
    vel_free(found);
    vel_free(second);
    vel_free(first);
    vel_free(mark2);
    vel_free(mark);
    vel_free(count);
    vel_free(slack);
    return added;
}

double cp_relaxation_cut_root(cp_relaxation *R, cover_problem *P, double L)
{
    int solved = 0;
    L = cp_relaxation_bound(R, P, L, &solved, -1);
    double history[MAX_ROUNDS + 1];
    history[0] = L;
    for (int rounds = 1; rounds <= MAX_ROUNDS; rounds++) {
        if (!solved || cp_ceil_bound(L) >= P->best_cost || vel_limit_hit ||
            R->ncuts >= MAX_CUTS_PER_ROW * P->nrows)
            break;
        if (separate(R, P, R->x) == 0)
            break;
        L = cp_relaxation_bound(R, P, L, &solved, -1);
        history[rounds] = L;
        if (rounds >= ROUND_PATIENCE && L - history[rounds - ROUND_PATIENCE] < MIN_RISE)
            break;
    }
    /* The bases saved from now on hold the cuts' slacks too. */
    vel_free(R->basis);
    R->basis = VEL_ALLOC(unsigned char, lp_basis_size(R->lp) + 1);
    return L;
}

static double score(double up, double down)
{
    return (up > MIN_GAIN ? up : MIN_GAIN) * (down > MIN_GAIN ? down : MIN_GAIN);
}

/* The predicted gain per unit of a column's side: its own average when it
   has one, else the average over all columns (mean). */
static double pseudo_cost(double sum, int seen, double mean)
{
    return seen > 0 ? sum / seen : mean;
}

int cp_relaxation_branch(cp_relaxation *R, cover_problem *P, double L, int *pick)
{
    int n = 0;
    double sum_up = 0, sum_down = 0;
    long seen_up = 0, seen_down = 0;
    for (int j = 0; j < P->ncols; j++) {
        sum_up += R->gain_up[j];
        sum_down += R->gain_down[j];
        seen_up += R->seen_up[j];
        seen_down += R->seen_down[j];
        if (P->col_state[j] == COL_FREE && R->x[j] > FRACTIONAL && R->x[j] < 1 - FRACTIONAL)
            R->candidates[n++] = j;
    }
    if (n == 0)
        return -1;
    double mean_up = seen_up > 0 ? sum_up / seen_up : 1.0;
    double mean_down = seen_down > 0 ? sum_down / seen_down : 1.0;
    for (int q = 0; q < n; q++) {
        int j = R->candidates[q];
        double up = pseudo_cost(R->gain_up[j], R->seen_up[j], mean_up) * (1 - R->x[j]);
        double down = pseudo_cost(R->gain_down[j], R->seen_down[j], mean_down) * R->x[j];
        R->estimate[q] = score(up, down);
    }
    lp_save_basis(R->lp, R->basis);
    int best = -1, probes = 0, since_better = 0;
    double best_score = -1;
    /* The candidates in order of their estimates, highest first, ties to
       the lower column (selection: the order is needed only as far as
       the probing goes). */
    for (int rank = 0; rank < n; rank++) {
        int top = rank;
        for (int q = rank + 1; q < n; q++)
            if (R->estimate[q] > R->estimate[top] ||
                (R->estimate[q] == R->estimate[top] && R->candidates[q] < R->candidates[top]))
                top = q;
        int j = R->candidates[top];
        double s = R->estimate[top];
        R->candidates[top] = R->candidates[rank];
        R->estimate[top] = R->estimate[rank];
        R->candidates[rank] = j;
        R->estimate[rank] = s;

        int reliable = R->seen_up[j] >= RELIABLE && R->seen_down[j] >= RELIABLE && !R->every_node;
        if (!reliable && probes < PROBE_CANDIDATES) {
            probes++;
            double x = R->x[j];
            double up_bound = probe(R, P, j, 1, L);
            double down_bound = up_bound < 0 ? -1 : probe(R, P, j, 0, L);
            if (down_bound < 0)
                break; /* the run's limit: branch on the best so far */
            double up = up_bound > L ? up_bound - L : 0;
            double down = down_bound > L ? down_bound - L : 0;
            R->gain_up[j] += up / (1 - x);
            R->seen_up[j]++;
            R->gain_down[j] += down / x;
            R->seen_down[j]++;
            int up_cut = cp_ceil_bound(up_bound) >= P->best_cost;
            int down_cut = cp_ceil_bound(down_bound) >= P->best_cost;
            if (up_cut && down_cut)
                return 0;
            if (up_cut || down_cut) {
                if (up_cut)
                    cp_exclude(P, j);
                else
                    cp_take(P, j);
                return 2;
            }
            s = score(up, down);
        } else if (!reliable) {
            break; /* the probes are spent; the rest rank lower anyway */
        }
        if (s > best_score) {
            best_score = s;
            best = j;
            since_better = 0;
        } else if (++since_better >= LOOKAHEAD) {
            break;
        }
    }
    *pick = best >= 0 ? best : R->candidates[0];
    return 1;
}
