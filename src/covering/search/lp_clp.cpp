/*
 * lp_clp.cpp -- the linear relaxation of a covering problem by COIN-OR
 * Clp, through its C interface; without Clp (VEL_HAVE_CLP undefined) the
 * same interface with no library behind it: lp_new returns null, and the
 * search keeps to its Lagrangian bounds.
 *
 * The model holds every row and column of the block, each column of cost
 * 1, each row >= 1.  A node is given to Clp as column bounds only, so the
 * basis Clp keeps from the last solve stays dual feasible and the dual
 * simplex goes on from it.  Clp is asked for at most SOLVE_CHUNK pivots
 * at a time: between two calls the solve counts its pivots as the run's
 * work and looks at the run's limit, which Clp itself knows nothing of.
 * The wall clock never decides anything here (Clp's own time limit is not
 * set), so the path of a solve depends on its input alone.
 *
 * Clp's memory is its own.  Each model is also written into a slot of a
 * table of plain static storage; lp_delete empties its slot, and
 * lp_forget deletes whatever the slots still hold, on the run's unwinding
 * path.  Clp's C functions are called only from this file's own frames,
 * so a longjmp of fatal() never crosses a frame of the library: it can
 * only happen between two calls, with the model in a consistent state.
 * The C interface does not let C++ exceptions out in practice, but every
 * call that allocates sits in a try block all the same: a failure makes
 * the solve return LP_FAILED, and the search goes on without the LP.
 */
#include "lp.h"

#include <cstdio>

#include "../../host/host.h"

#ifdef VEL_HAVE_CLP

#include <Clp_C_Interface.h>

/* Pivots of the first call of Clp's dual simplex in a solve, between two
   looks at the run's limit; each further call may take twice as many, so
   that a solve Clp restarts (and re-perturbs) at every call still ends,
   up to MAX_CHUNK: on the largest tables a pivot takes a millisecond or
   two, and the limit is looked at every few seconds at the most.
   A pivot counts as work like a subgradient step over the same rows and
   columns.  A solve without a limit of its own stops after MAX_PIVOTS per
   row and column (the duals it has then still bound the node). */
static const int SOLVE_CHUNK = 200;
static const int MAX_CHUNK = 3200;
static const int MAX_PIVOTS = 10;
/* Models alive at a time: a block's search holds one. */
static const int MAX_MODELS = 8;

struct lp_model {
    Clp_Simplex *clp;
    int slot;
    int nrows, ncols;
    double *lower, *upper; /* per column: the bounds of the node */
    double *duals;         /* per row, of the last solve */
    double *primal;        /* per column, of the last solve */
    long iterations, solves;
    int pivot_work;
};

static Clp_Simplex *slots[MAX_MODELS];
static char solver_name[64];
/* 1 while lp_solve runs; the unwindings that found it so. */
static int solving;
static long unwound_in_solve;

long lp_unwound_in_solve(void)
{
    return unwound_in_solve;
}

const char *lp_solver_name(void)
{
    if (!solver_name[0])
        snprintf(solver_name, sizeof solver_name, "Clp %s", Clp_Version());
    return solver_name;
}

int lp_available(void)
{
    return 1;
}

int lp_live_models(void)
{
    int n = 0;
    for (int s = 0; s < MAX_MODELS; s++)
        n += slots[s] != 0;
    return n;
}

lp_model *lp_new(const cover_problem *P)
{
    int slot = 0;
    while (slot < MAX_MODELS && slots[slot])
        slot++;
    if (slot == MAX_MODELS)
        return 0;
    int m = P->nrows, n = P->ncols, nnz = P->col_start[n];
    lp_model *lp = VEL_ALLOC(lp_model, 1);
    lp->slot = slot;
    lp->nrows = m;
    lp->ncols = n;
    lp->lower = VEL_ALLOC(double, n + 1);
    lp->upper = VEL_ALLOC(double, n + 1);
    lp->duals = VEL_ALLOC(double, m + 1);
    lp->primal = VEL_ALLOC(double, n + 1);
    lp->pivot_work = (m + n) / 16 + 1;
    CoinBigIndex *start = VEL_ALLOC(CoinBigIndex, n + 1);
    double *value = VEL_ALLOC(double, nnz + 1);
    double *cost = VEL_ALLOC(double, n + 1);
    double *row_lower = VEL_ALLOC(double, m + 1);
    double *row_upper = VEL_ALLOC(double, m + 1);
    for (int j = 0; j <= n; j++)
        start[j] = P->col_start[j];
    for (int k = 0; k < nnz; k++)
        value[k] = 1.0;
    for (int j = 0; j < n; j++) {
        cost[j] = 1.0;
        lp->upper[j] = 1.0;
    }
    for (int i = 0; i < m; i++) {
        row_lower[i] = 1.0;
        row_upper[i] = 1e30; /* Clp's infinity */
    }
    try {
        Clp_Simplex *clp = Clp_newModel();
        slots[slot] = clp;
        lp->clp = clp;
        Clp_setLogLevel(clp, 0);
        Clp_loadProblem(clp, n, m, start, P->col_rows, value, lp->lower, lp->upper, cost,
                        row_lower, row_upper);
    } catch (...) {
        if (slots[slot])
            Clp_deleteModel(slots[slot]);
        slots[slot] = 0;
        lp->clp = 0;
    }
    vel_free(row_upper);
    vel_free(row_lower);
    vel_free(cost);
    vel_free(value);
    vel_free(start);
    if (!lp->clp) {
        lp_delete(lp);
        return 0;
    }
    return lp;
}

void lp_delete(lp_model *lp)
{
    if (!lp)
        return;
    if (lp->clp) {
        Clp_deleteModel(lp->clp);
        slots[lp->slot] = 0;
    }
    vel_free(lp->lower);
    vel_free(lp->upper);
    vel_free(lp->duals);
    vel_free(lp->primal);
    vel_free(lp);
}

void lp_forget(void)
{
    unwound_in_solve += solving;
    solving = 0;
    for (int s = 0; s < MAX_MODELS; s++)
        if (slots[s]) {
            Clp_deleteModel(slots[s]);
            slots[s] = 0;
        }
}

int lp_solve(lp_model *lp, const cover_problem *P, int max_iterations, double cutoff,
             double *value)
{
    Clp_Simplex *clp = lp->clp;
    for (int j = 0; j < lp->ncols; j++) {
        lp->lower[j] = P->col_state[j] == COL_TAKEN ? 1.0 : 0.0;
        lp->upper[j] = P->col_state[j] == COL_EXCLUDED ? 0.0 : 1.0;
    }
    int status = 4;
    long left = max_iterations > 0 ? max_iterations : (long)MAX_PIVOTS * (lp->nrows + lp->ncols) + 1000;
    int chunk_size = SOLVE_CHUNK;
    lp->solves++;
    solving = 1;
    try {
        Clp_chgColumnLower(clp, lp->lower);
        Clp_chgColumnUpper(clp, lp->upper);
        Clp_setDualObjectiveLimit(clp, cutoff);
        for (;;) {
            int chunk = left < chunk_size ? (int)left : chunk_size;
            if (chunk_size < MAX_CHUNK)
                chunk_size *= 2;
            Clp_setMaximumIterations(clp, chunk);
            Clp_setNumberIterations(clp, 0);
            Clp_dual(clp, 0);
            status = Clp_status(clp);
            int done = Clp_numberIterations(clp);
            lp->iterations += done;
            left -= done;
            vel_check_interrupt_work(done * lp->pivot_work + 1);
            if (status != 3 || vel_limit_hit || left <= 0 || done == 0)
                break;
        }
    } catch (...) {
        status = 4;
    }
    solving = 0;
    if (status == 4)
        return LP_FAILED;
    *value = Clp_objectiveValue(clp);
    const double *y = Clp_getRowPrice(clp), *x = Clp_getColSolution(clp);
    for (int i = 0; i < lp->nrows; i++)
        lp->duals[i] = y[i];
    for (int j = 0; j < lp->ncols; j++)
        lp->primal[j] = x[j];
    switch (status) {
    case 0:
        return LP_OPTIMAL;
    case 1:
        return Clp_secondaryStatus(clp) == 1 || Clp_isDualObjectiveLimitReached(clp)
                   ? LP_CUTOFF
                   : LP_INFEASIBLE;
    case 3:
        if (Clp_isDualObjectiveLimitReached(clp))
            return LP_CUTOFF;
        return vel_limit_hit ? LP_STOPPED : LP_ITERATIONS;
    default:
        return LP_FAILED;
    }
}

int lp_add_rows(lp_model *lp, int count, const int *start, const int *cols, const double *coef,
                const double *rhs)
{
    CoinBigIndex *starts = VEL_ALLOC(CoinBigIndex, count + 1);
    double *upper = VEL_ALLOC(double, count + 1);
    for (int r = 0; r <= count; r++)
        starts[r] = start[r];
    for (int r = 0; r < count; r++)
        upper[r] = 1e30;
    int rows = -1;
    try {
        Clp_addRows(lp->clp, count, rhs, upper, starts, cols, coef);
        rows = Clp_numberRows(lp->clp);
    } catch (...) {
        rows = -1;
    }
    vel_free(upper);
    vel_free(starts);
    if (rows < 0)
        return -1;
    lp->duals = VEL_REALLOC(double, lp->duals, rows + 1);
    lp->nrows = rows;
    lp->pivot_work = (lp->nrows + lp->ncols) / 16 + 1;
    return rows;
}

const double *lp_duals(const lp_model *lp)
{
    return lp->duals;
}

const double *lp_primal(const lp_model *lp)
{
    return lp->primal;
}

long lp_iterations(const lp_model *lp)
{
    return lp->iterations;
}

long lp_solves(const lp_model *lp)
{
    return lp->solves;
}

int lp_basis_size(const lp_model *lp)
{
    return lp->nrows + lp->ncols;
}

void lp_save_basis(const lp_model *lp, unsigned char *basis)
{
    const unsigned char *status = Clp_statusArray(lp->clp);
    int size = lp->nrows + lp->ncols;
    for (int k = 0; k < size; k++)
        basis[k] = status ? status[k] : 0;
}

void lp_load_basis(lp_model *lp, const unsigned char *basis)
{
    try {
        Clp_copyinStatus(lp->clp, basis);
    } catch (...) {
    }
}

#else /* no LP library: the interface with nothing behind it */

struct lp_model {
    int unused;
};

const char *lp_solver_name(void)
{
    return "none";
}

int lp_available(void)
{
    return 0;
}

int lp_live_models(void)
{
    return 0;
}

long lp_unwound_in_solve(void)
{
    return 0;
}

lp_model *lp_new(const cover_problem *)
{
    return 0;
}

void lp_delete(lp_model *) {}

int lp_add_rows(lp_model *, int, const int *, const int *, const double *, const double *)
{
    return -1;
}

void lp_forget(void) {}

int lp_solve(lp_model *, const cover_problem *, int, double, double *)
{
    return LP_FAILED;
}

const double *lp_duals(const lp_model *)
{
    return 0;
}

const double *lp_primal(const lp_model *)
{
    return 0;
}

long lp_iterations(const lp_model *)
{
    return 0;
}

long lp_solves(const lp_model *)
{
    return 0;
}

int lp_basis_size(const lp_model *)
{
    return 0;
}

void lp_save_basis(const lp_model *, unsigned char *) {}

void lp_load_basis(lp_model *, const unsigned char *) {}

#endif
