/*
 * options.h -- the option flags of a run, declared once in a table.
 *
 * Each row: the flag, the value the entry gives it at the start of every
 * call, and whether "VEL_VERBOSE_DEBUG" switches it on.  The table expands
 * into the extern declarations here, the definitions and the reset in
 * options.cpp.
 */
#ifndef VELMIN_OPTIONS_H
#define VELMIN_OPTIONS_H

#define VEL_OPTIONS(X)               \
    X(verbose_debug, 0, 1)           \
    X(trace, 0, 1)                   \
    X(summary, 0, 1)                 \
    X(single_row_mv, 1, 0)           \
    X(remove_essential, 1, 0)        \
    X(force_irredundant, 1, 0)       \
    X(unwrap_onset, 1, 0)            \
    X(single_expand, 0, 0)           \
    X(pos, 0, 0)                     \
    X(recompute_onset, 0, 0)         \
    X(use_super_gasp, 0, 0)          \
    X(use_random_order, 0, 0)        \
    X(skip_make_sparse, 0, 0)        \
    X(vosk, 0, 0)                    \
    X(echo_comments, 1, 0)           \
    X(echo_unknown_commands, 1, 0)   \
    X(toggle, 1, 0)

#define VEL_OPTION_EXTERN(name, dflt, debug) extern int name;
VEL_OPTIONS(VEL_OPTION_EXTERN)
#undef VEL_OPTION_EXTERN

/* Give every flag its default; with debug set, also switch on the flags
   that "VEL_VERBOSE_DEBUG" turns on. */
void options_reset(int debug);

#endif
