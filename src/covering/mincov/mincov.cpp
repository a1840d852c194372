/*
 * mincov.cpp -- the minimum-cover solver.
 *
 * A branch and bound over the sparse matrix, every column costing 1.  Each
 * node first shrinks its matrix to a fixpoint of column dominance,
 * essential columns (the only column of some row is taken) and row
 * dominance, then tries Gimpel's reduction, which hands the node over to a
 * smaller problem.  Otherwise it bounds the node from below by a set of
 * pairwise disjoint rows, splits the matrix into independent blocks when it
 * falls apart (the block with fewer columns solved first), and finally
 * branches on one column: taken first, left out second.  The column is
 * chosen among those of the disjoint rows, scoring each by the sum of
 * 1 / (count - 1) over its rows, so that columns covering many short rows
 * win; ties go to the lowest number.
 *
 * Bounds are exclusive: a node whose cost or lower bound reaches bound
 * returns none, so once the first branch has found a cover the second only
 * returns strictly cheaper ones, and on equal cost the first branch's cover
 * stands.  In heuristic mode only the first branch is followed: a greedy
 * descent through the same reductions.
 *
 * The first branch of the exact search works on its own copy of the
 * matrix, so nothing needs undoing; the second branch, and the greedy
 * descent, which has no second branch, go on in the node's own matrix.
 * The copies' headers and elements are recycled while a solve runs
 * (pool.cpp).  The caller's matrix is never touched, and the result is
 * checked against it before it is returned.
 */
#include "mincov.h"

#include <csetjmp>

#include "../../host/host.h"
#include "internal.h"

/* Take the only column of every row of count 1; returns the number of such
   columns, or -1 when select's cost reaches bound on the way. */
static int take_essentials(sparse_matrix *A, cover_solution *select, int bound)
{
    sparse_row *essential = sm_row_alloc();
    for (const sparse_row *row = A->row_head; row; row = row->next)
        if (row->count == 1)
            sm_row_insert(essential, row->first->col);
    for (const sparse_element *e = essential->first; e; e = e->next_in_row) {
        solution_accept(select, A, e->col);
        if (select->cost >= bound) {
            sm_row_free(essential);
            return -1;
        }
    }
    int n = essential->count;
    sm_row_free(essential);
    return n;
}

/* Once the run's limit is reached the fixpoint is not awaited: every
   reduction made leaves a matrix with the same minimum covers. */
int sm_reduce(sparse_matrix *A, cover_solution *select, int bound)
{
    int cols_gone, essentials, rows_gone;
    do {
        cols_gone = sm_col_dominance(A);
        essentials = take_essentials(A, select, bound);
        if (essentials < 0)
            return 0;
        rows_gone = sm_row_dominance(A);
    } while ((cols_gone || essentials || rows_gone) && !vel_limit_hit);
    return 1;
}

/* The branching column: among the columns of the rows in indep, the one
   with the greatest sum of 1 / (count - 1) over its rows, the lowest
   number on ties; -1 when there is none.  Every row has count 2 or more
   here, the rows of count 1 having been taken as essential.  Each column
   is scored once, its mark telling whether it was (the marks of these
   columns are cleared first: the block partition leaves its own). */
static int branching_column(sparse_matrix *A, const cover_solution *indep)
{
    for (const sparse_element *i = indep->columns->first; i; i = i->next_in_row)
        for (const sparse_element *e = A->row_table[i->col]->first; e; e = e->next_in_row)
            A->col_table[e->col]->mark = 0;
    int pick = -1;
    double best_score = -1.0;
    for (const sparse_element *i = indep->columns->first; i; i = i->next_in_row)
        for (const sparse_element *e = A->row_table[i->col]->first; e; e = e->next_in_row) {
            sparse_col *col = A->col_table[e->col];
            if (col->mark)
                continue;
            col->mark = 1;
            double score = 0.0;
            for (const sparse_element *f = col->first; f; f = f->next_in_col)
                score += 1.0 / (double)(A->row_table[f->row]->count - 1);
            if (score > best_score || (score == best_score && e->col < pick)) {
                best_score = score;
                pick = e->col;
            }
        }
    return pick;
}

/* Solve the two blocks L and R of a node one after the other: L (the one
   with fewer columns) on its own, then R on top of select and L's cover.
   Consumes L and R. */
static cover_solution *solve_blocks(sparse_matrix *L, sparse_matrix *R, cover_solution *select,
                                    int lower_bound, int bound, int heuristic)
{
    if (L->col_count > R->col_count) {
        sparse_matrix *t = L;
        L = R;
        R = t;
    }
    cover_solution *s1 = solution_alloc();
    cover_solution *best1 = sm_mincov(L, s1, 0, bound - select->cost, heuristic);
    solution_free(s1);
    sm_free(L);
    if (!best1) {
        sm_free(R);
        return 0;
    }
    for (const sparse_element *e = best1->columns->first; e; e = e->next_in_row)
        solution_add(select, e->col);
    solution_free(best1);
    cover_solution *best = sm_mincov(R, select, lower_bound, bound, heuristic);
    sm_free(R);
    return best;
}

/* The two branches of the exact search on column pick: taken, then left
   out, the second only looking for covers cheaper than the first.  The
   first works on a copy of A; the second, the node's last use of A and
   select, works on them in place, as sm_mincov allows. */
static cover_solution *branch(sparse_matrix *A, cover_solution *select, int pick, int lower_bound,
                              int bound)
{
    sparse_matrix *A1 = sm_dup(A);
    cover_solution *s1 = solution_dup(select);
    solution_accept(s1, A1, pick);
    cover_solution *best1 = sm_mincov(A1, s1, lower_bound, bound, 0);
    solution_free(s1);
    sm_free(A1);
    if (best1 && best1->cost == lower_bound)
        return best1;
    if (best1 && best1->cost < bound)
        bound = best1->cost;

    solution_reject(select, A, pick);
    cover_solution *best2 = sm_mincov(A, select, lower_bound, bound, 0);
    return solution_choose_best(best1, best2);
}

/* The budget of sm_budget_search: work left, counted as the elements,
   rows and columns of every node's matrix (-1: no budget), and the bytes
   of the host's allocations it may reach; the run's limit ends it too.
   Once spent, every node returns none at once. */
static long budget_work = -1;
static size_t budget_bytes;

void sm_forget(void)
{
    budget_work = -1;
    sm_prune_forget();
    sm_pool_forget();
}

void sm_recover(int pool_depth)
{
    budget_work = -1;
    sm_prune_forget();
    sm_pool_reset(pool_depth);
}

/* Charge a node of A to the budget; 0 when the budget is spent. */
static int budget_charge(const sparse_matrix *A)
{
    long work = A->row_count + A->col_count;
    for (const sparse_row *r = A->row_head; r; r = r->next)
        work += r->count;
    budget_work -= work;
    if (budget_work < 0 || vel_alloc_bytes() > budget_bytes || vel_limit_hit) {
        budget_work = 0;
        return 0;
    }
    return 1;
}

/* Nodes of sm_mincov since the process started, for the benchmark. */
static long mincov_nodes;

long sm_mincov_node_count(void)
{
    return mincov_nodes;
}

cover_solution *sm_mincov(sparse_matrix *A, cover_solution *select, int lower_bound, int bound,
                          int heuristic)
{
    for (;;) {
        mincov_nodes++;
        if (budget_work >= 0 && !budget_charge(A))
            return 0;
        vel_check_interrupt_work(A->row_count + A->col_count);
        if (!sm_reduce(A, select, bound) || select->cost >= bound)
            return 0;

        cover_solution *reduced;
        if (gimpel_reduce(A, select, lower_bound, bound, heuristic, &reduced))
            return reduced;

        cover_solution *indep = sm_maximal_independent_set(A);
        int new_lower = select->cost + indep->cost;
        if (new_lower < lower_bound)
            new_lower = lower_bound;
        int pick = branching_column(A, indep);
        solution_free(indep);

        if (new_lower >= bound)
            return 0;
        if (A->row_count == 0)
            return solution_dup(select);
        if (!heuristic && sm_prune_node(A, bound - select->cost))
            return 0;

        sparse_matrix *L, *R;
        if (sm_block_partition(A, &L, &R))
            return solve_blocks(L, R, select, new_lower, bound, heuristic);
        if (!heuristic)
            return branch(A, select, pick, new_lower, bound);

        /* The greedy descent follows the first branch alone, so it can take
           pick on A and select themselves, which the caller hands over for
           this call, and go on: the same node as a copy would give, without
           the copy or a level of recursion. */
        solution_accept(select, A, pick);
        lower_bound = new_lower;
    }
}

void sm_verify_cover(const sparse_matrix *A, const sparse_row *cover)
{
    for (const sparse_row *row = A->row_head; row; row = row->next)
        if (!sm_row_intersects(row, cover)) {
            vel_console_channel(CHANNEL_MESSAGE);
            vel_printf("Fatal error: file %s, line %d\n%s\n", "mincov", 91,
                       "mincov: internal error -- cover verification failed\n");
            vel_message_log(MSG_INTERNAL_COVER_CHECK, 0, vel_message_text(MSG_INTERNAL_COVER_CHECK));
            longjmp(ex_buf__, 1);
        }
}

sparse_row *sm_minimum_cover(const sparse_matrix *A, int heuristic)
{
    if (A->row_count <= 0)
        return sm_row_alloc();
    int bound = A->col_count + 1;

    sm_pool_enter();
    cover_solution *select = solution_alloc();
    sparse_matrix *work = sm_dup(A);
    cover_solution *best = sm_mincov(work, select, 0, bound, heuristic);
    sm_free(work);
    solution_free(select);
    /* The bound exceeds the number of columns, so a search always ends with
       a cover; an empty result would be caught by the check below. */
    sparse_row *result = best ? sm_row_dup(best->columns) : sm_row_alloc();
    if (best)
        solution_free(best);
    sm_pool_leave();

    sm_verify_cover(A, result);
    return result;
}

sparse_row *sm_budget_search(const sparse_matrix *A, int heuristic, int lower_bound, int bound,
                             long work_limit, size_t bytes)
{
    if (A->row_count <= 0)
        return sm_row_alloc();
    sm_pool_enter();
    budget_work = work_limit;
    budget_bytes = vel_alloc_bytes() + bytes;
    if (!heuristic)
        sm_prune_begin(A);
    cover_solution *select = solution_alloc();
    sparse_matrix *work = sm_dup(A);
    cover_solution *best = sm_mincov(work, select, lower_bound, bound, heuristic);
    int spent = budget_work == 0;
    budget_work = -1;
    sm_prune_end();
    sm_free(work);
    solution_free(select);
    sparse_row *result = best && !spent ? sm_row_dup(best->columns) : 0;
    if (best)
        solution_free(best);
    sm_pool_leave();
    return result;
}

set do_sm_minimum_cover(const set_family *F)
{
    sparse_matrix *M = sm_alloc();
    for (int i = 0; i < F->count; i++) {
        const word_t *p = GETSET(F, i);
        for (int w = LOOP(p); w >= 1; w--)
            for (int b = 0; b < 32; b++)
                if (p[w] & ((word_t)1 << b))
                    sm_insert(M, i, (w - 1) * 32 + b);
    }
    sparse_row *cover = sm_minimum_cover(M, 1);
    sm_free(M);
    set result = set_new(F->sf_size);
    for (const sparse_element *e = cover->first; e; e = e->next_in_row)
        set_insert(result, e->col);
    sm_row_free(cover);
    return result;
}
