/*
 * vel_main.cpp -- the entry: one call is one complete run.
 *
 * Every run starts from nothing: the option flags get their defaults, and
 * whatever an aborted earlier call left behind is released first.  A call
 * can be aborted in two ways.  fatal() jumps back here through ex_buf__
 * after printing its message; the host itself (an R error raised by its
 * console, say) jumps out of the run, and the host guard calls back here
 * before that jump goes on.  Both paths end in unwind_run: the registered
 * streams are closed (an unfinished output removed), every live block is
 * released wholesale, and the globals that pointed into those blocks are
 * reset without being followed.  A run stopped by the user's interrupt
 * takes the fatal() path; the interrupt is handed back to the host only
 * after that clean-up, outside the guard.
 *
 * A time limit (VEL_TIME_LIMIT, elapsed seconds from the start of the
 * call) and a work limit (VEL_WORK_LIMIT) are armed once the options are
 * read, and disarmed once the mode has its answer: the verification and
 * the writing of that answer are never cut, so they come on top of the
 * limit.  What each mode does when the limit is reached:
 *   - "velmin": the loop stops between two of its steps and its cover is
 *     the answer, with a note that it was cut short; with
 *     VEL_PROVE_MINIMUM the loop runs first, and when the primes, their
 *     table or the exact search do not finish, its cover (or the search's
 *     best, with its bound) is the answer.
 *   - the exact modes: the heuristic loop's cover is made first; when the
 *     primes or their table do not finish, it is the answer (valid, but
 *     not a selection of primes), with a note; when the exact search does
 *     not, its best cover is, with its bound.
 *   - when there is no answer yet (the input not read, the loop of an
 *     exact mode cut, the primes of "primes", an OFF-set that "echo"
 *     needs), the run stops as a failed run does and writes nothing.
 *
 * The status of the last call (vel_last_status) says whether it wrote
 * veltemp.out and whether anything failed, for the callers that cannot
 * read it from the console: the R wrapper's result, the program's exit
 * status.
 */
#include "entry.h"

#include <csetjmp>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../covering/matrix/matrix.h"
#include "../covering/mincov/mincov.h"
#include "../cube/cube.h"
#include "../exact/exact.h"
#include "../heuristic/heuristic.h"
#include "../host/host.h"
#include "../pla/pla.h"
#include "../pla/symbolic.h"
#include "../run/context.h"
#include "../run/stats.h"
#include "../unate/unate.h"

static const char banner[] = "velmin 0.1.0";
/* The result is written beside this file under a name of its own and
   renamed over it only once complete (vel_fopen_replacing), so an
   interrupted or failed write leaves either the old file or the whole new
   one, and writers sharing a directory never write into one file. */
static const char output_name[] = "veltemp.out";

/* Forget every global that points into released memory.  Each module with
   such globals provides its own forget routine. */
static void vel_reset_state(void)
{
    sf_forget();
    sm_forget();
    cube_forget();
    complement_forget();
    run_forget();
}

static int last_status;

int vel_last_status(void)
{
    return last_status;
}

static void unwind_run(void)
{
    vel_limit_disarm();
    vel_close_open_streams();
    vel_alloc_release_all();
    vel_reset_state();
}

/* A run: the record read, the copy of its ON-set the results are verified
   against, the sets the writer writes, and the start times (processor
   time for the trace, the wall clock for the time limit). */
struct run_state {
    PLA *pla;
    set_family *saved_on_set;
    int output_type;
    int must_verify;
    int64_t start;
    int64_t wall_start;
    /* Proof lines: whether to write them, whether a lower bound was sought
       (proof then holds it), the cubes of every solution as found, before
       unravelling, and what the run's limit made of the answer (null:
       nothing the proof line need say). */
    int report_proof;
    int searched;
    exact_proof proof;
    int *found_cubes;
    const char *limit_note;
    const char *limit_name; /* "time" or "work", for the note */
};

/* Start from nothing: the remains of an aborted call released, every
   option at its default and then as the environment sets it.  Returns 0
   after the message when a variable's value is refused. */
static int begin_run(run_state *run)
{
    vel_close_open_streams();
    if (vel_alloc_count() != 0)
        unwind_run();
    vel_interrupt_begin();
    run->start = util_cpu_time();
    init_runtime();
    run_defaults(vel_run);
    vel_run->start = run->start;
    /* The banner comes before anything an option may have to say. */
    run_read_variable(vel_run, OPTION_verbose);
    if (vel_run->verbose)
        vel_printf("# %s\n", banner);
    int ok = run_read_environment(vel_run);
    run_derive_flags(vel_run);
    return ok;
}

static char *copy_string(const char *s)
{
    size_t n = strlen(s) + 1;
    char *t = VEL_ALLOC(char, n);
    memcpy(t, s, n);
    return t;
}

/* Read and check the input.  Returns 0 when the run ends here (the file
   could not be opened or processed, or its sets are inconsistent). */
static int read_input(run_state *run, const char *path)
{
    int not_regular;
    FILE *fp = vel_fopen_input(path, &not_regular);
    if (fp == 0) {
        if (not_regular)
            vel_message(MSG_INPUT_NOT_REGULAR, 0, "Unable to open %s: not a regular file\n", path);
        else
            vel_message(MSG_INPUT_OPEN, 0, "Unable to open %s\n", path);
        return 0;
    }
    if (read_pla(fp, 1, 1, TYPE_F | TYPE_D, &run->pla) == -1) {
        vel_message(MSG_INPUT_NO_CUBES, 0, "Unable to process truth table in file %s\n", path);
        vel_fclose(fp);
        return 0;
    }
    run->pla->file_name = copy_string(path);
    vel_fclose(fp);
    if (check_consistency(run->pla, 0) != 0)
        return 0;
    if (vel_run->summary || vel_run->trace)
        PLA_summary(run->pla);
    return 1;
}

/* "primes": every prime of ON-set plus DC-set, as the chain of the
   relatively essential, the partially redundant and the totally redundant
   primes; a step the run's limit may cut, and then there is no answer. */
struct primes_call {
    PLA *P;
    set_family *chain;
};

static void primes_step(void *data)
{
    primes_call *c = (primes_call *)data;
    set_family *primes = primes_consensus(cube2list(c->P->on_set, c->P->dc_set));
    set_family *E, *Rt, *Rp;
    irred_split_cover(primes, c->P->dc_set, &E, &Rt, &Rp, 0, 0);
    sf_free(primes);
    E->next_family = Rp;
    Rp->next_family = Rt;
    c->chain = E;
}

static void run_primes(PLA *P)
{
    primes_call c = {P, 0};
    if (!limit_step(primes_step, &c))
        vel_limit_stop();
    sf_free(P->on_set);
    P->on_set = c.chain;
}

/* The OFF-set for the minimizers: null when it was too large to build,
   and they decide by the ON-set and the DC-set alone. */
static set_family *off_set_of(PLA *P)
{
    return P->off_set_omitted ? 0 : P->off_set;
}

/* What the run's limit made of the answer, for its proof line. */
static void note_limit(run_state *run, const char *note)
{
    run->limit_note = note;
    run->limit_name = vel_limit_hit == LIMIT_WORK ? "work" : "time";
}

/* The run's limits: the time limit as a deadline on the wall clock,
   counted from the start of the call, and the work limit; either also
   asks for the proof lines. */
static void set_deadline(run_state *run)
{
    run->report_proof = vel_run->report_proof;
    vel_run->deadline = 0;
    if (vel_run->time_limit >= 0)
        vel_run->deadline = run->wall_start + (int64_t)(vel_run->time_limit * 1e6);
    if (vel_run->time_limit >= 0 || vel_run->work_limit > 0)
        run->report_proof = 1;
    vel_limit_arm(vel_run->deadline, vel_run->work_limit);
}

/* The exact modes; under a limit the heuristic loop's cover comes first,
   and without it there is no answer. */
static void run_exact(run_state *run, int max_extra_solutions, int grow_essentials)
{
    PLA *P = run->pla;
    int exact_cover = vel_run->exact_cover;
    run->proof.heuristic = 0;
    if (vel_limit_armed()) {
        int cut;
        run->proof.heuristic = exact_heuristic_cover(P->on_set, P->dc_set, off_set_of(P), &cut);
        if (cut)
            vel_limit_stop();
    }
    set_family *result = minimize_exact(P->on_set, P->dc_set, off_set_of(P), exact_cover,
                                        max_extra_solutions, grow_essentials, &run->proof);
    if (run->proof.heuristic)
        sf_free(run->proof.heuristic);
    run->proof.heuristic = 0;
    run->searched = exact_cover && !run->proof.fell_back;
    if (run->proof.fell_back) {
        vel_message(MSG_TIME_LIMIT_FALLBACK, 0,
                    "%s limit reached before the primes and their table were done: the cover is "
                    "the heuristic loop's, %d cubes, not a selection of primes\n",
                    vel_limit_name(), result->count);
        note_limit(run, "heuristic cover");
    }
    sf_free(P->on_set);
    P->on_set = result;
}

/* "velmin", and with "VEL_PROVE_MINIMUM" the exact search over the primes
   warm-started from its result, unless the run's limit has been reached. */
static void run_velmin(run_state *run)
{
    PLA *P = run->pla;
    vel_run->loop_cut = 0;
    P->on_set = velmin(P->on_set, P->dc_set, off_set_of(P));
    if (vel_run->loop_cut) {
        vel_message(MSG_TIME_LIMIT_LOOP_CUT, 0,
                    "%s limit reached: the minimization loop was cut short, its cover has %d "
                    "cubes\n",
                    vel_limit_name(), P->on_set->count);
        note_limit(run, "loop cut short");
        return;
    }
    if (!vel_run->prove_minimum)
        return;
    if (!vel_limit_hit) {
        P->on_set = minimize_from_cover(P->on_set, run->saved_on_set, P->dc_set, off_set_of(P),
                                        &run->proof);
        run->searched = !run->proof.fell_back;
    }
    if (!run->searched)
        vel_message(MSG_TIME_LIMIT_UNPROVEN, 0,
                    "%s limit reached before the primes and their table were done: the "
                    "heuristic loop's cover stands, %d cubes, unproven\n",
                    vel_limit_name(), P->on_set->count);
}

/* Remember the cubes of every solution of the chain as found. */
static void count_found_cubes(run_state *run)
{
    int n = 0;
    for (set_family *F = run->pla->on_set; F != 0; F = F->next_family)
        n++;
    run->found_cubes = VEL_ALLOC(int, n + 1);
    n = 0;
    for (set_family *F = run->pla->on_set; F != 0; F = F->next_family)
        run->found_cubes[n++] = F->count;
}

/* The proof line of solution i: a minimum when its cubes meet the lower
   bound, else the best found with the bound; none without a search, and
   then what the run's limit made of the answer, if anything. */
static void write_proof_line(FILE *fp, const run_state *run, int i)
{
    int cubes = run->found_cubes[i];
    if (!run->searched && run->limit_note)
        fprintf(fp, "# proof: none, %d cubes, %s (%s limit)\n", cubes, run->limit_note,
                run->limit_name);
    else if (!run->searched)
        fprintf(fp, "# proof: none, %d cubes\n", cubes);
    else if (cubes <= run->proof.lower_bound)
        fprintf(fp, "# proof: minimum, %d cubes\n", cubes);
    else
        fprintf(fp, "# proof: best found, %d cubes, lower bound %d\n", cubes,
                run->proof.lower_bound);
}

/* Run the mode named by `mode' (an exact, case-sensitive match).  Returns 0
   for an unknown mode. */
static int run_mode(run_state *run, const char *mode)
{
    PLA *P = run->pla;
    run->output_type = TYPE_F;
    run->must_verify = 1;
    if (strcmp(mode, "velmin") == 0) {
        run->saved_on_set = sf_save(P->on_set);
        run_velmin(run);
    } else if (strcmp(mode, "primes") == 0) {
        run->must_verify = 0;
        run->report_proof = 0;
        run_primes(P);
    } else if (strcmp(mode, "qm") == 0) {
        run->saved_on_set = sf_save(P->on_set);
        run_exact(run, 0, 0);
    } else if (strcmp(mode, "multi-full") == 0) {
        run->saved_on_set = sf_save(P->on_set);
        run_exact(run, 49, 1);
    } else if (strcmp(mode, "multi-min") == 0) {
        run->saved_on_set = sf_save(P->on_set);
        run_exact(run, 49, 0);
    } else if (strcmp(mode, "echo") == 0) {
        if (P->off_set_omitted && vel_limit_hit)
            vel_limit_stop();
        if (P->off_set_omitted) {
            vel_message(MSG_ECHO_OFF_SET_TOO_LARGE, 0, "%s\n", vel_message_text(MSG_ECHO_OFF_SET_TOO_LARGE));
            return 0;
        }
        run->output_type = TYPE_F | TYPE_D | TYPE_R;
        run->must_verify = 0;
        run->report_proof = 0;
    } else {
        vel_message(MSG_MODE_UNKNOWN, 0, "Unknown option %s\n", mode);
        return 0;
    }
    return 1;
}

static void report(run_state *run, const char *mode)
{
    if (vel_run->trace)
        runtime();
    if (vel_run->summary || vel_run->trace)
        print_trace(run->pla->on_set, mode, util_cpu_time() - run->start);
}

/* Write every solution of the chain that verifies.  A solution that does
   not verify is reported and skipped; the later ones are still verified
   and written, and the run ends with the failure message. */
static void write_output(run_state *run, const char *mode)
{
    PLA *P = run->pla;
    set_family *first = P->on_set;
    FILE *fp = vel_fopen_replacing(output_name);
    if (fp == 0) {
        vel_message(MSG_OUTPUT_OPEN, 0, "Unable to open %s\n", output_name);
        vel_message(MSG_OUTPUT_FAILED, 0, "Failed to write truth table for mode  %s\n", mode);
        return;
    }
    fprintf(fp, "# Truth table generated by vel_R\n");
    fprintf(fp, "# %s\n", banner);
    int failed = 0;
    set_family *last_written = 0;
    int i = 0;
    for (set_family *F = first; F != 0; F = F->next_family, i++) {
        if (run->must_verify && verify(F, run->saved_on_set, P->dc_set) != 0) {
            vel_message(MSG_SOLUTION_NOT_VERIFIED, 0, " SOLUTION %d did not verify!\n", i);
            P->on_set = last_written != 0 ? last_written : first;
            check_consistency(P, 1);
            failed = 1;
            continue;
        }
        if (i > 0)
            fprintf(fp, ".solution %d\n", i);
        else if (F->next_family != 0)
            fprintf(fp, ".solution 0\n");
        if (run->report_proof)
            write_proof_line(fp, run, i);
        P->on_set = F;
        fprint_pla(fp, P, run->output_type);
        fflush(fp);
        last_written = F;
    }
    P->on_set = first;
    if (vel_fcommit(fp) != 0)
        failed = 1;
    else
        last_status = VEL_STATUS_WROTE;
    if (!failed)
        return;
    last_status |= VEL_STATUS_FAILED;
    vel_message(MSG_OUTPUT_FAILED, 0, "Failed to write truth table for mode  %s\n", mode);
}

static void release_run(run_state *run)
{
    if (run->saved_on_set != 0)
        sf_free(run->saved_on_set);
    if (run->pla != 0)
        free_PLA(run->pla);
    if (run->found_cubes != 0)
        vel_free(run->found_cubes);
    VEL_FREE(cube.part_count);
    setdown_cube();
    sf_cleanup();
    sm_cleanup();
}

/* static: the state must survive the longjmp back into run_call's frame. */
static run_state run;

struct call_args {
    const char *mode;
    const char *path;
    int64_t wall_start; /* the wall clock when the call began */
};

/* The mode has its answer: the limits are disarmed, so that nothing of
   the verification and the writing is cut, and the trace tells when the
   answer was ready and how much work it took. */
static void end_limits(const run_state *run)
{
    if (!vel_limit_armed())
        return;
    if (vel_run->trace)
        vel_printf("# LIMIT      \tanswer ready after %.3f sec elapsed and %lld units of work "
                   "(%s)\n",
                   (double)(vel_wall_time() - run->wall_start) / 1e6, vel_work_done(),
                   vel_limit_hit == LIMIT_WORK   ? "work limit reached"
                   : vel_limit_hit == LIMIT_TIME ? "time limit reached"
                                                 : "limit not reached");
    vel_limit_disarm();
}

static void run_call(void *data)
{
    const call_args *args = (const call_args *)data;
    if (setjmp(ex_buf__) != 0) {
        vel_message(MSG_RUN_ABORTED, 0, "%s\n", vel_message_text(MSG_RUN_ABORTED));
        unwind_run();
        memset(&run, 0, sizeof run);
        return;
    }
    memset(&run, 0, sizeof run);
    run.wall_start = args->wall_start;
    vel_log_clear();
    last_status = VEL_STATUS_FAILED;
    int options_ok = begin_run(&run);
    set_deadline(&run);
    if (options_ok && read_input(&run, args->path) && run_mode(&run, args->mode)) {
        end_limits(&run);
        count_found_cubes(&run);
        if (vel_run->single_row_mv)
            unravel_srmv_PLA(run.pla, run.output_type);
        report(&run, args->mode);
        write_output(&run, args->mode);
    }
    vel_limit_disarm();
    release_run(&run);
}

/* The host jumped out of the run: release what it held. */
static void abandon_call(void *)
{
    unwind_run();
    memset(&run, 0, sizeof run);
}

extern "C" void vel_main(char **mode, char **path)
{
    call_args args = {mode[0], path[0], vel_wall_time()};
    host_guard(run_call, abandon_call, &args);
    vel_interrupt_end();
}
