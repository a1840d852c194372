/*
 * host.h -- the platform services every other module stands on.
 *
 * Two flavours implement this interface: host_r.cpp (R's checked allocator,
 * Rprintf) for the package and host_plain.cpp (calloc/realloc/free, stdout)
 * for the standalone build.  Nothing outside those two files includes R
 * headers.
 *
 * Allocation.  Every block the core uses comes from vel_calloc/vel_realloc
 * and goes back through vel_free.  Each block carries a small hidden header
 * that links it into a registry of live blocks, so that
 *   - vel_alloc_count() tells how many blocks are outstanding (tests check
 *     that a run, normal or failed, leaves none),
 *   - vel_alloc_release_all() frees every live block at once: the entry uses
 *     it on the unwinding path after fatal(), and at the start of a call when
 *     a previous call was aborted by the host itself,
 *   - vel_alloc_release_since(mark) frees every live block allocated since
 *     vel_alloc_mark() returned mark: a step the run's limit cuts short
 *     gives back what it allocated, and the run goes on with what it held
 *     before the step,
 *   - vel_alloc_bytes()/vel_alloc_peak_bytes() give the memory in use and its
 *     high-water mark for the benchmark harness.
 * Sizes are computed in size_t with an overflow check; a request that cannot
 * be represented stops the run through fatal().
 */
#ifndef VELMIN_HOST_H
#define VELMIN_HOST_H

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "message.h"

/* Zero-filled allocation of n elements of size bytes each. Never returns null
   for n * size > 0; a failure is handled by the host (R raises an error, the
   plain flavour reports and stops the run through fatal). */
void *vel_calloc(size_t n, size_t size);
/* Resize a block from vel_calloc to n * size bytes; p may be null. Bytes
   beyond the old size are not cleared. */
void *vel_realloc(void *p, size_t n, size_t size);
/* Release a block from vel_calloc/vel_realloc; p may be null. */
void vel_free(void *p);

#define VEL_ALLOC(type, n) ((type *)vel_calloc((size_t)(n), sizeof(type)))
#define VEL_REALLOC(type, p, n) ((type *)vel_realloc((p), (size_t)(n), sizeof(type)))
#define VEL_FREE(p) (vel_free(p), (p) = 0)

long vel_alloc_count(void);      /* blocks outstanding */
size_t vel_alloc_bytes(void);    /* bytes outstanding (payload only) */
size_t vel_alloc_peak_bytes(void);
void vel_alloc_reset_peak(void);
void vel_alloc_release_all(void); /* free every live block */
uint64_t vel_alloc_mark(void);    /* the mark of the blocks allocated from now on */
void vel_alloc_release_since(uint64_t mark);

/* Console output: R's console in the package, standard output standalone. */
void vel_printf(const char *fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
void vel_flush(void);
/* The n bytes at text, as they are, on the console (the R console cannot
   show NUL bytes and skips them). */
void vel_print_text(const char *text, size_t n);

/* The channel of what is printed from now on (console.cpp): the trace and
   summary, the reader's echo of its input, or a logged message.  Returns
   the channel it replaces. */
enum { CHANNEL_TRACE = 0, CHANNEL_ECHO = 1, CHANNEL_MESSAGE = 2 };
int vel_console_channel(int channel);
/* Capture the console: everything printed is kept, with the channel of
   each byte, until vel_console_capture_end; with live set it is also
   printed as usual, else not.  vel_console_captured gives the text so far
   (not terminated) and its length. */
void vel_console_capture_begin(int live);
size_t vel_console_captured(const char **text, const unsigned char **channels);
void vel_console_capture_end(void);

/* Processor time used by the process, in microseconds. */
int64_t vel_cpu_time(void);
/* A monotonic wall clock, in microseconds from an arbitrary origin. */
int64_t vel_wall_time(void);

/* Environment lookup: the value, or null when the variable is not defined
   (an empty value is defined). */
const char *vel_getenv(const char *name);

/* The unwinding point of a run.  The entry arms it; fatal() jumps to it with
   the value 1.  Core code holds no objects with destructors, so the jump
   skips nothing that needs running. */
extern jmp_buf ex_buf__;

/* Report an unrecoverable error ("velmin: %s\n" with the fixed text of
   message id of message.h), log it, and unwind to the entry. */
[[noreturn]] void fatal(int id);
/* The same for a message whose text is made at the call. */
[[noreturn]] void fatal_text(int id, const char *text);

/* Interrupts.  Long loops call vel_check_interrupt() once per iteration or
   recursion node.  It counts down; every so many steps it looks at the
   clock, and every few milliseconds it asks the host whether the user has
   interrupted (R: a pending user interrupt; standalone: a request made
   through vel_request_interrupt).  When so, the run stops through
   fatal("interrupted").  It allocates nothing.  A step whose cost grows
   with the size of its operand (a node of the covering search scans its
   whole matrix) counts as `work' steps, so that a few heavy steps look at
   the clock as often as many light ones. */
extern int vel_interrupt_countdown;
void vel_interrupt_poll(void);
inline void vel_check_interrupt_work(int work)
{
    vel_interrupt_countdown -= work;
    if (vel_interrupt_countdown <= 0)
        vel_interrupt_poll();
}
inline void vel_check_interrupt(void)
{
    vel_check_interrupt_work(1);
}
/* The entry, at the start of every call: forget an earlier request. */
void vel_interrupt_begin(void);
/* The entry, once an interrupted run has unwound and released everything:
   hand the interrupt back to the host (R signals its interrupt condition
   and does not return here).  Does nothing after any other run. */
void vel_interrupt_end(void);
/* Standalone flavour only: ask the current run to stop.  Safe to call from
   a signal handler; the command-line program calls it on SIGINT. */
void vel_request_interrupt(void);
/* The steps counted down since the run began (vel_interrupt_begin): the
   run's work, in the units of vel_check_interrupt_work. */
long long vel_work_done(void);

/* The run's limits (limit.cpp): a deadline on the wall clock (vel_wall_time;
   0: none) and an amount of work (vel_work_done; 0: none).  The poll sets
   vel_limit_hit to the limit it finds reached first, and it stays so until
   the next vel_limit_arm or vel_limit_disarm; a deadline passed already
   when armed is reached at once.  No limit is armed outside a run. */
enum { LIMIT_TIME = 1, LIMIT_WORK = 2 };
void vel_limit_arm(int64_t deadline, long long work);
void vel_limit_disarm(void);
int vel_limit_armed(void);
extern int vel_limit_hit;
/* "Time" or "Work": the limit reached, for messages. */
const char *vel_limit_name(void);
/* The end of a run that the limit stopped before it had an answer:
   "velmin: Time limit reached before any answer was found: nothing is
   written" (or "Work"), and the unwinding of fatal(). */
[[noreturn]] void vel_limit_stop(void);
/* The jump target of the phase running: once the limit is reached, the
   next poll jumps there (longjmp with the value 1).  Null: no jump, the
   phase reads vel_limit_hit at its own checkpoints.  Returns the target it
   replaces, for the phase to put back when it ends. */
jmp_buf *vel_limit_target(jmp_buf *target);
/* The poll's look at the limits, with the time it has just read. */
void vel_limit_look(int64_t now);

/* Input/output streams of a run.  Every stream is registered, so that the
   unwinding path can close it (vel_close_open_streams).  All return null
   when the file cannot be opened or every slot is taken. */
FILE *vel_fopen(const char *path, const char *mode);
/* The file at path for reading, when it is a regular file.  The open never
   blocks: a FIFO, a terminal or a device is refused, with *not_regular set
   to 1 (0 for every other failure). */
FILE *vel_fopen_input(const char *path, int *not_regular);
/* The n bytes at text as a stream to read, registered like a file. */
FILE *vel_fopen_text(const char *text, size_t n);
/* A new file for writing under a temporary name unique to this writer, in
   the directory of target; vel_fcommit puts it in place of target.  While
   it is open, SIGXFSZ is ignored, so that a write past the file size limit
   fails (EFBIG) instead of ending the process. */
FILE *vel_fopen_replacing(const char *target);
/* Closes a stream of vel_fopen_replacing and renames it over its target.
   Returns 0 when the whole file is in place; otherwise the temporary file
   is removed, target is left as it was, and the result is nonzero. */
int vel_fcommit(FILE *fp);
/* The system's reason (an errno value) why the latest output of
   vel_fopen_replacing could not be opened, written or put in place; 0 when
   it was put in place, or when the registry itself refused it (every slot
   taken). */
int vel_last_write_errno(void);
/* Closes fp, registered or not; null is ignored.  An output of
   vel_fopen_replacing closed so is removed. */
void vel_fclose(FILE *fp);
void vel_close_open_streams(void);

/* Runs body(data).  The R host may leave body by a jump of its own (an
   error raised by its console or its allocator, say), which skips the
   core's frames and its own unwinding; cleanup(data) then runs before the
   jump goes on, so that whatever the run held is released.  The plain
   flavour has no such jumps and only calls body. */
void host_guard(void (*body)(void *), void (*cleanup)(void *), void *data);

/* Registration of the routines the host may call (R flavour only: .C).
   The table ends with a null name; arg_types has arg_count entries of
   HOST_ARG_*.  dll is R's DllInfo of the package. */
enum { HOST_ARG_STRING = 1, HOST_ARG_INT = 2 };
struct host_routine {
    const char *name;
    void (*fn)(void);
    int arg_count;
    const int *arg_types;
};
/* Routines R may call through .Call: each takes its arguments as one
   list (a host value) and returns a host value, which the host turns into
   an R object and frees. */
struct host_value;
struct host_call_routine {
    const char *name;
    host_value *(*fn)(const host_value *args);
};
void host_register_routines(void *dll, const host_routine *routines,
                            const host_call_routine *calls);

#endif
