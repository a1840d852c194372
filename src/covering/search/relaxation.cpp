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
 * are then turned into the node's multipliers (cp_bound_from_duals),
 * which makes the bound exact whatever the library's rounding: any
 * multipliers give a valid bound, and the bound is recomputed from them.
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
   node's Lagrangian bound gets the LP solved. */
static const double LP_MARGIN = 1.0;
/* The LP's solution is rounded into a cover at every ROUND_EVERY-th node
   whose LP is solved (and at the root). */
static const long ROUND_EVERY = 4;
/* Strong branching: probes per node, pivots per probe, probes on each
   side that make a column's pseudo-costs reliable, and the probes in a
   row without a better candidate that end the probing. */
static const int PROBE_CANDIDATES = 8;
static const int PROBE_ITERATIONS = 30;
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
    vel_free(R->candidates);
    vel_free(R->estimate);
    vel_free(R->basis);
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

double cp_relaxation_bound(cp_relaxation *R, cover_problem *P, double L, int *solved)
{
    *solved = 0;
    double value;
    int status = lp_solve(R->lp, P, 0, cutoff_of(P), &value);
    R->stopped += status == LP_STOPPED;
    if (status == LP_FAILED || status == LP_STOPPED)
        return L;
    double bound = cp_bound_from_duals(P, lp_duals(R->lp), L);
    if (status != LP_OPTIMAL)
        return bound;
    R->lp_nodes++;
    const double *x = lp_primal(R->lp);
    for (int j = 0; j < P->ncols; j++)
        R->x[j] = x[j];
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
        bound = cp_dual_value(P, lp_duals(R->lp));
    cp_undo(P, mark);
    lp_load_basis(R->lp, R->basis);
    R->probes++;
    return bound;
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
