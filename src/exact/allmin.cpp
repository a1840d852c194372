/*
 * allmin.cpp -- every minimum cover of a function: all the sums of primes
 * with the fewest cubes, listed completely or up to a limit.
 *
 * The exact modes' covering problem is built as they build it (every prime;
 * the relatively essential primes, which are in every cover; the table of
 * the partially redundant ones), and the exact search proves the size of a
 * minimum cover of the table.  The totally redundant primes are in no
 * minimum cover: the essential primes cover them, so a cover holding one
 * would be redundant.  The minimum covers of the function are therefore the
 * essential primes with each minimum cover of the table.
 *
 * The table is reduced only in ways that keep every cover: a row with one
 * column takes that column, a row that contains another row goes.  Column
 * dominance, which the exact search also applies, is left out: of two
 * columns one of which covers the rows of the other, both can end a
 * minimum cover, so dropping one loses covers.  What is left falls apart
 * into independent blocks; a minimum cover of the table takes a minimum
 * cover of every block, the blocks' sizes being those of the proved cover
 * restricted to each.  cover_list.cpp lists the minimum covers of each
 * block, and the covers of the table are their products, the last block
 * varying fastest, up to the limit.
 *
 * Each cover is written as the exact modes write theirs: the essential
 * primes, then the chosen primes in the order of all primes, through the
 * sparse post-pass when the OFF-set is known.  Two covers the post-pass
 * makes the same are written once; the limit counts the covers of the
 * table, so with several outputs, whose covers the post-pass often makes
 * the same, fewer covers than the limit may be written although more
 * exist.  The solutions are ordered by their
 * literals, fewest first, counted as pla_cost() counts those of a written
 * cover (one per binary input that is not free, one per multiple-valued
 * input restricted to some of its values, one per output), on the cover as
 * found, before multiple-valued inputs are unravelled for writing; covers
 * with as many literals are ordered by their primes, compared by position
 * in the list of all primes, the first differing prime deciding.  The order
 * is thus fixed by the input alone.
 *
 * The run's time or work limit covers the whole listing.  The table may
 * not get built (the heuristic loop's cover, made first, is then the one
 * cover written); the first solve may be cut (the minimum is then not
 * proved, and its best cover is the only one listed); a block's listing
 * may be cut (its list then holds at least the proved cover's part, so at
 * least one cover is written); the products may be cut, and a sparse
 * post-pass leaves its cover as it was.  Every cover listed is a minimum
 * cover all the same.
 */
#include "exact.h"

#include <algorithm>

#include "../covering/matrix/matrix.h"
#include "../covering/mincov/mincov.h"
#include "../covering/search/search.h"
#include "../heuristic/heuristic.h"
#include "../host/host.h"
#include "../run/context.h"
#include "../run/stats.h"

/* A cover of the function as listed: the cover, its literals, the table
   columns of its primes (ascending) and its cubes in lex_order, to find
   covers the post-pass made the same. */
struct listed_cover {
    set_family *S;
    int literals;
    int *cols;
    set *cubes;
};


/* The literals of F as pla_cost() counts them on a written cover. */
static int cover_literals(set_family *F)
{
    int n = 0;
    int out = cube.num_vars - 1;
    set p, last;
    FOREACH_SET(F, p, last)
    {
        for (int v = 0; v < cube.num_binary_vars; v++)
            n += 2 - var_parts_in(p, v);
        for (int v = cube.num_binary_vars; v < out; v++)
            n += var_parts_in(p, v) < cube.part_last[v] - cube.part_first[v] + 1;
        n += var_parts_in(p, out);
    }
    return n;
}

/* Take the column of every row that has one into forced, and delete every
   row that contains another row, until neither applies.  Every cover of A
   is forced plus a cover of what is left, and the other way round. */
static void take_forced_columns(sparse_matrix *A, cover_solution *forced)
{
    for (;;) {
        sparse_row *single = sm_row_alloc();
        for (const sparse_row *row = A->row_head; row; row = row->next)
            if (row->count == 1)
                sm_row_insert(single, row->first->col);
        for (const sparse_element *e = single->first; e; e = e->next_in_row)
            solution_accept(forced, A, e->col);
        int taken = single->count;
        sm_row_free(single);
        if (sm_row_dominance(A) == 0 && taken == 0)
            return;
    }
}

/* The columns of cover that are columns of B. */
static sparse_row *cover_in_block(const sparse_row *cover, const sparse_matrix *B)
{
    sparse_row *part = sm_row_alloc();
    for (const sparse_element *e = cover->first; e; e = e->next_in_row)
        if (sm_get_col(B, e->col))
            sm_row_insert(part, e->col);
    return part;
}

/* The lists of minimum covers of the blocks of A (without its forced
   columns; consumed), given cover, a minimum cover of it; the number of
   blocks goes to *n. */
static cover_list *list_blocks(sparse_matrix *A, const sparse_row *cover, int limit, int *n)
{
    cover_list *lists = 0;
    *n = 0;
    while (A && A->row_count > 0) {
        sparse_matrix *L, *R;
        sparse_matrix *block = A;
        A = 0;
        if (sm_block_partition(block, &L, &R)) {
            sm_free(block);
            block = L;
            A = R;
        }
        lists = VEL_REALLOC(cover_list, lists, *n + 1);
        sparse_row *given = cover_in_block(cover, block);
        cover_list_minimum(block, given, limit, &lists[*n]);
        (*n)++;
        sm_row_free(given);
        sm_free(block);
    }
    if (A)
        sm_free(A);
    return lists;
}

/* Covers of the function from the block lists, in product order (the last
   block fastest), at most limit of them; *more tells whether the products
   went beyond it, *cut whether the run's limit ended them first. */
static listed_cover *product_covers(const exact_table *T, set_family *D, set_family *R,
                                    const cover_solution *forced, const cover_list *lists,
                                    int nblocks, int limit, int *count, int *more, int *cut)
{
    long long total = 1;
    for (int b = 0; b < nblocks; b++) {
        total *= lists[b].count;
        if (total > limit)
            total = (long long)limit + 1;
        if (lists[b].more)
            *more = 1;
    }
    if (total > limit) {
        *more = 1;
        total = limit;
    }
    listed_cover *covers = VEL_ALLOC(listed_cover, total + 1);
    int *at = VEL_ALLOC(int, nblocks + 1);
    char *no_essentials = VEL_ALLOC(char, T->P->count + 1);
    *count = 0;
    for (long long t = 0; t < total; t++) {
        vel_check_interrupt();
        if (t > 0 && vel_limit_hit) {
            *cut = 1;
            break;
        }
        sparse_row *chosen = sm_row_dup(forced->columns);
        for (int b = 0; b < nblocks; b++)
            for (int q = 0; q < lists[b].size; q++)
                sm_row_insert(chosen, lists[b].cols[(size_t)at[b] * lists[b].size + q]);
        listed_cover *c = &covers[(*count)++];
        c->S = exact_solution(T->E, T->P, chosen, no_essentials);
        if (R && !vel_run->skip_make_sparse)
            c->S = exact_sparse_solution(c->S, D, R);
        c->literals = cover_literals(c->S);
        c->cols = VEL_ALLOC(int, chosen->count + 1);
        int n = 0;
        for (const sparse_element *e = chosen->first; e; e = e->next_in_row)
            c->cols[n++] = e->col;
        c->cubes = sf_list(c->S);
        set_sort(c->cubes, (size_t)c->S->count, lex_order);
        sm_row_free(chosen);
        for (int b = nblocks - 1; b >= 0; b--) {
            if (++at[b] < lists[b].count)
                break;
            at[b] = 0;
        }
    }
    vel_free(no_essentials);
    vel_free(at);
    return covers;
}

/* The order of the solutions: fewer literals first, then by primes. */
static bool listed_before(const listed_cover &a, const listed_cover &b, int ncols)
{
    if (a.literals != b.literals)
        return a.literals < b.literals;
    return std::lexicographical_compare(a.cols, a.cols + ncols, b.cols, b.cols + ncols);
}

/* Compares the cubes of two covers: <0, 0 (the same cubes), >0. */
static int compare_cubes(const listed_cover &a, const listed_cover &b)
{
    if (a.S->count != b.S->count)
        return a.S->count < b.S->count ? -1 : 1;
    for (int i = 0; i < a.S->count; i++) {
        int d = lex_order(&a.cubes[i], &b.cubes[i]);
        if (d != 0)
            return d;
    }
    return 0;
}

/* Drop the covers that hold the same cubes as one before them in the
   order, then put the rest in the order; returns how many are left. */
static int order_covers(listed_cover *covers, int n, int ncols)
{
    int *by_cubes = VEL_ALLOC(int, n + 1);
    for (int i = 0; i < n; i++)
        by_cubes[i] = i;
    std::sort(by_cubes, by_cubes + n, [&](int a, int b) {
        int d = compare_cubes(covers[a], covers[b]);
        return d != 0 ? d < 0 : listed_before(covers[a], covers[b], ncols);
    });
    char *repeat = VEL_ALLOC(char, n + 1);
    for (int i = 1; i < n; i++)
        repeat[by_cubes[i]] = compare_cubes(covers[by_cubes[i - 1]], covers[by_cubes[i]]) == 0;
    vel_free(by_cubes);
    int kept = 0;
    for (int i = 0; i < n; i++) {
        if (!repeat[i]) {
            covers[kept++] = covers[i];
            continue;
        }
        sf_free(covers[i].S);
        vel_free(covers[i].cols);
        vel_free(covers[i].cubes);
    }
    vel_free(repeat);
    std::sort(covers, covers + kept, [&](const listed_cover &a, const listed_cover &b) {
        return listed_before(a, b, ncols);
    });
    return kept;
}

/* The chain of the covers, in their order; the list is released. */
static set_family *chain_covers(listed_cover *covers, int n)
{
    for (int i = 0; i < n; i++) {
        covers[i].S->next_family = i + 1 < n ? covers[i + 1].S : 0;
        vel_free(covers[i].cols);
        vel_free(covers[i].cubes);
    }
    set_family *first = covers[0].S;
    vel_free(covers);
    return first;
}

/* Every minimum cover of the table of T, given cover, one of them, as a
   chain of covers of the function; status gets what ended the list. */
static set_family *list_minimum_covers(const exact_table *T, set_family *D, set_family *R,
                                       const sparse_row *cover, allmin_status *status)
{
    int limit = status->max_solutions;
    sparse_matrix *work = sm_dup(T->table);
    cover_solution *forced = solution_alloc();
    take_forced_columns(work, forced);
    int nblocks;
    cover_list *lists = list_blocks(work, cover, limit, &nblocks);
    for (int b = 0; b < nblocks; b++)
        if (lists[b].stopped)
            status->cut = 1;

    int n, ncols = cover->count;
    listed_cover *covers =
        product_covers(T, D, R, forced, lists, nblocks, limit, &n, &status->more, &status->cut);
    for (int b = 0; b < nblocks; b++)
        cover_list_free(&lists[b]);
    vel_free(lists);
    solution_free(forced);
    n = order_covers(covers, n, ncols);
    status->count = n;
    return chain_covers(covers, n);
}

set_family *minimize_all_min(set_family *F, set_family *D, set_family *R, exact_proof *proof,
                             allmin_status *status)
{
    proof->stopped = 0;
    proof->fell_back = 0;
    status->count = 1;
    status->more = status->cut = 0;
    exact_table T;
    if (!exact_table_build(&T, F, D, 1)) {
        status->cut = 1;
        return exact_fall_back(proof);
    }

    int64_t start = util_cpu_time();
    exact_seed seed = {F, D, R, T.E, T.Rp, T.Rp_pos, T.table, proof->heuristic};
    sparse_row *cover = exact_solve_table(T.table, 0, 0, T.E->count, proof, 1, R ? &seed : 0);
    if (vel_run->trace)
        print_trace(T.P, "MINCOV     ", util_cpu_time() - start);

    set_family *first;
    start = util_cpu_time();
    if (T.table->row_count == 0) {
        /* The essential primes alone, written as the exact modes write
           them. */
        first = sf_save(T.E);
    } else if (T.E->count + cover->count > proof->lower_bound) {
        char *no_essentials = VEL_ALLOC(char, T.P->count + 1);
        first = exact_solution(T.E, T.P, cover, no_essentials);
        vel_free(no_essentials);
        if (R && !vel_run->skip_make_sparse)
            first = exact_sparse_solution(first, D, R);
        status->cut = 1;
    } else {
        first = list_minimum_covers(&T, D, R, cover, status);
        if (status->cut)
            vel_message(MSG_TIME_LIMIT_SOLUTIONS_CUT, 0,
                        "%s limit reached: %d minimum cover%s found, the list may be incomplete\n",
                        vel_limit_name(), status->count, status->count == 1 ? "" : "s");
    }
    if (vel_run->trace)
        print_trace(first, "ALL-MIN    ", util_cpu_time() - start);
    sm_row_free(cover);
    exact_table_free(&T);
    return first;
}
