/*
 * problem.h -- the exact covering search's own form of a covering problem,
 * with the node state, the lower bounds and the covers the search and the
 * earlier search's Lagrangian cut-off (mincov/prune.cpp) work from.
 *
 * Files: problem.cpp (building it, fixing columns and undoing), bound.cpp
 * (lower bounds and reduced-cost fixing), primal.cpp (covers built from
 * the multipliers).  The search that works on it is in ../search/.
 *
 * Rows and columns are renumbered 0 .. n - 1 and stored twice, as the
 * columns of each row and the rows of each column, in flat arrays that
 * never change during a search.  A node of the search is a state of the
 * columns: free, taken or excluded.  Every fixing is pushed on a trail and
 * undone by popping it, so the search holds one copy of the problem
 * whatever its depth: its memory is that of the problem plus a trail of at
 * most one entry per column.
 */
#ifndef VELMIN_COVERING_PROBLEM_PROBLEM_H
#define VELMIN_COVERING_PROBLEM_PROBLEM_H

#include "../matrix/matrix.h"

enum { COL_FREE = 0, COL_TAKEN = 1, COL_EXCLUDED = 2 };

struct cover_problem {
    int nrows, ncols;
    int *row_start, *row_cols; /* columns of row i: row_cols[row_start[i] ..] */
    int *col_start, *col_rows; /* rows of column j */
    int *col_number;           /* the caller's number of column j */

    /* The node: column states, per row the taken columns that cover it and
       the columns that are not excluded, the number of taken columns and of
       uncovered rows, the trail of fixed columns. */
    signed char *col_state;
    int *row_hits;
    int *row_open;
    int taken;
    int uncovered;
    int *trail;
    int trail_len;
    int *units; /* rows left with one open column, waiting to be taken */
    int unit_count;

    /* Lagrangian multipliers per row (kept across nodes: each node starts
       from the values the previous one left), reduced costs per column,
       and the best multipliers of the last bound computed. */
    double *u;
    double *best_u;
    double *reduced;
    double *direction; /* per row: the last step's direction */

    /* The incumbent: a cover (1 per local column taken) and its size. */
    char *best;
    int best_cost;

    /* Scratch of the bounds and the greedy: one int per row and one per
       column, one double per column; and the Lagrangian bound's lists of
       the node's uncovered rows and free columns. */
    int *row_scratch;
    int *col_scratch;
    double *col_weight;
    int *open_rows;
    int *free_cols;
    int *negative_cols; /* the bound's free columns of negative reduced cost */
    /* Scratch of the dominance pass: uncovered rows per column, and a
       mark per row. */
    int *col_count;
    int *row_mark;
};

/* ---- problem.cpp ------------------------------------------------------- */

/* The problem of A (every row must be covered by a column of A) with every
   column free; no incumbent yet (best_cost = ncols + 1). */
cover_problem *cp_build(const sparse_matrix *A);
void cp_free(cover_problem *P);
/* Fix column j (free) to taken or excluded, pushing it on the trail.
   Excluding can leave rows with one open column: they are queued. */
void cp_take(cover_problem *P, int j);
void cp_exclude(cover_problem *P, int j);
/* Undo fixings until the trail has length mark. */
void cp_undo(cover_problem *P, int mark);
/* Take the open column of every queued row; 0 when some uncovered row has
   no open column left (the node holds no cover), else 1. */
int cp_propagate(cover_problem *P);
/* Record the taken columns as the incumbent. */
void cp_record_taken(cover_problem *P);
/* Make from's incumbent to's: two problems of the same block (a copy
   the helpers search in and the block itself). */
void cp_copy_incumbent(cover_problem *to, const cover_problem *from);
/* The row to branch on: of the uncovered rows with the fewest open
   columns, the first.  The node must have an uncovered row. */
int cp_branching_row(const cover_problem *P);

/* ---- bound.cpp --------------------------------------------------------- */

/* Number of pairwise disjoint uncovered rows found greedily, the short rows
   first: every cover of the node needs a column for each. */
int cp_disjoint_rows(cover_problem *P);
/* A Lagrangian lower bound on the size of any cover of the node (taken
   columns included), improved by at most iterations steps of subgradient
   optimisation from the current multipliers, stopping early once its
   ceiling reaches target.  Leaves the best multipliers in u and their
   reduced costs in reduced.  step is the initial step factor.  With
   greedy_every > 0 the Lagrangian greedy (cp_greedy) runs every that many
   steps, and a better incumbent lowers target. */
double cp_lagrangian_bound(cover_problem *P, int iterations, double step, int target,
                           int greedy_every);
/* Multipliers to start from, so that no column's multipliers sum to more
   than 1 (a solution of the dual of the linear relaxation): the better of
   a dual ascent (the rows, shortest first, each get the least slack left
   on their columns; worth at least the disjoint rows) and an even split
   (each row the least 1 / |column| of its columns). */
void cp_init_multipliers(cover_problem *P);
/* Smallest integer at least the bound L, allowing for rounding. */
int cp_ceil_bound(double L);
/* Reduced-cost fixing against the incumbent, with bound L and the reduced
   costs left by cp_lagrangian_bound: a free column whose inclusion (or
   exclusion) would lift the bound to best_cost is excluded (or taken).
   Returns the number of columns fixed. */
int cp_fix_by_reduced_cost(cover_problem *P, double L);

/* ---- primal.cpp -------------------------------------------------------- */

/* A cover of the node built greedily, guided by the multipliers, made
   irredundant and improved by swaps of two columns for one; it replaces
   the incumbent when smaller.  Returns 1 when it did. */
int cp_greedy(cover_problem *P);
/* Make the incumbent, extended from the columns flagged in start (which
   need not cover everything), a cover: complete it greedily, drop
   redundant columns, try swaps; it replaces the incumbent when smaller. */
int cp_complete(cover_problem *P, const char *start);

#endif
