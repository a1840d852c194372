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

#endif
