/*
 * lp.h -- the linear relaxation of a covering problem, solved by an LP
 * library when the build has one (lp_clp.cpp: COIN-OR Clp through its C
 * interface), and a set of stubs that say "none" otherwise.
 *
 * The relaxation of a cover_problem's node is min sum x_j subject to
 * sum_{j in row i} x_j >= 1 for every row, with 0 <= x_j <= 1 for a free
 * column, x_j = 1 for a taken one and x_j = 0 for an excluded one.  One
 * model is built per block and re-solved at every node that asks, by the
 * dual simplex from the basis it holds: changing column bounds keeps a
 * basis dual feasible, so a re-solve after a few fixings takes a few
 * pivots.  The caller may save a basis and load it back (the search
 * re-solves a node's second child from its parent's basis).
 *
 * The library allocates with its own allocator, outside the host's
 * registry.  Every model lives in a slot of a fixed table (plain static
 * storage, not the registry's), so that a run that unwinds through
 * fatal() or an interrupt, or that the host abandons, frees what it held:
 * lp_forget, called on the unwinding path after the registry has released
 * its blocks, deletes every model still in the table.
 *
 * A solve looks at the run's limit (vel_limit_hit) every few pivots and
 * counts its pivots as work (vel_check_interrupt_work), so a limit or an
 * interrupt is never more than a few pivots away, and the same input
 * takes the same path on every machine.
 */
#ifndef VELMIN_COVERING_SEARCH_LP_H
#define VELMIN_COVERING_SEARCH_LP_H

#include "../problem/problem.h"

/* The LP library of the build: its name and version ("Clp 1.17.6"), or
   "none". */
const char *lp_solver_name(void);
/* 1 when the build has an LP library. */
int lp_available(void);

/* A relaxation's model and its scratch; opaque outside lp_clp.cpp. */
struct lp_model;

/* The model of P's relaxation, every column free; null when the build has
   no LP library or every slot of the table is taken. */
lp_model *lp_new(const cover_problem *P);
/* Delete the model (null is ignored). */
void lp_delete(lp_model *lp);
/* Delete every model the table still holds, without touching the records
   the registry has already released: the unwinding path's clean-up. */
void lp_forget(void);
/* Models alive, and the unwindings lp_forget found in the middle of a
   solve since the process started (for the leak tests). */
int lp_live_models(void);
long lp_unwound_in_solve(void);

enum {
    LP_OPTIMAL = 0,    /* solved: value, duals and primal are the node's */
    LP_INFEASIBLE = 1, /* no point of the node's box covers every row */
    LP_CUTOFF = 2,     /* the dual objective passed the cutoff: the node's value is above it */
    LP_ITERATIONS = 3, /* stopped at the iteration limit: the duals are feasible, not optimal */
    LP_STOPPED = 4,    /* the run's limit was reached during the solve */
    LP_FAILED = 5      /* the library gave up, or there is no library */
};

/* Re-solve the relaxation of P's node (the column states give the bounds)
   by the dual simplex from the model's basis, for at most max_iterations
   pivots (0: the model's own cap, ten per row and column), stopping once
   the dual objective exceeds cutoff.
   Returns one of the LP_ values; *value is the objective reached. */
int lp_solve(lp_model *lp, const cover_problem *P, int max_iterations, double cutoff,
             double *value);
/* Add count rows sum_k coef[k] x_{cols[k]} >= rhs[r], for k from start[r]
   to start[r + 1], after the rows of the model (cuts, valid for every
   cover); the basis grows by their slacks and stays dual feasible.
   Returns the model's rows, or -1 when the library failed (the model is
   then as before). */
int lp_add_rows(lp_model *lp, int count, const int *start, const int *cols, const double *coef,
                const double *rhs);
/* Row duals (one per row of the model, cuts included) and column values
   (ncols) of the last solve. */
const double *lp_duals(const lp_model *lp);
const double *lp_primal(const lp_model *lp);
/* Pivots and solves since the model was made. */
long lp_iterations(const lp_model *lp);
long lp_solves(const lp_model *lp);
/* The size of a saved basis, and saving / loading one. */
int lp_basis_size(const lp_model *lp);
void lp_save_basis(const lp_model *lp, unsigned char *basis);
void lp_load_basis(lp_model *lp, const unsigned char *basis);

#endif
