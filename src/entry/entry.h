/*
 * entry.h -- the routine the host calls: one complete run of velmin.
 *
 * mode and path are arrays of NUL-terminated strings (R's .C passes each
 * character vector so); only element 0 of each is read.  The result goes to
 * "veltemp.out" in the current directory, messages to the console.
 *
 * A call that finds blocks still allocated takes them for the remains of an
 * aborted call and releases them all; callers hold no blocks across it.
 */
#ifndef VELMIN_ENTRY_H
#define VELMIN_ENTRY_H

extern "C" void vel_main(char **mode, char **path);

/* What the last call of vel_main achieved, as bits: VEL_STATUS_WROTE when
   it wrote veltemp.out (every solution that verified; an earlier file is
   replaced only so), VEL_STATUS_FAILED when anything went wrong (the input
   could not be read or is inconsistent, an unknown mode, a fatal error or
   an interrupt, a solution that did not verify, a write that failed).  A
   run can have both: a solution that did not verify is left out of a file
   that is still written.  0 before the first call. */
enum { VEL_STATUS_WROTE = 1, VEL_STATUS_FAILED = 2 };
int vel_last_status(void);

/* The typed entry (typed.cpp): one run with its arguments and results as
   host values (see typed.cpp for both); the caller frees the result. */
struct host_value;
host_value *vel_run_typed(const host_value *args);
/* The messages of the last run, of either entry, as the typed result's
   "messages". */
host_value *vel_last_messages(const host_value *args);
/* The option table as host values: name, kind, default, min, max,
   variable, description. */
host_value *vel_option_table(const host_value *args);

#endif
