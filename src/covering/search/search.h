/*
 * search.h -- the exact covering search: a minimum cover of a sparse
 * matrix by branch and bound with Lagrangian bounds, a warm start, a time
 * limit, and memory that does not grow with the depth.
 *
 * Files: search.cpp (the depth-first search, the blocks and the entries),
 * dominated_columns.cpp (the columns a node does without), local.cpp (the
 * local search), neighbourhood.cpp (the large neighbourhood search);
 * internal.h declares what they share.  The search works on the problem
 * form of ../problem/ and starts from and ends with the solver of
 * ../mincov/.
 */
#ifndef VELMIN_COVERING_SEARCH_SEARCH_H
#define VELMIN_COVERING_SEARCH_SEARCH_H

#include <cstdint>

#include "../matrix/matrix.h"

/* An exact solve's settings (in) and what it found out (out). */
struct cover_search {
    const sparse_row *warm; /* in: a cover of the matrix to start from, or null */
    int64_t deadline;       /* in: processor time (vel_cpu_time) to stop at; 0: none */
    int proven;             /* out: 1 when the result is a minimum cover */
    int lower_bound;        /* out: no cover of the matrix has fewer columns */
    int root_bound;         /* out: the bound before any branching */
    long nodes;             /* out: search nodes */
    int stopped;            /* out: 1 when the deadline stopped the search */
    /* in: a second start, asked for at most once, and only when the root
       bound of a block falls short of the block's incumbent: seed(seed_ctx)
       returns a new row of columns covering the matrix, or null.  The
       search frees it. */
    sparse_row *(*seed)(void *ctx);
    void *seed_ctx;
    sparse_row *seed_cover; /* the seed once asked for (the search's own) */
    int seed_asked;
};

/* A minimum cover of A by branch and bound with Lagrangian
   bounds (see search.cpp), as a new standalone row of column numbers; A
   is left unchanged.  The result is never larger than cs->warm.  When the
   deadline passes, the best cover found so far is returned with proven 0
   and the root's lower bound.  Verified like sm_minimum_cover's result.
   Its memory is that of one copy of A plus a trail, whatever the depth. */
sparse_row *sm_exact_cover(const sparse_matrix *A, cover_search *cs);

/* The greedy solver's cover of A (sm_minimum_cover in
   heuristic mode) as a start for sm_exact_cover, or null when A is too
   large for that solver to be quick, or it would pass the deadline. */
sparse_row *sm_greedy_start(const sparse_matrix *A, int64_t deadline);

#endif
