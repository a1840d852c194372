/*
 * run.h -- one run of the entry, shared by its two faces: vel_main (the
 * environment in, veltemp.out and the console out) and the typed entry
 * (options, input and results as typed values, typed.cpp).
 *
 * The run goes: start from nothing, options, input read and checked,
 * mode, results.  Only the ends differ: where the options come from,
 * whether the input is a file or text, and whether the verified solutions
 * are written to veltemp.out or handed to the typed result.
 */
#ifndef VELMIN_ENTRY_RUN_H
#define VELMIN_ENTRY_RUN_H

#include "../exact/exact.h"
#include "../host/value.h"
#include "../pla/pla.h"

/* What a run is asked to do. */
struct run_request {
    const char *mode;
    const char *path; /* the file to read, or null for text */
    const char *text; /* PLA text, when path is null */
    size_t text_length;
    const pla_table *table; /* or a table of numbers, read before path and text */
    const host_value *options; /* named strings (NA: unset), or null: the environment */
    int complement;            /* minimize the complement: ON-set and OFF-set exchanged */
    int want_sets;             /* hand the sets as read to the typed result */
    int want_cubes;            /* hand the cube lines as written to the typed result */
    int cubes_only;            /* with want_cubes: end once read when they say the function */
    host_value *typed;         /* the typed result being built, or null: write veltemp.out */
};

/* A run: the record read, the copy of its ON-set the results are verified
   against, the sets the writer writes, and the start times (processor
   time for the trace, the wall clock for the time limit). */
struct run_state {
    const run_request *request;
    PLA *pla;
    set_family *saved_on_set;
    int output_type;
    int must_verify;
    int64_t start;
    int64_t wall_start;
    /* Proof lines: whether to write them, whether a lower bound was sought
       (proof then holds it), the cubes of every solution as found, before
       unravelling, and what the run's limit made of the answer (null:
       nothing the proof line need say) and which limit it was ("time" or
       "work", null while none was reached). */
    int report_proof;
    int searched;
    exact_proof proof;
    int *found_cubes;
    const char *limit_note;
    const char *limit_name;
    /* An exact mode's heuristic loop was cut short by the limit. */
    int heuristic_cut;
    /* Mode "all-min": set for it, with its limit and how its list ended. */
    int all_min;
    allmin_status listing;
};

/* Runs the request under the host's guard; the status of vel_last_status
   tells what it achieved. */
void run_entry(const run_request *request);

/* The proof of solution i: 1 proven minimum, 0 best found (with the lower
   bound in run->proof), -1 no search made. */
int run_solution_proof(const run_state *run, int i);

/* typed.cpp: the typed result's parts that the run hands over as it goes:
   the sets as read (before the mode), the cube lines as written, and each
   solution that verified. */
void typed_take_sets(run_state *run);
/* The cube lines as written (pla_lines); returns whether they say the
   function as written (pla_lines_as_given). */
int typed_take_cubes(run_state *run);
void typed_take_solution(run_state *run, set_family *F, int i);
/* Free what the typed result of an unwound run had built. */
void typed_forget(void);

#endif
