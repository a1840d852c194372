/*
 * internal.h -- what the files of the exact search share among themselves
 * and nobody else uses: the passes search.cpp runs on a node or an
 * incumbent of the search's form of the problem (../problem/problem.h).
 */
#ifndef VELMIN_COVERING_SEARCH_INTERNAL_H
#define VELMIN_COVERING_SEARCH_INTERNAL_H

#include "../problem/problem.h"

/* ---- dominated_columns.cpp --------------------------------------------- */

/* Exclude the free columns a minimum cover of the node does without: each
   column whose uncovered rows another free column also covers (of columns
   with the same uncovered rows, all but the lowest), and each column that
   covers no uncovered row.  Returns the number excluded; excluding can
   queue rows left with one open column, as cp_exclude does. */
int cp_exclude_dominated(cover_problem *P);

/* ---- local.cpp --------------------------------------------------------- */

/* A local search with row weights from the incumbent, for at most steps
   steps, ending early after patience steps per column without a smaller
   cover (20 when the incumbent is one above target), when the incumbent's
   size reaches target or once the run's limit is reached; a smaller cover
   it finds becomes the incumbent.  Returns 1 when it did. */
int cp_local_search(cover_problem *P, long steps, int patience, int target);

/* ---- neighbourhood.cpp ------------------------------------------------ */

/* The search a neighbourhood is handed to: search the subtree of P's
   current node, visiting at most node_limit nodes and recording any cover
   below the incumbent; returns the nodes it visited. */
typedef long (*cp_subtree_search)(cover_problem *P, long node_limit, void *ctx);
/* Where a neighbourhood search goes on from: the neighbourhood size and
   the seed reached (both 0 at first). */
struct cp_neighbourhood_cursor {
    int size, seed;
};
/* A large neighbourhood search from the incumbent: free neighbourhoods of
   its columns, take the rest, and let search (with ctx) look for a
   smaller cover, until node_budget nodes are spent, the incumbent's size
   reaches target or the run's limit is reached, going on from cursor and
   leaving it where it stopped.  P's node is left as it was; its
   multipliers are not.  Returns 1 when the incumbent improved. */
int cp_neighbourhood_search(cover_problem *P, long node_budget, int target,
                            cp_subtree_search search, void *ctx,
                            cp_neighbourhood_cursor *cursor);
/* The neighbourhood of an LP solution x of P's node: in Q, a copy of P's
   block with no column fixed, take the free columns that x and P's
   incumbent both hold (x near 1), exclude those neither holds (x near 0),
   and let search (with ctx) look for a smaller cover among the rest
   within node_budget nodes.  Q's incumbent and multipliers start as P's;
   Q's node is left as it was.  Returns 1 when P's incumbent improved. */
int cp_agreement_search(cover_problem *Q, cover_problem *P, const double *x, long node_budget,
                        cp_subtree_search search, void *ctx);

/* ---- relaxation.cpp ---------------------------------------------------- */

struct lp_model;

/* The linear relaxation of a block's search: the model, when to solve it,
   the pseudo-costs of strong branching and what it has done. */
struct cp_relaxation {
    lp_model *lp;
    int every_node; /* solve it at every node and probe every branching */
    /* Per column: the bound gained per unit of change, summed, and the
       number of observations, for taking (up) and excluding (down). */
    double *gain_up, *gain_down;
    int *seen_up, *seen_down;
    /* Scratch: the node's column values, the candidates, a basis. */
    double *x;
    int *candidates;
    double *estimate;
    unsigned char *basis;
    double *reduced; /* per column, of the bound under the LP's duals */
    /* The last optimal solve's row duals (y_rows of room) and objective;
       its column values are x. */
    double *y;
    int y_rows;
    double value;
    /* The cuts added to the LP at the root, rows of the model after the
       problem's own: columns cut_cols[cut_start[k] ..] with coefficients
       cut_coef, right-hand side cut_rhs[k]. */
    int ncuts;
    int *cut_start, *cut_cols, *cut_coef, *cut_rhs;
    long probes, roundings, lp_nodes;
    long reused; /* LP nodes whose last solution still held, not solved again */
    long stopped; /* solves the run's limit stopped */
};

/* The relaxation of P (null when the build has no LP library); every_node
   as above. */
cp_relaxation *cp_relaxation_new(cover_problem *P, int every_node);
void cp_relaxation_free(cp_relaxation *R);
/* Whether the node with Lagrangian bound L gets its LP solved: at the
   root, at every node under every_node, and where L comes within a
   margin of the incumbent's cut. */
int cp_relaxation_wanted(const cp_relaxation *R, const cover_problem *P, double L, int root);
/* At the root (no column fixed): rounds of cuts that the LP solution
   violates, each added to the model and the LP solved again, until they
   stop lifting the bound; returns the bound, at least L, with the
   multipliers and reduced costs as cp_relaxation_bound leaves them. */
double cp_relaxation_cut_root(cp_relaxation *R, cover_problem *P, double L);
/* Solve the node's LP and make its row duals the multipliers when they
   bound better than L (the Lagrangian bound of the duals, the cuts' among
   them, recomputed exactly); the LP's solution, rounded
   up and completed, may become the incumbent.  Returns the node's bound,
   at least L; *solved is 1 when the LP was solved to optimality (the
   column values are then the node's, for cp_relaxation_branch).  since
   is the length of P's trail when this node's LP was last solved to
   optimality, or -1: when every column fixed since then kept its value,
   that solution is taken again without a solve. */
double cp_relaxation_bound(cp_relaxation *R, cover_problem *P, double L, int *solved, int since);
/* Strong branching on the node just solved (bound L): the free columns of
   fractional value, ranked by their pseudo-costs, the unreliable ones
   probed, each side by a few dual pivots.  Returns 1 with the column to
   branch on in *pick; 2 when a probe found a side that cannot beat the
   incumbent and the column was fixed the other way (the node changed);
   0 when both sides of some column are cut off (the node is done);
   -1 when no column is fractional (branch as without the LP). */
int cp_relaxation_branch(cp_relaxation *R, cover_problem *P, double L, int *pick);

#endif
