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
 *     not a selection of primes, and perhaps cut short itself), with a
 *     note; when the exact search does not, its best cover is, with its
 *     bound.
 *   - when there is no answer yet (the input not read, the primes of
 *     "primes", an OFF-set that "echo" needs), the run stops as a failed
 *     run does and writes nothing.
 *
 * The status of the last call (vel_last_status) says whether it wrote
 * veltemp.out and whether anything failed, for the callers that cannot
 * read it from the console: the R wrapper's result, the program's exit
 * status.
 */
#include "entry.h"
#include "run.h"

#include <csetjmp>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../covering/matrix/matrix.h"
#include "../covering/mincov/mincov.h"
#include "../covering/search/lp.h"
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
    lp_forget();
    cube_forget();
    complement_forget();
    run_forget();
    typed_forget();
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

/* The options of a typed request: each named string sets the option of
   that name; a missing value leaves it at its default. */
static int read_typed_options(const host_value *options)
{
    for (int i = 0; options != 0 && i < options->length; i++) {
        const char *name = options->names ? options->names[i] : 0;
        const host_value *v = options->items[i];
        int index = name != 0 ? run_option_index(name) : -1;
        if (index < 0) {
            vel_message(MSG_OPTION_UNKNOWN, 0, "Unknown option name %s\n", name ? name : "(none)");
            return 0;
        }
        if (v->kind != HV_STRING || v->length != 1) {
            vel_message(MSG_OPTION_BAD_VALUE, 0, "option %s needs one value\n", name);
            return 0;
        }
        if (v->strings[0] != 0 && !run_set_option(vel_run, index, v->strings[0]))
            return 0;
    }
    return 1;
}

/* The option that turns on the trace, before any other is read. */
static void read_verbose(const run_request *req)
{
    if (req->options == 0) {
        run_read_variable(vel_run, OPTION_verbose);
        return;
    }
    const host_value *v = hv_get(req->options, option_table[OPTION_verbose].field);
    if (v != 0 && v->kind == HV_STRING && v->length == 1 && v->strings[0] != 0)
        run_set_option(vel_run, OPTION_verbose, v->strings[0]);
}

/* Start from nothing: the remains of an aborted call released, every
   option at its default and then as the request sets it (the environment,
   or its typed options).  Returns 0 after the message when a value is
   refused. */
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
    read_verbose(run->request);
    if (vel_run->verbose)
        vel_printf("# %s\n", banner);
    int ok = run->request->options != 0 ? read_typed_options(run->request->options)
                                         : run_read_environment(vel_run);
    run_derive_flags(vel_run);
    return ok;
}

/* The complement of the function read: its ON-set and OFF-set exchanged.
   Returns 0 after a message when the OFF-set was too large to build. */
static int complement_record(PLA *P)
{
    if (P->off_set_omitted) {
        vel_message(MSG_COMPLEMENT_TOO_LARGE, 0, "%s\n", vel_message_text(MSG_COMPLEMENT_TOO_LARGE));
        return 0;
    }
    set_family *on = P->on_set;
    P->on_set = P->off_set;
    P->off_set = on;
    return 1;
}

/* The consistency check of the sets read.  Of a file that gives its
   OFF-set it is a step the run's limit may cut: the input is not known to
   be good before it ends, so a cut leaves no answer.  An OFF-set the reader
   derived is good by its making, and under a limit check_consistency
   takes it so at once. */
struct consistency_call {
    PLA *P;
    int failed;
};

static void consistency_step(void *data)
{
    consistency_call *c = (consistency_call *)data;
    c->failed = check_consistency(c->P, 0);
}

static int consistent(PLA *P)
{
    if (P->off_set_derived)
        return check_consistency(P, 0) == 0;
    consistency_call c = {P, 0};
    if (!limit_step(consistency_step, &c))
        vel_limit_stop();
    return !c.failed;
}

/* Read and check the input.  Returns 0 when the run ends here (the file
   could not be opened or processed, or its sets are inconsistent; or a
   typed request for the cube lines alone has them, a success). */
static int read_input(run_state *run)
{
    const run_request *req = run->request;
    /* A table is named as the text it stands for. */
    const char *path = req->path != 0 && req->table == 0 ? req->path : "the PLA text";
    int keep = req->want_cubes ? READ_KEEP_LINES : 0;
    FILE *fp = 0;
    int got;
    if (req->table != 0) {
        got = read_pla_table(req->table, keep, &run->pla);
    } else {
        int not_regular = 0;
        fp = req->path != 0 ? vel_fopen_input(path, &not_regular)
                            : vel_fopen_text(req->text, req->text_length);
        if (fp == 0) {
            if (not_regular)
                vel_message(MSG_INPUT_NOT_REGULAR, 0, "Unable to open %s: not a regular file\n", path);
            else
                vel_message(MSG_INPUT_OPEN, 0, "Unable to open %s\n", path);
            return 0;
        }
        got = read_pla_parse(fp, TYPE_F | TYPE_D, keep, &run->pla);
    }
    int as_given = got == 1 && req->want_cubes && typed_take_cubes(run);
    if (as_given && req->cubes_only) {
        vel_fclose(fp);
        last_status = 0;
        return 0;
    }
    if (got == 1)
        got = read_pla_complete(run->pla, 1, 1);
    if (got == -1) {
        vel_message(MSG_INPUT_NO_CUBES, 0, "Unable to process truth table in file %s\n", path);
        vel_fclose(fp);
        return 0;
    }
    run->pla->file_name = pla_strdup(path);
    vel_fclose(fp);
    if (!consistent(run->pla))
        return 0;
    if (req->complement && !complement_record(run->pla))
        return 0;
    if (vel_run->summary || vel_run->trace)
        PLA_summary(run->pla);
    if (req->want_sets && !as_given)
        typed_take_sets(run);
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

/* Under a limit, the heuristic loop's cover, which the exact modes start
   from and fall back to.  A loop the limit cut short still holds a cover
   of the function, and it is the answer: the primes, which come next, stop
   at once. */
static void make_heuristic_cover(run_state *run)
{
    PLA *P = run->pla;
    run->proof.heuristic = 0;
    run->heuristic_cut = 0;
    if (!vel_limit_armed())
        return;
    run->proof.heuristic =
        exact_heuristic_cover(P->on_set, P->dc_set, off_set_of(P), &run->heuristic_cut);
}

/* After an exact mode: the heuristic cover given back, and the note when
   the answer is that cover. */
static void end_exact(run_state *run, set_family *result)
{
    PLA *P = run->pla;
    if (run->proof.heuristic)
        sf_free(run->proof.heuristic);
    run->proof.heuristic = 0;
    if (run->proof.fell_back) {
        vel_message(MSG_TIME_LIMIT_FALLBACK, 0,
                    "%s limit reached before the primes and their table were done: the cover is "
                    "the heuristic loop's%s, %d cubes, not a selection of primes\n",
                    vel_limit_name(), run->heuristic_cut ? ", cut short" : "", result->count);
        note_limit(run, run->heuristic_cut ? "heuristic cover, loop cut short" : "heuristic cover");
    }
    sf_free(P->on_set);
    P->on_set = result;
}

static void run_exact(run_state *run, int max_extra_solutions, int grow_essentials)
{
    PLA *P = run->pla;
    int exact_cover = vel_run->exact_cover;
    make_heuristic_cover(run);
    set_family *result = minimize_exact(P->on_set, P->dc_set, off_set_of(P), exact_cover,
                                        max_extra_solutions, grow_essentials, &run->proof);
    run->searched = exact_cover && !run->proof.fell_back;
    end_exact(run, result);
}

/* "all-min": every minimum cover, always with the exact search. */
static void run_all_min(run_state *run)
{
    PLA *P = run->pla;
    run->all_min = 1;
    run->listing.max_solutions = (int)vel_run->max_solutions;
    make_heuristic_cover(run);
    set_family *result =
        minimize_all_min(P->on_set, P->dc_set, off_set_of(P), &run->proof, &run->listing);
    run->searched = !run->proof.fell_back;
    end_exact(run, result);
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
   bound, else the best found with the bound; none without a search. */
int run_solution_proof(const run_state *run, int i)
{
    if (!run->searched)
        return -1;
    return run->found_cubes[i] <= run->proof.lower_bound ? 1 : 0;
}

/* The line says, after a search, what the proof is; without one, what
   the run's limit made of the answer, if anything. */
static void write_proof_line(FILE *fp, const run_state *run, int i)
{
    int cubes = run->found_cubes[i];
    int proof = run_solution_proof(run, i);
    if (proof < 0 && run->limit_note)
        fprintf(fp, "# proof: none, %d cubes, %s (%s limit)\n", cubes, run->limit_note,
                run->limit_name);
    else if (proof < 0)
        fprintf(fp, "# proof: none, %d cubes\n", cubes);
    else if (proof > 0)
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
    } else if (strcmp(mode, "all-min") == 0) {
        run->saved_on_set = sf_save(P->on_set);
        run_all_min(run);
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

static const char *plural(int n)
{
    return n == 1 ? "" : "s";
}

/* "time" or "work": the limit that cut the run (recorded before the limits
   were disarmed). */
static const char *cut_limit_name(const run_state *run)
{
    return run->limit_name != 0 ? run->limit_name : "time";
}

/* Mode "all-min": how complete its list is, after the header lines. */
static void write_solutions_line(FILE *fp, const run_state *run)
{
    const allmin_status *L = &run->listing;
    int n = L->count;
    if (run->proof.fell_back)
        fprintf(fp,
                "# solutions: the heuristic loop's cover of %d cubes, as the %s limit came before "
                "the primes and their table were done; the list may be incomplete\n",
                run->found_cubes[0], run->limit_name);
    else if (L->cut && run_solution_proof(run, 0) != 1)
        fprintf(fp,
                "# solutions: %d cover%s of %d cubes found before the %s limit; the minimum is "
                "not proven (lower bound %d); the list may be incomplete\n",
                n, plural(n), run->found_cubes[0], cut_limit_name(run), run->proof.lower_bound);
    else if (L->cut)
        fprintf(fp,
                "# solutions: %d minimum cover%s found before the %s limit; the list may be "
                "incomplete\n",
                n, plural(n), cut_limit_name(run));
    else if (L->more)
        fprintf(fp, "# solutions: the first %d minimum cover%s; more exist\n", n, plural(n));
    else
        fprintf(fp, "# solutions: all %d minimum cover%s\n", n, plural(n));
}

static void report(run_state *run, const char *mode)
{
    if (vel_run->trace)
        runtime();
    if (vel_run->summary || vel_run->trace)
        print_trace(run->pla->on_set, mode, util_cpu_time() - run->start);
}

/* The message of a run that did not write all it should have; when it
   wrote a file (wrote), the system's reason for a write or the file that
   failed is its detail. */
static void output_failed(const char *mode, int wrote)
{
    vel_message(MSG_OUTPUT_FAILED, 0, "Failed to write truth table for mode  %s\n", mode);
    if (wrote && vel_last_write_errno() != 0)
        vel_message_set_detail(strerror(vel_last_write_errno()));
}

/* Write every solution of the chain that verifies, to veltemp.out or, for
   a typed request, into its result.  A solution that does not verify is
   reported and skipped; the later ones are still verified and written,
   and the run ends with the failure message. */
static void write_output(run_state *run, const char *mode)
{
    PLA *P = run->pla;
    set_family *first = P->on_set;
    int typed = run->request->typed != 0;
    FILE *fp = typed ? 0 : vel_fopen_replacing(output_name);
    if (!typed && fp == 0) {
        vel_message(MSG_OUTPUT_OPEN, 0, "Unable to open %s\n", output_name);
        output_failed(mode, 1);
        return;
    }
    if (!typed) {
        fprintf(fp, "# Truth table generated by vel_R\n");
        fprintf(fp, "# %s\n", banner);
        if (run->all_min)
            write_solutions_line(fp, run);
    }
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
        P->on_set = F;
        last_written = F;
        if (typed) {
            typed_take_solution(run, F, i);
            continue;
        }
        if (i > 0)
            fprintf(fp, ".solution %d\n", i);
        else if (F->next_family != 0)
            fprintf(fp, ".solution 0\n");
        if (run->report_proof)
            write_proof_line(fp, run, i);
        fprint_pla(fp, P, run->output_type);
        fflush(fp);
    }
    P->on_set = first;
    if (!typed && vel_fcommit(fp) != 0)
        failed = 1;
    else
        last_status = VEL_STATUS_WROTE;
    if (!failed)
        return;
    last_status |= VEL_STATUS_FAILED;
    output_failed(mode, !typed);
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
/* The wall clock when the call began, for the time limit. */
static int64_t call_started;

/* The mode has its answer: the limits are disarmed, so that nothing of
   the verification and the writing is cut, and the trace tells when the
   answer was ready and how much work it took. */
static void end_limits(run_state *run)
{
    if (!vel_limit_armed())
        return;
    if (vel_limit_hit && run->limit_name == 0)
        run->limit_name = vel_limit_hit == LIMIT_WORK ? "work" : "time";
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
    const run_request *req = (const run_request *)data;
    if (setjmp(ex_buf__) != 0) {
        vel_message(MSG_RUN_ABORTED, 0, "%s\n", vel_message_text(MSG_RUN_ABORTED));
        unwind_run();
        memset(&run, 0, sizeof run);
        return;
    }
    memset(&run, 0, sizeof run);
    run.request = req;
    run.wall_start = call_started;
    vel_log_clear();
    last_status = VEL_STATUS_FAILED;
    int options_ok = begin_run(&run);
    set_deadline(&run);
    if (options_ok && read_input(&run) && run_mode(&run, req->mode)) {
        end_limits(&run);
        count_found_cubes(&run);
        if (vel_run->single_row_mv)
            unravel_srmv_PLA(run.pla, run.output_type);
        report(&run, req->mode);
        write_output(&run, req->mode);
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

void run_entry(const run_request *request)
{
    call_started = vel_wall_time();
    host_guard(run_call, abandon_call, (void *)request);
    vel_interrupt_end();
}

extern "C" void vel_main(char **mode, char **path)
{
    run_request request = {};
    request.mode = mode[0];
    request.path = path[0];
    run_entry(&request);
}
