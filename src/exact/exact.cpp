/*
 * exact.cpp -- minimization by prime selection, and the enumeration of
 * further solutions.
 *
 * Every prime of F + D is generated.  The primes that are relatively
 * essential (they alone cover some minterm of F) belong to every solution;
 * the totally redundant ones (covered by those and D) belong to none.  The
 * choice among the partially redundant primes is a covering problem: the
 * irredundant machinery derives a table whose columns are primes (numbered
 * by their position in the list of all primes, a plain int, so any number
 * of primes fits) and whose rows are regions that some chosen column must
 * cover, and the covering solver picks the columns, exactly or greedily.
 *
 * Further solutions come from the same table with the columns of every
 * earlier solution deleted, so each is computed on an ever smaller table
 * and never from scratch.  Deleting columns can empty a row: every prime
 * that could cover it has been used.  Then either the enumeration ends
 * after chaining the solution whose deletion emptied the row, or (with
 * grow_essentials) the prime whose deletion emptied it joins the essential
 * primes for all later solutions, and the enumeration goes on.  Such a
 * prime is also in the solution of the same pass; it is written there
 * once.
 *
 * Every solution built from a selection of primes goes through the sparse
 * post-pass when the OFF-set is known.  The solutions of one call are
 * pairwise distinct as sets of cubes: a solution equal to one already
 * chained is dropped and not counted.
 *
 * Under a time or work limit the caller has the heuristic loop's cover
 * made first.  The primes, the split and the table are one step that the
 * limit may cut (limit_step.cpp); so is a greedy solve, which has no
 * answer before its end.  A cut there makes the heuristic cover the
 * answer: valid, but no selection of primes.  The exact search stops on
 * its own at the limit with its best cover, which starts no worse than
 * the heuristic cover (its seed); a sparse post-pass that the limit cuts
 * leaves its solution as it was; and the enumeration ends at the limit
 * with the solutions chained so far.
 */
#include "exact.h"

#include "../covering/matrix/matrix.h"
#include "../covering/mincov/mincov.h"
#include "../covering/search/search.h"
#include "../heuristic/heuristic.h"
#include "../host/host.h"
#include "../run/context.h"
#include "../run/stats.h"

static void exact_trace(set_family *F, const char *name, int64_t start)
{
    if (vel_run->trace) print_trace(F, name, util_cpu_time() - start);
}

/* True when A and B hold the same cubes, in whatever order. */
static bool same_cover(set_family *A, set_family *B)
{
    if (A->count != B->count) return false;
    set *la = sf_list(A);
    set *lb = sf_list(B);
    set_sort(la, (size_t)A->count, lex_order);
    set_sort(lb, (size_t)B->count, lex_order);
    bool same = true;
    for (int i = 0; i < A->count && same; i++) same = setp_equal(la[i], lb[i]);
    vel_free(la);
    vel_free(lb);
    return same;
}

/* True when S equals some cover of the chain that starts at first. */
static bool already_chained(set_family *first, set_family *S)
{
    for (set_family *A = first; A; A = A->next_family)
        if (same_cover(A, S)) return true;
    return false;
}

set_family *exact_solution(set_family *E, set_family *P, const sparse_row *chosen,
                           const char *in_essentials)
{
    set_family *S = sf_new(100, cube.num_parts);
    set p, last;
    FOREACH_SET(E, p, last) sf_addset(S, p);
    for (const sparse_element *e = chosen->first; e; e = e->next_in_row)
        if (!in_essentials[e->col]) sf_addset(S, GETSET(P, e->col));
    return S;
}

static sparse_row *columns_of_cover(set_family *H, set_family *E, set_family *Rp, const int *Rp_pos,
                                    const sparse_matrix *table);

set_family *exact_heuristic_cover(set_family *F, set_family *D, set_family *R, int *cut)
{
    int64_t time[TIME_COUNT] = {};
    long calls[TIME_COUNT] = {};
    run_context nested;
    run_context *outer = run_enter_nested(&nested, time, calls);
    nested.loop_cut = 0;
    set_family *H = velmin(sf_save(F), D, R);
    run_leave(outer);
    if (cut)
        *cut = nested.loop_cut;
    return H;
}

sparse_row *exact_seed_cover(void *ctx)
{
    exact_seed *src = (exact_seed *)ctx;
    if (src->H)
        return columns_of_cover(src->H, src->E, src->Rp, src->Rp_pos, src->table);
    set_family *H = exact_heuristic_cover(src->F, src->D, src->R, 0);
    sparse_row *cover = columns_of_cover(H, src->E, src->Rp, src->Rp_pos, src->table);
    sf_free(H);
    return cover;
}

/* The greedy solve of a table as a step the run's limit may cut. */
struct greedy_call {
    const sparse_matrix *table;
    sparse_row *cover;
};

static void greedy_step(void *data)
{
    greedy_call *c = (greedy_call *)data;
    c->cover = sm_minimum_cover(c->table, 1);
}

sparse_row *exact_solve_table(const sparse_matrix *table, int heuristic, const sparse_row *warm,
                              int n_essential, exact_proof *proof, int first_solve,
                              exact_seed *seed)
{
    if (heuristic) {
        greedy_call c = {table, 0};
        limit_step(greedy_step, &c);
        return c.cover;
    }
    sparse_row *greedy = sm_greedy_start(table);
    cover_search cs = {};
    cs.warm = greedy && (!warm || greedy->count <= warm->count) ? greedy : warm;
    if (seed) {
        cs.seed = exact_seed_cover;
        cs.seed_ctx = seed;
    }
    cs.lp_mode = vel_run->no_lp                ? COVER_LP_OFF
                 : vel_run->test_lp_every_node ? COVER_LP_EVERY
                                               : COVER_LP_NEAR;
    sparse_row *cover = sm_exact_cover(table, &cs);
    if (greedy)
        sm_row_free(greedy);
    vel_run->counters.cover_searches++;
    vel_run->counters.cover_nodes += cs.nodes;
    if (first_solve)
        vel_run->counters.root_bound = n_essential + cs.root_bound;
    if (first_solve) {
        proof->lower_bound = n_essential + cs.lower_bound;
        proof->proven = cs.proven;
    }
    if (cs.stopped) {
        proof->stopped = 1;
        vel_message(MSG_TIME_LIMIT_REACHED, 0,
                    "%s limit reached: best cover found has %d cubes, lower bound %d\n",
                    vel_limit_name(), n_essential + cover->count, n_essential + cs.lower_bound);
    }
    return cover;
}

/* exact_table_build's step: its arguments, and the table it fills. */
struct table_call {
    exact_table *T;
    set_family *F, *D;
    int traced;
};

static void table_step(void *data)
{
    table_call *c = (table_call *)data;
    exact_table *T = c->T;
    int64_t start = util_cpu_time();
    T->P = primes_consensus(cube2list(c->F, c->D));
    if (c->traced)
        exact_trace(T->P, "PRIMES     ", start);

    start = util_cpu_time();
    irred_split_cover(T->P, c->D, &T->E, &T->Rt, &T->Rp, 0, &T->Rp_pos);
    if (c->traced)
        exact_trace(T->E, "ESSENTIALS ", start);

    start = util_cpu_time();
    T->table = irred_derive_table(c->D, T->E, T->Rp, T->Rp_pos);
    if (c->traced)
        exact_trace(T->Rp, "PI-TABLE   ", start);
}

int exact_table_build(exact_table *T, set_family *F, set_family *D, int traced)
{
    table_call c = {T, F, D, traced};
    return limit_step(table_step, &c);
}

void exact_table_free(exact_table *T)
{
    vel_free(T->Rp_pos);
    sm_free(T->table);
    sf_free(T->E);
    sf_free(T->Rt);
    sf_free(T->Rp);
    sf_free(T->P);
}

set_family *exact_fall_back(exact_proof *proof)
{
    if (!proof->heuristic)
        vel_limit_stop();
    proof->fell_back = 1;
    return sf_save(proof->heuristic);
}

/* make_sparse's step: a copy of the solution made sparse. */
struct sparse_call {
    set_family *S, *D, *R;
};

static void sparse_step(void *data)
{
    sparse_call *c = (sparse_call *)data;
    c->S = make_sparse(sf_save(c->S), c->D, c->R);
}

set_family *exact_sparse_solution(set_family *S, set_family *D, set_family *R)
{
    if (!vel_limit_armed())
        return make_sparse(S, D, R);
    sparse_call c = {S, D, R};
    if (!limit_step(sparse_step, &c))
        return S;
    sf_free(S);
    return c.S;
}

set_family *minimize_exact(set_family *F, set_family *D, set_family *R, int exact_cover,
                           int max_extra_solutions, int grow_essentials, exact_proof *proof)
{
    int heuristic = exact_cover ? 0 : 1;
    exact_proof no_proof = {};
    if (!proof)
        proof = &no_proof;
    proof->stopped = 0;
    proof->fell_back = 0;

    exact_table T;
    if (!exact_table_build(&T, F, D, 1))
        return exact_fall_back(proof);
    set_family *P = T.P, *E = T.E, *Rp = T.Rp;
    int *Rp_pos = T.Rp_pos;
    sparse_matrix *table = T.table;
    proof->lower_bound = E->count;

    int64_t start = util_cpu_time();
    exact_seed seed = {F, D, R, E, Rp, Rp_pos, table, proof->heuristic};
    sparse_row *cover = exact_solve_table(table, heuristic, 0, E->count, proof, 1, R ? &seed : 0);
    if (!cover) {
        exact_table_free(&T);
        return exact_fall_back(proof);
    }
    exact_trace(P, "MINCOV     ", start);

    /* Marks the primes that joined E during the enumeration. */
    char *in_essentials = VEL_ALLOC(char, P->count + 1);
    set_family *first = 0, *last = 0;
    sparse_row *prev = 0;
    int extra = 0;
    int rows_ref = table->row_count;
    while (table->row_count > 0) {
        vel_check_interrupt();
        for (sparse_element *e = cover->first; e; e = e->next_in_row) {
            sm_delcol(table, e->col);
            if (table->row_count < rows_ref && grow_essentials) {
                sf_addset(E, GETSET(P, e->col));
                in_essentials[e->col] = 1;
                rows_ref = table->row_count;
            }
        }
        if (prev)
            sm_row_free(prev);
        prev = cover;

        /* The exact search skips a solve whose cover no pass will use: this
           pass is the last ("qm" ends with its first solution, a lost row
           ends "multi-min").  The run's limit ends the enumeration in
           either mode. */
        int last_pass = vel_limit_hit ||
                        (!heuristic && (proof->stopped || (!first && max_extra_solutions == 0) ||
                                        (!grow_essentials && table->row_count < rows_ref)));
        cover = 0;
        if (!last_pass) {
            start = util_cpu_time();
            cover = exact_solve_table(table, heuristic, 0, E->count, proof, 0, 0);
            if (cover)
                exact_trace(P, "MINCOV    ", start);
        }
        if (!cover) {
            cover = sm_row_alloc();
            last_pass = 1;
        }

        set_family *S = exact_solution(E, P, prev, in_essentials);
        if (R && !vel_run->skip_make_sparse)
            S = exact_sparse_solution(S, D, R);
        if (!first) {
            first = last = S;
        } else if (already_chained(first, S)) {
            sf_free(S);
        } else {
            last->next_family = S;
            last = S;
            extra++;
        }
        if (extra >= max_extra_solutions)
            break;
        if (!grow_essentials && table->row_count < rows_ref)
            break;
        if (last_pass) {
            if (vel_limit_hit && max_extra_solutions > 0)
                vel_message(MSG_TIME_LIMIT_SOLUTIONS_CUT, 0,
                            "%s limit reached: the enumeration stopped after %d solutions\n",
                            vel_limit_name(), extra + 1);
            break;
        }
    }

    if (!first) {
        first = sf_new(100, cube.num_parts);
        set p, end;
        FOREACH_SET(E, p, end) sf_addset(first, p);
    }

    vel_free(in_essentials);
    if (prev)
        sm_row_free(prev);
    sm_row_free(cover);
    exact_table_free(&T);
    return first;
}

/* The table columns of the primes that contain the cubes of H, or null
   when they do not cover the table (H is then of no use as a start).  A
   cube inside an essential prime needs no column. */
static sparse_row *columns_of_cover(set_family *H, set_family *E, set_family *Rp, const int *Rp_pos,
                                    const sparse_matrix *table)
{
    sparse_row *warm = sm_row_alloc();
    set h, h_end;
    FOREACH_SET(H, h, h_end)
    {
        int inside = 0;
        set p, p_end;
        FOREACH_SET(E, p, p_end) if (!inside && setp_implies(h, p)) inside = 1;
        for (int i = 0; i < Rp->count && !inside; i++)
            if (setp_implies(h, GETSET(Rp, i))) {
                sm_row_insert(warm, Rp_pos[i]);
                inside = 1;
            }
    }
    for (const sparse_row *row = table->row_head; row; row = row->next)
        if (!sm_row_intersects(row, warm)) {
            sm_row_free(warm);
            return 0;
        }
    return warm;
}

set_family *minimize_from_cover(set_family *H, set_family *F, set_family *D, set_family *R,
                                exact_proof *proof)
{
    proof->stopped = 0;
    proof->fell_back = 0;
    exact_table T;
    if (!exact_table_build(&T, F, D, 0)) {
        proof->fell_back = 1;
        return H;
    }
    sparse_row *warm = columns_of_cover(H, T.E, T.Rp, T.Rp_pos, T.table);
    sparse_row *cover = exact_solve_table(T.table, 0, warm, T.E->count, proof, 1, 0);

    char *in_essentials = VEL_ALLOC(char, T.P->count + 1);
    set_family *S = exact_solution(T.E, T.P, cover, in_essentials);
    if (R && !vel_run->skip_make_sparse)
        S = exact_sparse_solution(S, D, R);
    if (S->count < H->count) {
        sf_free(H);
        H = S;
    } else {
        sf_free(S);
    }

    vel_free(in_essentials);
    if (warm)
        sm_row_free(warm);
    sm_row_free(cover);
    exact_table_free(&T);
    return H;
}
