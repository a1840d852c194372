/*
 * options.h -- the options of a run, declared once in a table.
 *
 * Each row of VEL_OPTIONS is one option a caller can set: the field of the
 * run context that holds it, its kind, its default, its range, the
 * environment variable that sets it and one line of description.  The
 * table expands into the fields of run_context (context.h), the defaults,
 * the one reader that checks a value, the command-line program's help
 * text and the typed entry's option names; a test compares the README's
 * table of variables with it.
 *
 * Kinds, and the one rule for each:
 *   OPT_SWITCH  on when its variable is set, to any value (also empty);
 *               the field becomes 1.
 *   OPT_CLEAR   the same, for a step that is on by default: the variable
 *               turns it off, the field becomes 0.
 *   OPT_SECONDS a number of seconds, decimals allowed, within [lo, hi];
 *               unset, there is no limit (the field stays negative).
 *   OPT_COUNT   a whole number within [lo, hi]; unset, the default.
 * A value that does not read as its kind, or lies outside its range, is
 * refused with "NAME must be WHAT, not "VALUE"" and the run ends before
 * reading its input.
 *
 * The flags below the table (VEL_FLAGS) are the run's working flags that
 * no caller sets directly: the trace flags follow "VEL_VERBOSE_DEBUG", the
 * writer's form follows "VEL_KEEP_MV", and ".vosk" and the reduce order's
 * toggle are the run's own state.
 */
#ifndef VELMIN_OPTIONS_H
#define VELMIN_OPTIONS_H

enum option_kind { OPT_SWITCH, OPT_CLEAR, OPT_SECONDS, OPT_COUNT };

/* X(field, kind, C type, default, lo, hi, variable, help) */
#define VEL_OPTIONS(X)                                                                             \
    X(verbose, OPT_SWITCH, int, 0, 0, 0, "VEL_VERBOSE_DEBUG",                                      \
      "the input summary, a trace line per step and the timing report")                            \
    X(exact_cover, OPT_SWITCH, int, 0, 0, 0, "VEL_EXACT_COVER",                                    \
      "exact covering in qm, multi-min and multi-full (without it their covering is heuristic)")   \
    X(time_limit, OPT_SECONDS, double, -1, 0, 1e9, "VEL_TIME_LIMIT",                               \
      "seconds of elapsed (wall-clock) time from the start of the run, decimals allowed, after "   \
      "which every step stops and the run writes the best answer it has (its verification and "    \
      "writing come on top); unset, no limit")                                                     \
    X(work_limit, OPT_COUNT, long long, 0, 1, 1e18, "VEL_WORK_LIMIT",                              \
      "units of work (about 4 million a second of processor time) after which the run stops "      \
      "as at VEL_TIME_LIMIT, at the same step on every machine and under any load, so the same "   \
      "input gives the same output; unset, no limit")                                              \
    X(report_proof, OPT_SWITCH, int, 0, 0, 0, "VEL_REPORT_PROOF",                                  \
      "a \"# proof:\" line before each solution: proven minimum, best found with a lower bound, "  \
      "or none (also written whenever VEL_TIME_LIMIT or VEL_WORK_LIMIT is set)")                   \
    X(prove_minimum, OPT_SWITCH, int, 0, 0, 0, "VEL_PROVE_MINIMUM",                                \
      "velmin only: after the heuristic, cover the primes exactly within the run's limit and "     \
      "keep the better cover")                                                                     \
    X(keep_mv, OPT_SWITCH, int, 0, 0, 0, "VEL_KEEP_MV",                                            \
      "write covers as found: a cube holding several values of a multiple-valued input stays one " \
      "cube, its values written as one 0 or 1 each")                                               \
    X(use_super_gasp, OPT_SWITCH, int, 0, 0, 0, "VEL_SUPER_GASP",                                  \
      "velmin: super gasp in place of last gasp (every prime containing a reduced cube, "          \
      "covered exactly)")                                                                          \
    X(single_expand, OPT_SWITCH, int, 0, 0, 0, "VEL_SINGLE_EXPAND",                                \
      "velmin: stop after the first expand and irredundant (fast, larger covers)")                 \
    X(recompute_onset, OPT_SWITCH, int, 0, 0, 0, "VEL_RECOMPUTE_ONSET",                            \
      "velmin: simplify the ON-set before the first expand")                                       \
    X(use_random_order, OPT_SWITCH, int, 0, 0, 0, "VEL_RANDOM_ORDER",                              \
      "velmin: expand and reduce take the cubes in a fixed scrambled order instead of ordered by " \
      "their parts")                                                                               \
    X(skip_make_sparse, OPT_SWITCH, int, 0, 0, 0, "VEL_SKIP_SPARSE",                               \
      "velmin and the exact modes: skip the sparse post-pass that drops literals of "              \
      "multiple-valued variables and outputs")                                                     \
    X(remove_essential, OPT_CLEAR, int, 1, 0, 0, "VEL_KEEP_ESSENTIALS",                            \
      "velmin: the essential primes stay in the cover that reduce, expand and irredundant "        \
      "improve, instead of being set aside")                                                       \
    X(force_irredundant, OPT_CLEAR, int, 1, 0, 0, "VEL_SPARSE_ONCE",                               \
      "the sparse post-pass runs its two steps once instead of until nothing changes")             \
    X(echo_comments, OPT_CLEAR, int, 1, 0, 0, "VEL_QUIET_COMMENTS",                                \
      "the reader does not print the comments of the input")                                       \
    X(echo_unknown_commands, OPT_CLEAR, int, 1, 0, 0, "VEL_QUIET_KEYWORDS",                        \
      "the reader does not print the keyword lines it does not know")                              \
    X(max_solutions, OPT_COUNT, long, 1000, 1, 1000000000, "VEL_MAX_SOLUTIONS",                   \
      "all-min: the most minimum covers written")                                                  \
    X(empty_function, OPT_SWITCH, int, 0, 0, 0, "VEL_EMPTY_FUNCTION",                              \
      "a file with its sizes but no cube line reads as lines that give no point would: the "       \
      "function 0 when it gives the ON-set (instead of being refused)")                            \
    X(no_lp, OPT_SWITCH, int, 0, 0, 0, "VEL_NO_LP",                                                \
      "exact covering without the linear relaxation of the LP solver (the Lagrangian bounds "      \
      "alone), as in a build without one")                                                         \
    X(test_lp_every_node, OPT_SWITCH, int, 0, 0, 0, "VEL_TEST_LP_EVERY_NODE",                      \
      "for the tests: exact covering solves the linear relaxation at every search node and "       \
      "probes both branches of every branching (no effect without an LP solver)")                  \
    X(derived_bound, OPT_COUNT, long, 0, 1, 2147483647, "VEL_TEST_DERIVED_BOUND",                  \
      "for the tests: the bound, in cubes, on a set the reader derives (unset: 50 per cube of "    \
      "the sets it comes from, at least 100000)")                                                  \
    X(primes_bound, OPT_COUNT, long, 500000, 1, 2147483647, "VEL_TEST_PRIMES_BOUND",               \
      "for the tests: the most primes the exact modes and primes generate")                        \
    X(local_off_bound, OPT_COUNT, long, 20000, 1, 2147483647, "VEL_TEST_LOCAL_OFF_BOUND",          \
      "for the tests: the bound, in cubes, on the OFF-set built inside one expansion of a wide "   \
      "function")

/* X(field, default, on under VEL_VERBOSE_DEBUG) */
#define VEL_FLAGS(X)                                                                               \
    X(verbose_debug, 0, 1)                                                                         \
    X(trace, 0, 1)                                                                                 \
    X(summary, 0, 1)                                                                               \
    X(single_row_mv, 1, 0)                                                                         \
    X(unwrap_onset, 1, 0)                                                                          \
    X(vosk, 0, 0)                                                                                  \
    X(toggle, 1, 0)

enum {
#define VEL_OPTION_INDEX(field, kind, ctype, dflt, lo, hi, var, help) OPTION_##field,
    VEL_OPTIONS(VEL_OPTION_INDEX)
#undef VEL_OPTION_INDEX
        OPTION_COUNT
};

/* One row of the table, as data. */
struct option_spec {
    const char *field;
    int kind;
    double dflt, lo, hi;
    const char *variable;
    const char *help;
};
extern const option_spec option_table[OPTION_COUNT];

#endif
