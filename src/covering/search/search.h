/*
 * search.h -- the exact covering search: a minimum cover of a sparse
 * matrix by branch and bound with Lagrangian bounds, a warm start, a stop
 * at the run's limit, and memory that does not grow with the depth.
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

struct cover_problem;

/* An exact solve's settings (in) and what it found out (out). */
struct cover_search {
    const sparse_row *warm; /* in: a cover of the matrix to start from, or null */
    int proven;             /* out: 1 when the result is a minimum cover */
    int lower_bound;        /* out: no cover of the matrix has fewer columns */
    int root_bound;         /* out: the bound before any branching */
    long nodes;             /* out: search nodes */
    long level_nodes;       /* out: of them, the nodes of the level-by-level proofs */
    int stopped;            /* out: 1 when the run's limit stopped the search */
    /* in: a second start, asked for at most once, and only when the root
       bound of a block falls short of the block's incumbent: seed(seed_ctx)
       returns a new row of columns covering the matrix, or null.  The
       search frees it. */
    sparse_row *(*seed)(void *ctx);
    void *seed_ctx;
    sparse_row *seed_cover; /* the seed once asked for (the search's own) */
    int seed_asked;
    /* in: the linear relaxation, when the build has an LP library (lp.h):
       COVER_LP_OFF, the Lagrangian bounds alone; COVER_LP_NEAR, the LP
       at the root and near the cut, with strong branching; COVER_LP_EVERY,
       at every node, with a probe at every branching (for the tests). */
    int lp_mode;
    long lp_solves;     /* out: LP solves, probes included */
    long lp_iterations; /* out: their pivots */
    long lp_probes;     /* out: strong branching probes */
    long lp_stopped;    /* out: LP solves the run's limit stopped in the middle */
    long lp_cuts;       /* out: cuts added to the LP at the roots */
    /* in, for the tests: called with every bound a node of a block's
       search computes (the node's state is P's), or null. */
    void (*on_bound)(void *ctx, const cover_problem *P, double bound);
    void *bound_ctx;
    /* in, for the tests: the work after which a restarted search turns to
       proving its bound level by level (0: the search's own). */
    long long level_work;
};

enum { COVER_LP_OFF = 0, COVER_LP_NEAR = 1, COVER_LP_EVERY = 2 };

/* A minimum cover of A by branch and bound with Lagrangian
   bounds (see search.cpp), as a new standalone row of column numbers; A
   is left unchanged.  The result is never larger than cs->warm.  Once the
   run's limit is reached (vel_limit_hit), the best cover found so far is
   returned with proven 0 and a lower bound, the least of the open nodes
   or the level proven (at least the root's) when higher: the search stops on
   its own, with the run's jump target cleared while it runs.  Verified
   like sm_minimum_cover's result.  Its memory is that of one copy of A
   plus a trail, whatever the depth. */
sparse_row *sm_exact_cover(const sparse_matrix *A, cover_search *cs);

/* The greedy solver's cover of A (sm_minimum_cover in
   heuristic mode) as a start for sm_exact_cover, or null when A is too
   large for that solver to be quick, or the run's limit stopped it. */
sparse_row *sm_greedy_start(const sparse_matrix *A);

#endif
