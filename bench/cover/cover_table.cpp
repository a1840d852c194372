/*
 * cover_table.cpp -- the benchmark's view of one covering table: the
 * table that the exact modes solve for a PLA file, its size, and one
 * solver run on it.
 *
 *   velmin_cover new FILE [LP [SECS]]   (LP "-": no file)
 *                                the exact search as the exact modes run
 *                                it without the LP solver (greedy start,
 *                                then the search, with the heuristic
 *                                loop's cover as its seed); LP,
 *                                when given, receives the table as a 0/1
 *                                program in LP format, for other solvers;
 *                                SECS is a time limit on the solve, in
 *                                seconds of elapsed time
 *   velmin_cover lp FILE [LP [SECS]]
 *                                the same search with the linear
 *                                relaxation of the build's LP solver (the
 *                                exact modes' default when the build has
 *                                one; "new" is the search without it)
 *   velmin_cover old FILE        the earlier exact search (sm_minimum_cover
 *                                in exact mode)
 *
 * Prints one line of "key value" pairs: rows, cols, elements, essential
 * (primes outside the table), then for the run seconds (processor time of
 * the solve), nodes, root (the lower bound before branching), cover (its
 * size), proven, and peak_bytes (of the solve's allocations); for "new"
 * and "lp" also bound (the lower bound the solve reports) and lp_solves,
 * lp_iterations and lp_probes.
 */
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../../src/covering/matrix/matrix.h"
#include "../../src/covering/mincov/mincov.h"
#include "../../src/covering/search/search.h"
#include "../../src/exact/exact.h"
#include "../../src/heuristic/heuristic.h"
#include "../../src/host/host.h"
#include "../../src/pla/pla.h"
#include "../../src/run/context.h"

static void write_lp(const sparse_matrix *A, const char *path)
{
    FILE *fp = fopen(path, "w");
    if (!fp) {
        fprintf(stderr, "cannot write %s\n", path);
        return;
    }
    fprintf(fp, "Minimize\n obj:");
    for (const sparse_col *c = A->col_head; c; c = c->next)
        fprintf(fp, " + x%d", c->number);
    fprintf(fp, "\nSubject To\n");
    for (const sparse_row *r = A->row_head; r; r = r->next) {
        fprintf(fp, " r%d:", r->number);
        for (const sparse_element *e = r->first; e; e = e->next_in_row)
            fprintf(fp, " + x%d", e->col);
        fprintf(fp, " >= 1\n");
    }
    fprintf(fp, "Binary\n");
    for (const sparse_col *c = A->col_head; c; c = c->next)
        fprintf(fp, " x%d\n", c->number);
    fprintf(fp, "End\n");
    fclose(fp);
}

/* The root bound of the earlier search: its reductions, then the disjoint
   rows it finds. */
static int old_root_bound(const sparse_matrix *table)
{
    sparse_matrix *work = sm_dup(table);
    cover_solution *select = solution_alloc();
    sm_reduce(work, select, table->col_count + 1);
    cover_solution *indep = sm_maximal_independent_set(work);
    int bound = select->cost + indep->cost;
    solution_free(indep);
    solution_free(select);
    sm_free(work);
    return bound;
}

int main(int argc, char **argv)
{
    if (argc < 3 || (strcmp(argv[1], "new") != 0 && strcmp(argv[1], "lp") != 0 &&
                     strcmp(argv[1], "old") != 0)) {
        fprintf(stderr, "usage: velmin_cover new|lp FILE [LP [SECS]] | old FILE\n");
        return 2;
    }
    int use_lp = strcmp(argv[1], "lp") == 0;
    int use_new = use_lp || strcmp(argv[1], "new") == 0;
    if (setjmp(ex_buf__) != 0)
        return 1;
    run_defaults(vel_run);
    FILE *fp = vel_fopen(argv[2], "r");
    PLA *pla = 0;
    if (!fp || read_pla(fp, 1, 1, TYPE_F | TYPE_D, &pla) == -1) {
        fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    vel_fclose(fp);
    set_family *P = primes_consensus(cube2list(pla->on_set, pla->dc_set));
    set_family *E, *Rt, *Rp;
    int *Rp_pos;
    irred_split_cover(P, pla->dc_set, &E, &Rt, &Rp, 0, &Rp_pos);
    sparse_matrix *table = irred_derive_table(pla->dc_set, E, Rp, Rp_pos);
    long elements = 0;
    for (const sparse_row *r = table->row_head; r; r = r->next)
        elements += r->count;
    printf("rows %d cols %d elements %ld essential %d", table->row_count, table->col_count,
           elements, E->count);
    fflush(stdout);
    if (use_new && argc > 3 && strcmp(argv[3], "-") != 0)
        write_lp(table, argv[3]);

    vel_alloc_reset_peak();
    size_t base = vel_alloc_bytes();
    long nodes_before = sm_mincov_node_count();
    int64_t start = vel_cpu_time();
    sparse_row *cover;
    cover_search cs = {};
    int root;
    if (use_new) {
        if (argc > 4)
            vel_limit_arm(vel_wall_time() + (int64_t)(atof(argv[4]) * 1e6), 0);
        sparse_row *greedy = sm_greedy_start(table);
        cs.warm = greedy;
        cs.lp_mode = use_lp ? COVER_LP_NEAR : COVER_LP_OFF;
        exact_seed seed = {pla->on_set, pla->dc_set, pla->off_set_omitted ? 0 : pla->off_set,
                           E, Rp, Rp_pos, table, 0};
        if (seed.R) {
            cs.seed = exact_seed_cover;
            cs.seed_ctx = &seed;
        }
        cover = sm_exact_cover(table, &cs);
        if (greedy)
            sm_row_free(greedy);
        root = cs.root_bound;
    } else {
        cover = sm_minimum_cover(table, 0);
        cs.proven = 1;
        cs.nodes = sm_mincov_node_count() - nodes_before;
        root = -1;
    }
    double secs = (double)(vel_cpu_time() - start) / 1e6;
    size_t peak = vel_alloc_peak_bytes() - base;
    if (!use_new)
        root = old_root_bound(table);
    printf(" seconds %.3f nodes %ld root %d cover %d proven %d peak_bytes %zu", secs, cs.nodes,
           root, cover->count, cs.proven, peak);
    if (use_new)
        printf(" bound %d", cs.lower_bound);
    if (use_new)
        printf(" lp_solves %ld lp_iterations %ld lp_probes %ld", cs.lp_solves, cs.lp_iterations,
               cs.lp_probes);
    printf("\n");
    return 0;
}
