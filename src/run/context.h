/*
 * context.h -- the run context: everything one run of the entry owns that
 * is not a cover.
 *
 * A run context holds the run's options (the table of options.h, one
 * field per row), its working flags, its start and deadline, the timing
 * tables it charges, its limits and the counters of its searches.  The
 * run in progress is the one vel_run points to.  Outside any call of the
 * entry (the unit tests call the operators directly) vel_run points to a
 * process context holding the defaults.
 *
 * A nested run (the exact driver asks the heuristic loop for a start) runs
 * under a context of its own, a copy of the caller's with the trace off and
 * timing tables of its own, installed by run_enter and taken down by
 * run_leave; nothing of the outer run is touched.
 *
 * The cube geometry stays global: it describes the function, not the run.
 */
#ifndef VELMIN_CONTEXT_H
#define VELMIN_CONTEXT_H

#include <cstdint>

#include "options.h"
#include "stats.h"

/* The timing tables a run charges: the process totals for a run of the
   entry, private ones for a nested run. */
struct run_timing {
    int64_t *time;
    long *calls;
};

/* The counters of the exact covering search, for the run's statistics. */
struct run_counters {
    long cover_nodes;   /* nodes of the covering searches */
    int root_bound;     /* lower bound at the root of the last exact search; -1: none */
    int cover_searches; /* exact covering searches run */
};

struct run_context {
#define VEL_OPTION_FIELD(field, kind, ctype, dflt, lo, hi, var, help) ctype field;
    VEL_OPTIONS(VEL_OPTION_FIELD)
#undef VEL_OPTION_FIELD
#define VEL_FLAG_FIELD(field, dflt, debug) int field;
    VEL_FLAGS(VEL_FLAG_FIELD)
#undef VEL_FLAG_FIELD
    int64_t start;    /* processor time at the start of the run */
    int64_t deadline; /* wall clock (vel_wall_time) at which the time limit is
                         reached; 0: none */
    int loop_cut;     /* the run's limit cut the heuristic loop short */
    run_timing timing;
    run_counters counters;
};

extern run_context *vel_run;

/* Every option and flag at its default, no deadline, the process timing
   tables, counters cleared. */
void run_defaults(run_context *ctx);

/* Set option `index' from its text, by the rule of its kind.  Returns 1, or
   0 after printing why the value is refused. */
int run_set_option(run_context *ctx, int index, const char *text);

/* Read option `index' from its environment variable, when that is set.
   Returns 1, or 0 after the message when its value is refused. */
int run_read_variable(run_context *ctx, int index);

/* Read every option from its environment variable.  Returns 1, or 0 after
   the message for the first value refused. */
int run_read_environment(run_context *ctx);

/* Switch on the flags that "VEL_VERBOSE_DEBUG" turns on, and set the
   working flags that follow the options. */
void run_derive_flags(run_context *ctx);

/* The option of the given name (its field name), or -1. */
int run_option_index(const char *field);

/* A nested run: install inner, a copy of the current context with the
   trace off and its own timing tables (time and calls, TIME_COUNT each),
   and return the context it replaces, for run_leave. */
run_context *run_enter_nested(run_context *inner, int64_t *time, long *calls);
void run_leave(run_context *outer);

/* After an unwinding: the process context is the current one again (a
   nested run's context lived in a frame the jump has left). */
void run_forget(void);

#endif
