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
 * The status of the last call (vel_last_status) says whether it wrote
 * veltemp.out and whether anything failed, for the callers that cannot
 * read it from the console: the R wrapper's result, the program's exit
 * status.
 */
#include "entry.h"

#include <csetjmp>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../covering/sparse.h"
#include "../cube/cube.h"
#include "../exact/exact.h"
#include "../heuristic/heuristic.h"
#include "../host/host.h"
#include "../pla/pla.h"
#include "../pla/symbolic.h"
#include "../run/options.h"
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
}

static int last_status;

int vel_last_status(void)
{
    return last_status;
}

static void unwind_run(void)
{
    vel_close_open_streams();
    vel_alloc_release_all();
    vel_reset_state();
}

/* A run: the record read, the copy of its ON-set the results are verified
   against, the sets the writer writes, and the start time. */
struct run_state {
    PLA *pla;
    set_family *saved_on_set;
    int output_type;
    int must_verify;
    int64_t start;
    /* Proof lines: whether to write them, whether a lower bound was sought
       (proof then holds it), and the cubes of every solution as found,
       before unravelling. */
    int report_proof;
    int searched;
    exact_proof proof;
    int *found_cubes;
    /* Mode "all-min": set for it, with its limit and how its list ended. */
    int all_min;
    allmin_status listing;
};

static void begin_run(run_state *run)
{
    vel_close_open_streams();
    if (vel_alloc_count() != 0)
        unwind_run();
    vel_interrupt_begin();
    run->start = util_cpu_time();
    init_runtime();
    int debug = vel_getenv("VEL_VERBOSE_DEBUG") != 0;
    options_reset(debug);
    /* "VEL_KEEP_MV" (any value): write the covers as found.  Multiple-valued
       inputs keep every value a cube holds, written as one "0" or "1" per
       value under positive sizes, instead of being unravelled into one cube
       per value and written by value names. */
    if (vel_getenv("VEL_KEEP_MV") != 0)
        single_row_mv = 0;
    if (debug)
        vel_printf("# %s\n", banner);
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
            vel_printf("Unable to open %s: not a regular file\n", path);
        else
            vel_printf("Unable to open %s\n", path);
        return 0;
    }
    if (read_pla(fp, 1, 1, TYPE_F | TYPE_D, &run->pla) == -1) {
        vel_printf("Unable to process truth table in file %s\n", path);
        vel_fclose(fp);
        return 0;
    }
    run->pla->file_name = copy_string(path);
    vel_fclose(fp);
    if (check_consistency(run->pla, 0) != 0)
        return 0;
    if (summary || trace)
        PLA_summary(run->pla);
    return 1;
}

/* "primes": every prime of ON-set plus DC-set, as the chain of the
   relatively essential, the partially redundant and the totally redundant
   primes. */
static void run_primes(PLA *P)
{
    set_family *primes = primes_consensus(cube2list(P->on_set, P->dc_set));
    sf_free(P->on_set);
    set_family *E, *Rt, *Rp;
    irred_split_cover(primes, P->dc_set, &E, &Rt, &Rp, 0, 0);
    sf_free(primes);
    E->next_family = Rp;
    Rp->next_family = Rt;
    P->on_set = E;
}

/* The OFF-set for the minimizers: null when it was too large to build,
   and they decide by the ON-set and the DC-set alone. */
static set_family *off_set_of(PLA *P)
{
    return P->off_set_omitted ? 0 : P->off_set;
}

/* The run's time limit from "VEL_TIME_LIMIT" (seconds, decimals allowed)
   as a deadline on the processor clock; 0 when the variable is not set.
   Returns 0 after a message when its value is not a number of seconds. */
static int read_time_limit(run_state *run)
{
    const char *text = vel_getenv("VEL_TIME_LIMIT");
    run->proof.deadline = 0;
    if (text == 0)
        return 1;
    char *end = 0;
    double secs = strtod(text, &end);
    while (end != 0 && end != text && isspace((unsigned char)*end))
        end++;
    if (end == text || *end != '\0' || !(secs >= 0) || secs > 1e9) {
        vel_printf("VEL_TIME_LIMIT must be a number of seconds, not \"%s\"\n", text);
        return 0;
    }
    run->proof.deadline = run->start + (int64_t)(secs * 1e6) + 1;
    run->report_proof = 1;
    return 1;
}

/* The most solutions mode "all-min" lists, from "VEL_MAX_SOLUTIONS" (a
   positive whole number; 1000 when the variable is not set).  Returns 0
   after a message when its value is not such a number. */
static int read_max_solutions(run_state *run)
{
    const char *text = vel_getenv("VEL_MAX_SOLUTIONS");
    run->listing.max_solutions = 1000;
    if (text == 0)
        return 1;
    char *end = 0;
    errno = 0;
    long n = strtol(text, &end, 10);
    while (end != 0 && end != text && isspace((unsigned char)*end))
        end++;
    if (end == text || *end != '\0' || errno != 0 || n < 1 || n > 1000000000L) {
        vel_printf("VEL_MAX_SOLUTIONS must be a whole number from 1 to 1000000000, not \"%s\"\n",
                   text);
        return 0;
    }
    run->listing.max_solutions = (int)n;
    return 1;
}

static void run_exact(run_state *run, int max_extra_solutions, int grow_essentials)
{
    PLA *P = run->pla;
    int exact_cover = vel_getenv("VEL_EXACT_COVER") != 0;
    set_family *result = minimize_exact(P->on_set, P->dc_set, off_set_of(P), exact_cover,
                                        max_extra_solutions, grow_essentials, &run->proof);
    run->searched = exact_cover;
    sf_free(P->on_set);
    P->on_set = result;
}

/* "all-min": every minimum cover, always with the exact search. */
static void run_all_min(run_state *run)
{
    PLA *P = run->pla;
    run->all_min = 1;
    set_family *result =
        minimize_all_min(P->on_set, P->dc_set, off_set_of(P), &run->proof, &run->listing);
    run->searched = 1;
    sf_free(P->on_set);
    P->on_set = result;
}

/* "velmin", and with "VEL_PROVE_MINIMUM" the exact search over the primes
   warm-started from its result, unless the time limit has passed. */
static void run_velmin(run_state *run)
{
    PLA *P = run->pla;
    P->on_set = velmin(P->on_set, P->dc_set, off_set_of(P));
    if (vel_getenv("VEL_PROVE_MINIMUM") == 0 ||
        (run->proof.deadline > 0 && vel_cpu_time() >= run->proof.deadline))
        return;
    P->on_set =
        minimize_from_cover(P->on_set, run->saved_on_set, P->dc_set, off_set_of(P), &run->proof);
    run->searched = 1;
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
static void write_proof_line(FILE *fp, const run_state *run, int i)
{
    int cubes = run->found_cubes[i];
    if (!run->searched)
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
    } else if (strcmp(mode, "all-min") == 0) {
        run->saved_on_set = sf_save(P->on_set);
        run_all_min(run);
    } else if (strcmp(mode, "echo") == 0) {
        if (P->off_set_omitted) {
            vel_printf("The OFF-set is too large to build, so echo writes nothing\n");
            return 0;
        }
        run->output_type = TYPE_F | TYPE_D | TYPE_R;
        run->must_verify = 0;
        run->report_proof = 0;
    } else {
        vel_printf("Unknown option %s\n", mode);
        return 0;
    }
    return 1;
}

static const char *plural(int n)
{
    return n == 1 ? "" : "s";
}

/* Mode "all-min": how complete its list is, after the header lines. */
static void write_solutions_line(FILE *fp, const run_state *run)
{
    const allmin_status *L = &run->listing;
    int n = L->count;
    if (L->cut && !run->proof.proven)
        fprintf(fp,
                "# solutions: %d cover%s of %d cubes found before the time limit; the minimum is "
                "not proven (lower bound %d); the list may be incomplete\n",
                n, plural(n), run->found_cubes[0], run->proof.lower_bound);
    else if (L->cut)
        fprintf(fp,
                "# solutions: %d minimum cover%s found before the time limit; the list may be "
                "incomplete\n",
                n, plural(n));
    else if (L->more)
        fprintf(fp, "# solutions: the first %d minimum cover%s; more exist\n", n, plural(n));
    else
        fprintf(fp, "# solutions: all %d minimum cover%s\n", n, plural(n));
}

static void report(run_state *run, const char *mode)
{
    if (trace)
        runtime();
    if (summary || trace)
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
        vel_printf("Unable to open %s\n", output_name);
        vel_printf("Failed to write truth table for mode  %s\n", mode);
        return;
    }
    fprintf(fp, "# Truth table generated by vel_R\n");
    fprintf(fp, "# %s\n", banner);
    if (run->all_min)
        write_solutions_line(fp, run);
    int failed = 0;
    set_family *last_written = 0;
    int i = 0;
    for (set_family *F = first; F != 0; F = F->next_family, i++) {
        if (run->must_verify && verify(F, run->saved_on_set, P->dc_set) != 0) {
            vel_printf(" SOLUTION %d did not verify!\n", i);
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
    vel_printf("Failed to write truth table for mode  %s\n", mode);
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
};

static void run_call(void *data)
{
    const call_args *args = (const call_args *)data;
    if (setjmp(ex_buf__) != 0) {
        vel_printf("Call to velmin finished with errors.\n");
        unwind_run();
        memset(&run, 0, sizeof run);
        return;
    }
    memset(&run, 0, sizeof run);
    last_status = VEL_STATUS_FAILED;
    begin_run(&run);
    run.report_proof = vel_getenv("VEL_REPORT_PROOF") != 0;
    if (read_time_limit(&run) && read_max_solutions(&run) && read_input(&run, args->path) &&
        run_mode(&run, args->mode)) {
        count_found_cubes(&run);
        if (single_row_mv)
            unravel_srmv_PLA(run.pla, run.output_type);
        report(&run, args->mode);
        write_output(&run, args->mode);
    }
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
    call_args args = {mode[0], path[0]};
    host_guard(run_call, abandon_call, &args);
    vel_interrupt_end();
}
