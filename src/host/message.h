/*
 * message.h -- every message the core gives, with a stable code, and the
 * log in which a run keeps them.
 *
 * The console text of a message is for people and stays as it has always
 * been; callers that act on messages (the typed entry, and through it R)
 * read the log instead: each entry is a code, a severity, the input line
 * it concerns (0 when none) and the text as printed, without "velmin: "
 * and the final newline.
 *
 * The catalogue (VEL_MESSAGES) gives each message its code, its severity
 * and its fixed text, or null for a text made at the call (a file name, a
 * count).  The code is the row's name in lower case; codes never change
 * meaning once given.
 *
 * The log is static storage, outside the allocation registry: it survives
 * the release of everything when a run unwinds, so a failed run's
 * messages can still be read.  It keeps the first LOG_CAPACITY messages
 * in full and counts every message of each code.
 */
#ifndef VELMIN_MESSAGE_H
#define VELMIN_MESSAGE_H

#include <cstddef>

enum { SEV_NOTE = 0, SEV_WARNING = 1, SEV_ERROR = 2 };

/* X(NAME, severity, fixed text or null) */
#define VEL_MESSAGES(X)                                                                            \
    /* the entry */                                                                                \
    X(INPUT_OPEN, SEV_ERROR, 0)                                                                    \
    X(INPUT_NOT_REGULAR, SEV_ERROR, 0)                                                             \
    X(INPUT_NO_CUBES, SEV_ERROR, 0)                                                                \
    X(OPTION_BAD_VALUE, SEV_ERROR, 0)                                                              \
    X(OPTION_UNKNOWN, SEV_ERROR, 0)                                                                \
    X(COMPLEMENT_TOO_LARGE, SEV_ERROR,                                                             \
      "The OFF-set is too large to build, so its complement cannot be minimized")                  \
    X(MODE_UNKNOWN, SEV_ERROR, 0)                                                                  \
    X(ECHO_OFF_SET_TOO_LARGE, SEV_ERROR,                                                           \
      "The OFF-set is too large to build, so echo writes nothing")                                 \
    X(OUTPUT_OPEN, SEV_ERROR, 0)                                                                   \
    X(OUTPUT_FAILED, SEV_ERROR, 0)                                                                 \
    X(SOLUTION_NOT_VERIFIED, SEV_ERROR, 0)                                                         \
    X(RUN_ABORTED, SEV_ERROR, "Call to velmin finished with errors.")                              \
    X(TIME_LIMIT_REACHED, SEV_NOTE, 0)                                                             \
    X(TIME_LIMIT_LOOP_CUT, SEV_NOTE, 0)                                                            \
    X(TIME_LIMIT_SOLUTIONS_CUT, SEV_NOTE, 0)                                                       \
    X(TIME_LIMIT_FALLBACK, SEV_NOTE, 0)                                                            \
    X(TIME_LIMIT_UNPROVEN, SEV_NOTE, 0)                                                            \
    X(TIME_LIMIT_NO_ANSWER, SEV_ERROR, 0)                                                          \
    /* the consistency check and the verification */                                               \
    X(SETS_ON_DC_OVERLAP, SEV_ERROR, "Some minterm(s) belong to both the ON-SET and DC-SET !")     \
    X(SETS_ON_OFF_OVERLAP, SEV_ERROR, "Some minterm(s) belong to both the ON-SET and OFF-SET !")   \
    X(SETS_DC_OFF_OVERLAP, SEV_ERROR, "Some minterm(s) belong to both the OFF-SET and DC-SET !")   \
    X(SETS_UNSPECIFIED, SEV_ERROR, "There are minterms left unspecified !")                        \
    X(VERIFY_NOT_COVERED, SEV_ERROR, 0)                                                            \
    /* the reader's warnings */                                                                    \
    X(READ_LINE_IGNORED, SEV_WARNING, 0)                                                           \
    X(READ_CUBE_SPANS_LINES, SEV_WARNING, 0)                                                       \
    X(READ_SIZE_TOO_SMALL, SEV_WARNING, 0)                                                         \
    X(READ_EMPTY_CUBE, SEV_WARNING, 0)                                                             \
    X(READ_QCA_TERM, SEV_WARNING, "QCA 'c' term not yet supported.")                               \
    X(READ_EXTRA_DECLARATION, SEV_WARNING, 0)                                                      \
    X(READ_VOSK_SIZES, SEV_ERROR, 0)                                                               \
    /* the reader's errors */                                                                      \
    X(READ_BAD_I, SEV_ERROR, "error reading .i")                                                   \
    X(READ_NEGATIVE_I, SEV_ERROR, "number of inputs (.i) cannot be negative")                      \
    X(READ_O_BEFORE_I, SEV_ERROR, ".o cannot appear before .i")                                    \
    X(READ_BAD_O, SEV_ERROR, "error reading .o")                                                   \
    X(READ_NEGATIVE_O, SEV_ERROR, "number of outputs (.o) cannot be negative")                     \
    X(READ_MIXED_I_MV, SEV_ERROR, "cannot mix .i and .mv")                                         \
    X(READ_BAD_MV, SEV_ERROR, "error reading .mv")                                                 \
    X(READ_NEGATIVE_MV_BINARY, SEV_ERROR,                                                          \
      "num_binary_vars (second field of .mv) cannot be negative")                                  \
    X(READ_MV_TOO_FEW_VARS, SEV_ERROR,                                                             \
      "num_vars (1st field of .mv) must exceed num_binary_vars (2nd field of .mv)")                \
    X(READ_TOO_LARGE, SEV_ERROR, "PLA too large: a cube cannot hold more than 32736 parts")        \
    X(READ_UNKNOWN_TYPE, SEV_ERROR, "unknown type in .type command")                               \
    X(READ_NAMES_BEFORE_SIZE, SEV_ERROR, 0)                                                        \
    X(READ_BAD_LABELS, SEV_ERROR, "Error reading labels")                                          \
    X(READ_BAD_SYMBOLIC, SEV_ERROR, 0)                                                             \
    X(READ_PHASE_BEFORE_SIZE, SEV_ERROR, "PLA size must be declared before .phase")                \
    X(READ_BAD_PHASE, SEV_ERROR, "only 0 or 1 allowed in phase description")                       \
    X(READ_BAD_PAIR, SEV_ERROR, "syntax error in .pair")                                           \
    X(READ_NO_SIZE, SEV_ERROR, "unknown PLA size, need .i/.o or .mv")                              \
    X(READ_BAD_TABLE, SEV_ERROR,                                                                   \
      "malformed truth table: its cells, names and type do not fit together")                      \
    X(READ_WORD_TOO_LONG, SEV_ERROR, "word too long")                                              \
    X(READ_CUBE_TOO_LARGE, SEV_ERROR, "cube size is silly, error in .i/.o or .mv")                 \
    X(READ_SYMBOLIC_NOT_BINARY, SEV_ERROR, ".symbolic requires binary variables")                  \
    X(READ_SYMBOLIC_OUTPUT_RANGE, SEV_ERROR, "symbolic-output index out of range")                 \
    X(READ_SYMBOLIC_BAD_CUBE, SEV_ERROR, "bad cube in form_bitvector")                             \
    X(READ_SYMBOLIC_FAILED, SEV_ERROR, "error")                                                    \
    X(DERIVED_DC_TOO_LARGE, SEV_ERROR,                                                             \
      "the DC-set to derive from ON-set and OFF-set is too large to build")                        \
    X(DERIVED_ON_TOO_LARGE, SEV_ERROR,                                                             \
      "the ON-set to derive from DC-set and OFF-set is too large to build")                        \
    X(DERIVED_SYMBOLIC_OFF_TOO_LARGE, SEV_ERROR,                                                   \
      "the OFF-set of the symbolic outputs is too large to build")                                 \
    /* limits of the minimizers */                                                                 \
    X(TOO_MANY_PRIMES, SEV_ERROR, "too many primes for an exact mode; mode \"velmin\" needs none") \
    X(UNRAVEL_TOO_LARGE, SEV_ERROR, "unreasonable expansion in unravel")                           \
    X(SET_TOO_LARGE, SEV_ERROR, 0)                                                                 \
    X(FAMILY_TOO_LARGE, SEV_ERROR, "set family exceeds the largest possible capacity")             \
    X(CUBE_TOO_LARGE_TO_SHOW, SEV_ERROR, "cube too large to show")                                 \
    /* the host */                                                                                 \
    X(OUT_OF_MEMORY, SEV_ERROR, "out of memory")                                                   \
    X(MEMORY_REQUEST_TOO_LARGE, SEV_ERROR, "memory request too large")                             \
    X(INTERRUPTED, SEV_ERROR, "interrupted")                                                       \
    /* internal errors: a fault of the program, never of its input */                              \
    X(INTERNAL_FAMILY_WIDTH, SEV_ERROR, 0)                                                         \
    X(INTERNAL_NOT_ORTHOGONAL, SEV_ERROR, "ON-set and OFF-set are not orthogonal")                 \
    X(INTERNAL_NO_SPLIT_VARIABLE, SEV_ERROR,                                                       \
      "abs_select_restricted: should not have best_var == -1")                                     \
    X(INTERNAL_EMPTY_REDUCTION, SEV_ERROR, "empty reduction in reduce_gasp, shouldn't happen")     \
    X(INTERNAL_COVER_CHECK, SEV_ERROR, "mincov: internal error -- cover verification failed")

enum {
#define VEL_MESSAGE_ENUM(name, sev, text) MSG_##name,
    VEL_MESSAGES(VEL_MESSAGE_ENUM)
#undef VEL_MESSAGE_ENUM
        MSG_COUNT
};

/* The code of message id ("input_open"), its severity, its fixed text. */
const char *vel_message_code(int id);
int vel_message_severity(int id);
const char *vel_message_text(int id);

/* Print text on the console exactly as given and log it as message id.
   The logged text drops a trailing newline. */
void vel_message_print(int id, int line, const char *text);
/* The same, formatted. */
void vel_message(int id, int line, const char *fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
/* Log only: the console text was printed otherwise (in pieces). */
void vel_message_log(int id, int line, const char *text);

/* The input line a message raised while reading concerns: the reader
   points this at its line counter while it reads, and clears it after. */
void vel_message_line_source(const int *line);
int vel_message_current_line(void);

/* While on, the reader's echo of its input (the console's echo channel)
   is kept as the detail of the last message logged: the rest of the line
   it ignored, say. */
void vel_message_attach_echo(int on);
/* The detail of the last message logged, replaced by text. */
void vel_message_set_detail(const char *text);
void vel_message_echoed(const char *text, size_t n);

enum { LOG_CAPACITY = 256, LOG_TEXT = 512 };
struct log_entry {
    int id;
    int line;
    char text[LOG_TEXT];
    char detail[LOG_TEXT]; /* the echo attached, without its newline */
};

/* The log: cleared at the start of every run of the entry. */
void vel_log_clear(void);
int vel_log_size(void);                /* entries kept */
const log_entry *vel_log_entry(int i); /* 0 <= i < vel_log_size() */
long vel_log_count(int id);            /* every message of that id, kept or not */

#endif
