/*
 * check.cpp -- the summary of a record, the consistency check of its three
 * sets and the verification of a result.
 *
 * The consistency check intersects the sets pairwise (cv_intersect) and
 * asks whether their union is the whole space (tautology); when it is not,
 * the complement of the union shows what was left unspecified.  The
 * verification asks of every cube of each cover whether the other cover
 * together with the DC-set contains it.
 *
 * cv_intersect gathers the raw pairwise intersections in batches of 500
 * cubes, removes contained cubes from each batch and merges it into the
 * result, so that the raw intersections never have to be held at once.
 * It finds the cubes of B that meet a cube of A through B's part columns
 * (columns.h), 64 at a time, in B's order.
 */
#include "../cube/columns.h"
#include "../run/context.h"
#include "../run/stats.h"
#include "../unate/unate.h"
#include "pla.h"

void PLA_summary(PLA *P)
{
    vel_printf("# PLA is %s", P->file_name != 0 ? P->file_name : "");
    if (cube.num_binary_vars == cube.num_vars - 1) {
        int out = cube.output_var;
        vel_printf(" with %d inputs and %d outputs\n", cube.num_binary_vars,
                   cube.part_last[out] - cube.part_first[out] + 1);
    } else {
        vel_printf(" with %d variables (%d binary, mv sizes", cube.num_vars, cube.num_binary_vars);
        for (int v = cube.num_binary_vars; v < cube.num_vars; v++)
            vel_printf(" %d", cube.part_last[v] - cube.part_first[v] + 1);
        vel_printf(")\n");
    }
    vel_printf("# ON-set cost is  %s\n", print_cost(P->on_set));
    vel_printf("# OFF-set cost is %s\n", print_cost(P->off_set));
    vel_printf("# DC-set cost is  %s\n", print_cost(P->dc_set));
    if (P->phase != 0)
        vel_printf("# phase is %s\n", pc1(P->phase));
    if (P->pair != 0) {
        vel_printf("# two-bit decoders:");
        for (int i = 0; i < P->pair->count; i++)
            vel_printf(" (%d %d)", P->pair->first_var[i], P->pair->second_var[i]);
        vel_printf("\n");
    }
    for (symbolic_decl *d = P->symbolic; d != 0; d = d->next) {
        vel_printf("# symbolic: ");
        for (symbolic_member *m = d->members; m != 0; m = m->next)
            vel_printf(" %d", m->var);
        vel_printf("\n");
    }
    for (symbolic_decl *d = P->symbolic_output; d != 0; d = d->next) {
        vel_printf("# output symbolic: ");
        for (symbolic_member *m = d->members; m != 0; m = m->next)
            vel_printf(" %d", m->part);
        vel_printf("\n");
    }
}

/* Report one pairwise intersection; 1 when the two sets meet. */
static int report_overlap(set_family *A, set_family *B, int overlap, const char *disjoint)
{
    set_family *X = cv_intersect(A, B);
    int met = X->count > 0;
    if (met) {
        vel_message(overlap, 0, "%s\n", vel_message_text(overlap));
        if (vel_run->verbose_debug)
            cprint(X);
    } else if (vel_run->verbose_debug) {
        vel_printf("%s", disjoint);
    }
    sf_free(X);
    return met;
}

int check_consistency(PLA *P, int verbose)
{
    int result = 0;
    if (verbose && report_overlap(P->on_set, P->dc_set,
                                  MSG_SETS_ON_DC_OVERLAP,
                                  "ON-SET and DC-SET are disjoint\n"))
        result = 1;
    /* An OFF-set left out for its size is the complement of the other two:
       disjoint from them, and together with them the universe.  So is one
       the reader built; a run under a time or work limit takes that for
       granted, while without a limit the check runs as it always has (its
       trace lines say so). */
    if (P->off_set_omitted || (P->off_set_derived && vel_limit_armed()))
        return result;
    if (report_overlap(P->on_set, P->off_set,
                       MSG_SETS_ON_OFF_OVERLAP,
                       "ON-SET and OFF-SET are disjoint\n"))
        result = 1;
    if (report_overlap(P->dc_set, P->off_set,
                       MSG_SETS_DC_OFF_OVERLAP,
                       "DC-SET and OFF-SET are disjoint\n"))
        result = 1;
    if (tautology(cube3list(P->on_set, P->dc_set, P->off_set))) {
        if (vel_run->verbose_debug)
            vel_printf("Union of ON-SET, OFF-SET and DC-SET is the universe\n");
        return result;
    }
    set_family *X = complement(cube3list(P->on_set, P->dc_set, P->off_set));
    vel_message(MSG_SETS_UNSPECIFIED, 0, "%s\n", vel_message_text(MSG_SETS_UNSPECIFIED));
    if (vel_run->verbose_debug)
        cprint(X);
    sf_free(X);
    return 1;
}

/* Whether every cube of F lies in the cover of A and B; prints message for
   each cube that does not (only the first unless verbose_debug is on). */
static int check_covered(set_family *F, set_family *A, set_family *B, const char *message)
{
    int result = 0;
    cube_list T = cube2list(A, B);
    part_columns *C = cubelist_columns(T);
    set p, last;
    FOREACH_SET(F, p, last)
    {
        /* A cube without a value in some variable ("?", "~") contains no
           minterm and so lies in any cover, although no cofactor by it is
           a tautology. */
        if (!cdist0(p, p) || tautology(cofactor_by_columns(T, C, p)))
            continue;
        vel_message(MSG_VERIFY_NOT_COVERED, 0, "%s", message);
        result = 1;
        if (!vel_run->verbose_debug)
            break;
        vel_printf("%s\n", pc1(p));
    }
    pcol_free(C);
    cubelist_free(T);
    return result;
}

int verify(set_family *F, set_family *old_F, set_family *dc)
{
    int result = check_covered(F, old_F, dc, "some minterm in F is not covered by Fold u Dold\n");
    if (check_covered(old_F, F, dc, "some minterm in Fold is not covered by F u Dold\n"))
        result = 1;
    return result;
}

#define CV_BATCH 500

static set_family *merge_batch(set_family *result, set_family *batch)
{
    batch = sf_contain(batch);
    return result == 0 ? batch : sf_union(result, batch);
}

set_family *cv_intersect(set_family *A, set_family *B)
{
    set_family *result = 0;
    set_family *batch = sf_new(CV_BATCH, cube.num_parts);
    set meet = set_new(cube.num_parts);
    part_columns *C = pcol_new(B);
    pcol_activate_all(C);
    set a, last_a;
    FOREACH_SET(A, a, last_a)
    {
        vel_check_interrupt();
        pcol_plan(C, a);
        for (int w = 0; w < C->words; w++) {
            for (column_word m = pcol_meeting_word(C, w); m != 0; m &= m - 1) {
                set b = GETSET(B, COLUMN_BITS * w + column_lowest(m));
                sf_addset(batch, set_and(meet, a, b));
                if (batch->count == CV_BATCH) {
                    result = merge_batch(result, batch);
                    batch = sf_new(CV_BATCH, cube.num_parts);
                }
            }
        }
    }
    pcol_free(C);
    set_free(meet);
    return merge_batch(result, batch);
}
