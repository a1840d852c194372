/*
 * mincov.h -- the minimum-cover solver over a sparse_matrix and the
 * reductions it applies at every node of its search.
 *
 * The solver picks columns so that every row has an element in a chosen
 * column, every column costing 1.  In exact mode it is a branch and bound
 * that returns a cover of minimum size; in heuristic mode only the first
 * branch (take the chosen column) is followed at every node, a greedy
 * descent.  Column numbers are the caller's own; nothing is renumbered.
 *
 * Files: solution.cpp (cover_solution), mincov.cpp (the search and its
 * entries), row_col_dominance.cpp (row and column dominance), gimpel.cpp
 * (Gimpel's reduction), indep.cpp (the independent-set lower bound),
 * partition.cpp (block partition), prune.cpp (the Lagrangian cut-off of
 * sm_budget_search's exact reruns, internal.h).  The exact search with
 * Lagrangian bounds, which calls this solver, is in ../search/.
 */
#ifndef VELMIN_COVERING_MINCOV_MINCOV_H
#define VELMIN_COVERING_MINCOV_MINCOV_H

#include <cstdint>

#include "../../cube/cube.h"
#include "../matrix/matrix.h"

/* A partial or complete cover: the chosen column numbers (a standalone row,
   ascending) and their cost, 1 per column added.  Owns its row. */
struct cover_solution {
    sparse_row *columns;
    int cost;
};

/* ---- solutions (solution.cpp) ----------------------------------------- */

cover_solution *solution_alloc(void);
void solution_free(cover_solution *s);
cover_solution *solution_dup(const cover_solution *s);
/* Insert column c and add 1 to the cost, even when c was already there. */
void solution_add(cover_solution *s, int c);
/* Add column c to s and delete from A every row covered by c (column c and
   any other column left empty go with them). */
void solution_accept(cover_solution *s, sparse_matrix *A, int c);
/* Delete column c from A (rows left empty go with it); s is unchanged. */
void solution_reject(cover_solution *s, sparse_matrix *A, int c);
/* Of a and b (either may be null) keep the cheaper, a on equal cost, and
   release the other. */
cover_solution *solution_choose_best(cover_solution *a, cover_solution *b);

/* ---- the solver (mincov.cpp) ------------------------------------------ */

/* A minimum (exact mode, heuristic == 0) or greedy (heuristic != 0) cover
   of A as a new standalone row of column numbers, ascending; A is left
   unchanged and the caller releases the row.  The result is verified
   against A; a failure is an internal error that unwinds to the entry. */
sparse_row *sm_minimum_cover(const sparse_matrix *A, int heuristic);

/* One node of the search.  Works on A and select in place (deleting lines
   of A, adding columns to select); the caller owns and releases both.
   Returns a new solution that includes select's columns and costs less
   than bound, or null when the explored branches hold none.  lower_bound
   is a known lower bound on the cost of any cover extending select. */
cover_solution *sm_mincov(sparse_matrix *A, cover_solution *select, int lower_bound, int bound,
                          int heuristic);

/* Nodes visited by sm_mincov since the process started (the benchmark
   reads it around a solve). */
long sm_mincov_node_count(void);

/* Drop, without releasing, whatever the solvers hold (sm_budget_search's
   budget and cut-off, the matrix's recycling lists).  For the unwinding
   path, after the host has released every block wholesale. */
void sm_forget(void);

/* After a step that the run's limit cut short, while the blocks it
   allocated are still live: give the recycled blocks back, put the pool's
   depth back to pool_depth (sm_pool_depth when the step began), and drop
   the budget and cut-off of a budget search the step was in. */
void sm_recover(int pool_depth);

/* sm_mincov in the given mode on a copy of A, from an empty selection,
   within a budget: work_limit (the elements, rows and columns of its
   nodes' matrices, summed), bytes of memory beyond what is in use now,
   and the run's limit (vel_limit_hit).  Returns the columns of the cover
   found, or null when there is none below bound or the budget ran out.
   With bound minimum + 1 and lower_bound minimum, where minimum is the
   size of a minimum cover, the exact search ends at the first cover of
   that size in its order, which is the one its full search returns. */
sparse_row *sm_budget_search(const sparse_matrix *A, int heuristic, int lower_bound, int bound,
                             long work_limit, size_t bytes);

/* The reductions every node of the search starts with, to a fixpoint:
   column dominance, essential columns (accepted into select), row
   dominance.  Returns 0 as soon as select's cost reaches bound, else 1. */
int sm_reduce(sparse_matrix *A, cover_solution *select, int bound);

/* The check sm_minimum_cover applies to its result: every row of A must
   meet cover.  On failure prints the internal-error message and unwinds
   through ex_buf__ with the value 1; returns only when cover is sound. */
void sm_verify_cover(const sparse_matrix *A, const sparse_row *cover);

/* Heuristic minimum cover of F read as a 0/1 matrix (set i is row i, its
   part numbers are the columns); returns a new set of sf_size parts. */
set do_sm_minimum_cover(const set_family *F);

/* ---- reductions ------------------------------------------------------- */

/* row_col_dominance.cpp: delete every row that contains all the columns
   of another row (of two equal rows the lower-numbered stays); returns the
   number of rows deleted. */
int sm_row_dominance(sparse_matrix *A);
/* row_col_dominance.cpp: delete every column whose rows all lie in
   another column (of two equal columns the higher-numbered stays); returns
   the number of columns deleted. */
int sm_col_dominance(sparse_matrix *A);

/* gimpel.cpp: Gimpel's reduction of a row with two columns, one of which
   covers only one other row.  Returns 0 and leaves A untouched when no row
   qualifies.  Otherwise reduces A, solves the reduced problem with
   sm_mincov (bounds lowered by 1, same mode), completes that solution with
   the right one of the two columns, stores it (or null) in *best and
   returns 1. */
int gimpel_reduce(sparse_matrix *A, cover_solution *select, int lower_bound, int bound,
                  int heuristic, cover_solution **best);

/* indep.cpp: a set of pairwise disjoint rows of A, greedily chosen; the
   solution's columns row holds the row numbers, its cost their number (a
   lower bound on any cover of A).  Overwrites the row marks of A. */
cover_solution *sm_maximal_independent_set(sparse_matrix *A);

/* partition.cpp: when A is not connected, split it into L, the block of its
   first row, and R, all other rows: two new matrices owned by the caller;
   returns 1.  Returns 0 and creates nothing when A is one block (or has no
   rows).  Overwrites the row and column marks of A. */
int sm_block_partition(sparse_matrix *A, sparse_matrix **L, sparse_matrix **R);

#endif
