/*
 * neighbourhood.cpp -- a large neighbourhood search that improves the
 * incumbent of a block whose search runs long.
 *
 * The local search (local.cpp) moves a column or two at a time; once it
 * stalls, a smaller cover may differ from the incumbent in many columns at
 * once.  This search keeps part of the incumbent and lets the branch and
 * bound look, within a few hundred nodes, for a better completion of the
 * rest.  It frees a neighbourhood of incumbent columns grown breadth-first
 * from a seed column: two incumbent columns are neighbours when some
 * column covers a row of each, so the neighbourhood holds the columns
 * that its replacements would touch.  Every other incumbent column is
 * taken, and the node left is handed to the search.  Most such nodes are
 * cut at once by their bound; the ones that are not are where the better
 * covers lie.
 *
 * The neighbourhoods hold half the incumbent, then 60, 70, 80 and 90 % of
 * it (a smaller part of a stalled cover is rarely worth replacing), and
 * then again from half.  Each size is tried from at most SEEDS seed
 * columns spread evenly over the incumbent.  The search stops once its
 * nodes reach the budget, the incumbent reaches the target, or the run's
 * limit is reached; a cursor keeps the size and the seed it
 * reached, so that the next call goes on from there.  It has no random
 * choices: the same problem gives the same result.
 *
 * With a linear relaxation the search has a second kind of neighbourhood,
 * the one a node's LP solution draws: the columns where the solution and
 * the incumbent agree (both hold the column, or neither does) are fixed,
 * and the search looks for a better cover among the rest.  Where the LP
 * and the incumbent disagree is where a better cover is likely to differ,
 * and on a random 10-input table this found, at the 82nd node, the
 * minimum that neither the search with the LP nor the neighbourhoods of
 * the incumbent had found in two minutes.
 */
#include "internal.h"

#include "../../host/host.h"

/* Seed columns per neighbourhood size, and the nodes one neighbourhood's
   search may visit. */
static const int SEEDS = 64;
static const long NODES_PER_NEIGHBOURHOOD = 200;
static const int PERCENT[] = {50, 60, 70, 80, 90};
/* An LP value within AGREEMENT of 0 or 1 agrees with the incumbent's. */
static const double AGREEMENT = 1e-6;

namespace
{

struct grow {
    cover_problem *P;
    char *freed;    /* per column: in the neighbourhood */
    char *col_seen; /* per column: its rows visited */
    char *row_seen; /* per row: its incumbent columns visited */
    int *queue;     /* the neighbourhood, in the order it grew */
    int count;      /* its size so far */
    int size;       /* the size it grows to */
    int *cols_seen; /* the columns and rows marked, to clear them */
    int *rows_seen;
    int ncols_seen, nrows_seen;
};

/* The rows of column j not visited yet: their incumbent columns join the
   neighbourhood while it has room. */
void visit_rows_of(grow *G, int j)
{
    cover_problem *P = G->P;
    for (int b = P->col_start[j]; b < P->col_start[j + 1] && G->count < G->size; b++) {
        int r = P->col_rows[b];
        if (G->row_seen[r])
            continue;
        G->row_seen[r] = 1;
        G->rows_seen[G->nrows_seen++] = r;
        for (int e = P->row_start[r]; e < P->row_start[r + 1] && G->count < G->size; e++) {
            int d = P->row_cols[e];
            if (P->best[d] && !G->freed[d]) {
                G->freed[d] = 1;
                G->queue[G->count++] = d;
            }
        }
    }
}

/* Grow the neighbourhood of seed to size columns of the incumbent; returns
   its size (smaller when the seed's component of the incumbent is). */
int grow_neighbourhood(grow *G, int seed, int size)
{
    cover_problem *P = G->P;
    int head = 0;
    G->count = G->ncols_seen = G->nrows_seen = 0;
    G->size = size;
    G->queue[G->count++] = seed;
    G->freed[seed] = 1;
    while (head < G->count && G->count < size) {
        int c = G->queue[head++];
        for (int k = P->col_start[c]; k < P->col_start[c + 1] && G->count < size; k++) {
            int i = P->col_rows[k];
            for (int a = P->row_start[i]; a < P->row_start[i + 1] && G->count < size; a++) {
                int j = P->row_cols[a];
                if (G->col_seen[j])
                    continue;
                G->col_seen[j] = 1;
                G->cols_seen[G->ncols_seen++] = j;
                visit_rows_of(G, j);
            }
        }
    }
    for (int k = 0; k < G->ncols_seen; k++)
        G->col_seen[G->cols_seen[k]] = 0;
    for (int k = 0; k < G->nrows_seen; k++)
        G->row_seen[G->rows_seen[k]] = 0;
    return G->count;
}

} // namespace

int cp_neighbourhood_search(cover_problem *P, long node_budget, int target,
                            cp_subtree_search search, void *ctx,
                            cp_neighbourhood_cursor *cursor)
{
    int n = P->ncols, m = P->nrows;
    grow G = {};
    G.P = P;
    G.freed = VEL_ALLOC(char, n + 1);
    G.col_seen = VEL_ALLOC(char, n + 1);
    G.row_seen = VEL_ALLOC(char, m + 1);
    G.queue = VEL_ALLOC(int, n + 1);
    G.cols_seen = VEL_ALLOC(int, n + 1);
    G.rows_seen = VEL_ALLOC(int, m + 1);
    int *members = VEL_ALLOC(int, n + 1); /* the incumbent's columns */
    const int sizes = (int)(sizeof PERCENT / sizeof PERCENT[0]);
    int start_cost = P->best_cost, listed_cost = -1, count = 0;
    long nodes = 0;
    int s = cursor->size % sizes, k = cursor->seed;
    while (P->best_cost > target && nodes < node_budget && !vel_limit_hit) {
        /* The incumbent changes only by getting smaller: its columns are
           listed again when its size has changed. */
        if (P->best_cost != listed_cost) {
            count = 0;
            for (int j = 0; j < n; j++)
                if (P->best[j])
                    members[count++] = j;
            listed_cost = P->best_cost;
        }
        if (count == 0)
            break;
        /* The seeds of this size: every stride-th incumbent column, from
           the seed-th. */
        int stride = (count + SEEDS - 1) / SEEDS;
        if (k * stride >= count) {
            s = (s + 1) % sizes; /* this size is done: the next one */
            k = 0;
            continue;
        }
        int seed = members[k++ * stride];
        int size = grow_neighbourhood(&G, seed, (int)((long)P->best_cost * PERCENT[s] / 100) + 1);
        int mark = P->trail_len;
        for (int j = 0; j < n; j++)
            if (P->best[j] && !G.freed[j] && P->col_state[j] == COL_FREE)
                cp_take(P, j);
        for (int q = 0; q < size; q++)
            G.freed[G.queue[q]] = 0;
        long used = search(P, NODES_PER_NEIGHBOURHOOD, ctx);
        nodes += used > 0 ? used : 1;
        cp_undo(P, mark);
    }
    cursor->size = s;
    cursor->seed = k;
    vel_free(members);
    vel_free(G.freed);
    vel_free(G.col_seen);
    vel_free(G.row_seen);
    vel_free(G.queue);
    vel_free(G.cols_seen);
    vel_free(G.rows_seen);
    return P->best_cost < start_cost;
}

int cp_agreement_search(cover_problem *Q, cover_problem *P, const double *x, long node_budget,
                        cp_subtree_search search, void *ctx)
{
    int n = P->ncols;
    cp_copy_incumbent(Q, P);
    for (int i = 0; i < P->nrows; i++)
        Q->u[i] = P->u[i];
    int mark = Q->trail_len;
    for (int j = 0; j < n; j++) {
        if (Q->col_state[j] != COL_FREE)
            continue;
        if (P->best[j] && x[j] > 1 - AGREEMENT)
            cp_take(Q, j);
        else if (!P->best[j] && x[j] < AGREEMENT)
            cp_exclude(Q, j);
    }
    search(Q, node_budget, ctx);
    cp_undo(Q, mark);
    if (Q->best_cost >= P->best_cost)
        return 0;
    cp_copy_incumbent(P, Q);
    return 1;
}
