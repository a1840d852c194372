/*
 * prune.cpp -- a stronger bound for the nodes of the earlier exact search
 * (mincov.cpp) when it is rerun to find, among the minimum covers, the
 * one it has always returned.
 *
 * That search returns the first cover costing less than its bound that
 * its depth-first order meets.  A node that holds no such cover returns
 * none however it is explored, so cutting it off at once leaves every
 * result of the search as it was; only the work changes.  The disjoint
 * rows the search counts rarely cut a node off; the Lagrangian bound of
 * the node's matrix (bound.cpp) often does.
 *
 * The multipliers are kept by row number from one node to the next, so a
 * node starts from what the node before it reached.  Rows that the
 * reductions create (numbers beyond the root's table) start at 0.
 */
#include "mincov.h"

#include "../../host/host.h"
#include "../problem/problem.h"
#include "internal.h"

/* Subgradient steps per node, and the further steps of a node whose bound
   comes within one column of cutting it off: a cut saves a whole subtree
   of nodes that each reduce, copy and search a matrix, so the steps pay
   where a cut is near. */
static const int PRUNE_ITERATIONS = 40, PRUNE_MORE = 160;

static double *prune_u; /* multipliers by row number; 0: pruning is off */
static int prune_size;
static int prune_fresh; /* no node has left multipliers yet */

void sm_prune_begin(const sparse_matrix *A)
{
    prune_size = A->row_table_size;
    prune_u = VEL_ALLOC(double, prune_size + 1);
    prune_fresh = 1;
}

void sm_prune_end(void)
{
    if (prune_u)
        vel_free(prune_u);
    sm_prune_forget();
}

void sm_prune_forget(void)
{
    prune_u = 0;
    prune_size = 0;
}

int sm_prune_node(const sparse_matrix *A, int target)
{
    if (!prune_u || target <= 0 || A->row_count == 0)
        return 0;
    cover_problem *P = cp_build(A);
    if (prune_fresh) {
        cp_init_multipliers(P);
        prune_fresh = 0;
    } else {
        int i = 0;
        for (const sparse_row *r = A->row_head; r; r = r->next, i++)
            P->u[i] = r->number < prune_size ? prune_u[r->number] : 0.0;
    }
    double L = cp_lagrangian_bound(P, PRUNE_ITERATIONS, 1.0, target, 0);
    if (cp_ceil_bound(L) < target && L > target - 2) {
        double more = cp_lagrangian_bound(P, PRUNE_MORE, 1.0, target, 0);
        if (more > L)
            L = more;
    }
    int i = 0;
    for (const sparse_row *r = A->row_head; r; r = r->next, i++)
        if (r->number < prune_size)
            prune_u[r->number] = P->u[i];
    cp_free(P);
    return cp_ceil_bound(L) >= target;
}
