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

#endif
