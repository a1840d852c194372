/*
 * cover_list.cpp -- every minimum cover of a covering table, by branch and
 * bound.
 *
 * The size k of a minimum cover is known (the exact search has proved it),
 * and one such cover is given.  The search lists the covers of exactly k
 * columns: a node is a state of the columns (free, taken, excluded), kept in
 * the exact search's own form of the problem (covering/problem.h), and it
 * branches on one free column, taken first and excluded second, so every
 * cover is reached once.  The column comes from the uncovered row with the
 * fewest open columns, and is one of the last cover listed when that row
 * has one: the search dives along the last cover and looks for others
 * around it, near the leaves, where a subtree without a cover of the size
 * is small.  Led by the relaxation alone it could leave the known covers
 * near the root and spend long in a large subtree that holds none.  A node is cut when no cover of at most k columns
 * extends it, which the exact search's bounds decide: the taken columns
 * plus pairwise disjoint uncovered rows, then the Lagrangian bound from the
 * multipliers the previous node left.  With the bound's reduced costs, a
 * free column whose taking (or leaving out) lifts the bound past k is
 * excluded (or taken).  Those are sound for listing because they speak of
 * every cover of at most k columns, not only of one better than an
 * incumbent.
 *
 * The exact search's other reductions would lose covers.  Column dominance
 * drops a column whose rows another column also covers, yet with every
 * column costing 1 the two give covers of the same size, and both belong in
 * the list.  What is sound instead comes from minimality: a minimum cover
 * is irredundant, every column covering some row that no other chosen
 * column covers (a row of its own).  So a node where some taken column has
 * lost its last row of its own is cut, and a free column is excluded when
 * taking it would cover all the rows of its own that a taken column has
 * left, or when it covers no uncovered row.  An uncovered row with a
 * single column left takes it, as in the exact search.
 *
 * The covers come out in the order of the search, after the given one,
 * which the search then skips.  The listing stops at a limit on the number
 * of covers, saying whether more exist, or once the run's time or work
 * limit is reached, saying the list may be incomplete; either way it stays
 * a list of minimum covers.  It stops there on its own, at its nodes and
 * subgradient steps, so it clears the run's jump target while it runs.  The search runs in one copy of the problem with its trail, as
 * the exact search does, so its memory does not grow with its depth.
 */
#include "exact.h"

#include "../covering/matrix/matrix.h"
#include "../covering/problem/problem.h"
#include "../host/host.h"

/* Subgradient steps at the root (or one per row, when there are more
   rows), at a node, and at a node again after fixing by reduced costs
   changed it; the initial step factors of the root and of the nodes.  As
   in the exact search, whose multipliers these bounds share. */
static const int ROOT_ITERATIONS = 1000;
static const int NODE_ITERATIONS = 200, REFIX_ITERATIONS = 60;
static const double ROOT_STEP = 2.0, NODE_STEP = 0.5;

struct list_run {
    cover_problem *P;
    int size;          /* columns of every cover listed */
    const char *given; /* per local column: in the given cover */
    char *last;        /* per local column: in the last cover listed */
    int limit;
    cover_list *out;
    int capacity; /* covers out->cols has room for */
    int done;     /* the limit on covers or the run's limit ended the listing */
};

/* Add the taken columns (the caller's numbers, ascending) to the list,
   unless they are the given cover, listed already.  A cover beyond the
   limit ends the listing with more set. */
static void record_cover(list_run *S)
{
    cover_problem *P = S->P;
    if (P->taken != S->size)
        return; /* never: size is the size of a minimum cover */
    int same = 1;
    for (int j = 0; j < P->ncols && same; j++)
        same = (P->col_state[j] == COL_TAKEN) == (S->given[j] != 0);
    if (same)
        return;
    cover_list *L = S->out;
    if (L->count >= S->limit) {
        L->more = 1;
        S->done = 1;
        return;
    }
    if (L->count == S->capacity) {
        S->capacity = S->capacity < S->limit / 2 ? 2 * S->capacity : S->limit;
        L->cols = VEL_REALLOC(int, L->cols, (size_t)S->capacity * S->size + 1);
    }
    int *to = L->cols + (size_t)L->count * S->size;
    for (int j = 0; j < P->ncols; j++) {
        S->last[j] = P->col_state[j] == COL_TAKEN;
        if (S->last[j])
            *to++ = P->col_number[j];
    }
    L->count++;
}

/* The rows of taken column j that no other taken column covers. */
static int own_rows(const cover_problem *P, int j)
{
    int own = 0;
    for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++)
        own += P->row_hits[P->col_rows[k]] == 1;
    return own;
}

/* Exclude every free column that would cover all the rows of their own
   left to taken column j, which has own of them.  Counts per column go in
   P->col_count, zero before and after. */
static int exclude_thieves(cover_problem *P, int j, int own)
{
    int *count = P->col_count;
    for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++) {
        int i = P->col_rows[k];
        if (P->row_hits[i] != 1)
            continue;
        for (int q = P->row_start[i]; q < P->row_start[i + 1]; q++)
            if (P->col_state[P->row_cols[q]] == COL_FREE)
                count[P->row_cols[q]]++;
    }
    int excluded = 0;
    for (int k = P->col_start[j]; k < P->col_start[j + 1]; k++) {
        int i = P->col_rows[k];
        if (P->row_hits[i] != 1)
            continue;
        for (int q = P->row_start[i]; q < P->row_start[i + 1]; q++) {
            int c = P->row_cols[q];
            if (P->col_state[c] == COL_FREE && count[c] == own) {
                cp_exclude(P, c);
                excluded++;
            }
            count[c] = 0;
        }
    }
    return excluded;
}

/* The irredundancy of a minimum cover, applied to the node: -1 when some
   taken column has no row of its own left (no minimum cover extends the
   node), else the number of free columns excluded because a minimum cover
   cannot take them. */
static int exclude_redundant(cover_problem *P)
{
    int excluded = 0;
    for (int t = 0; t < P->trail_len; t++) {
        int j = P->trail[t];
        if (P->col_state[j] != COL_TAKEN)
            continue;
        int own = own_rows(P, j);
        if (own == 0)
            return -1;
        excluded += exclude_thieves(P, j, own);
    }
    for (int j = 0; j < P->ncols; j++) {
        if (P->col_state[j] != COL_FREE)
            continue;
        int useful = 0;
        for (int k = P->col_start[j]; k < P->col_start[j + 1] && !useful; k++)
            useful = P->row_hits[P->col_rows[k]] == 0;
        if (!useful) {
            cp_exclude(P, j);
            excluded++;
        }
    }
    return excluded;
}

/* Reduce and bound the current node.  Returns 1 when it must be branched
   on, 0 when it is done: cut, or its cover recorded. */
static int settle_node(list_run *S)
{
    cover_problem *P = S->P;
    int iterations = NODE_ITERATIONS;
    for (;;) {
        if (!cp_propagate(P) || P->taken > S->size)
            return 0;
        int excluded = exclude_redundant(P);
        if (excluded < 0)
            return 0;
        if (excluded > 0)
            continue; /* rows may be left with one open column */
        if (P->uncovered == 0) {
            /* Not below size, the size of a minimum cover. */
            record_cover(S);
            return 0;
        }
        if (P->taken + cp_disjoint_rows(P) > S->size)
            return 0;
        double L = cp_lagrangian_bound(P, iterations, NODE_STEP, S->size + 1, 0);
        iterations = REFIX_ITERATIONS;
        if (cp_ceil_bound(L) > S->size)
            return 0;
        if (cp_fix_by_reduced_cost(P, L) == 0)
            return 1;
    }
}

/* The column to branch on: of the uncovered rows with the fewest open
   columns the first, and in it a free column of the last cover listed if
   there is one, else the free column the relaxation wants most (the
   smallest reduced cost); the first on ties. */
static int pick_column(const list_run *S)
{
    const cover_problem *P = S->P;
    int row = cp_branching_row(P);
    int pick = -1;
    for (int k = P->row_start[row]; k < P->row_start[row + 1]; k++) {
        int j = P->row_cols[k];
        if (P->col_state[j] != COL_FREE)
            continue;
        if (pick < 0 || S->last[j] > S->last[pick] ||
            (S->last[j] == S->last[pick] && P->reduced[j] < P->reduced[pick]))
            pick = j;
    }
    return pick;
}

/* List the covers below the current node: take the branching column and
   search, then exclude it and go on in the same frame. */
static void list_node(list_run *S)
{
    cover_problem *P = S->P;
    int mark = P->trail_len;
    while (!S->done) {
        vel_check_interrupt_work(P->nrows / 8 + 1);
        if (vel_limit_hit) {
            S->out->stopped = 1;
            S->done = 1;
            break;
        }
        S->out->nodes++;
        if (!settle_node(S))
            break;
        int pick = pick_column(S);
        int before = P->trail_len;
        cp_take(P, pick);
        list_node(S);
        cp_undo(P, before);
        if (S->done)
            break;
        cp_exclude(P, pick);
    }
    cp_undo(P, mark);
}

void cover_list_minimum(const sparse_matrix *A, const sparse_row *given, int limit,
                        cover_list *out)
{
    out->size = given->count;
    out->count = 1;
    out->more = out->stopped = 0;
    out->nodes = 0;
    out->cols = VEL_ALLOC(int, out->size + 1);
    int n = 0;
    for (const sparse_element *e = given->first; e; e = e->next_in_row)
        out->cols[n++] = e->col;
    if (A->row_count <= 0)
        return;
    if (vel_limit_hit) {
        out->stopped = 1;
        return;
    }

    jmp_buf *outer = vel_limit_target(0);
    list_run S = {};
    S.P = cp_build(A);
    S.size = given->count;
    S.limit = limit;
    S.out = out;
    S.capacity = 1;
    char *in_given = VEL_ALLOC(char, S.P->ncols + 1);
    const sparse_element *e = given->first;
    for (int j = 0; j < S.P->ncols; j++) {
        while (e && e->col < S.P->col_number[j])
            e = e->next_in_row;
        in_given[j] = e && e->col == S.P->col_number[j];
    }
    S.given = in_given;
    S.last = VEL_ALLOC(char, S.P->ncols + 1);
    for (int j = 0; j < S.P->ncols; j++)
        S.last[j] = in_given[j];
    /* The bar every bound is held against: no cover of more than size
       columns is listed. */
    S.P->best_cost = S.size + 1;
    cp_init_multipliers(S.P);
    int root_steps = S.P->nrows > ROOT_ITERATIONS ? S.P->nrows : ROOT_ITERATIONS;
    cp_lagrangian_bound(S.P, root_steps, ROOT_STEP, S.size + 1, 0);
    list_node(&S);
    vel_free(in_given);
    vel_free(S.last);
    cp_free(S.P);
    vel_limit_target(outer);
}

void cover_list_free(cover_list *L)
{
    VEL_FREE(L->cols);
    L->count = 0;
}
