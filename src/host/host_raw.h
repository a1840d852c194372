/*
 * host_raw.h -- the raw services a host flavour supplies: memory and
 * interrupts.
 *
 * The allocation registry (alloc.cpp) is the same for every host; it asks
 * the flavour only for whole blocks, headers included.  host_r.cpp maps
 * these onto R's checked allocator, host_plain.cpp onto the C library.
 * Only alloc.cpp calls them, and value.cpp and console.cpp for what lives
 * outside the registry (typed values, the console capture).  The interrupt services are the
 * flavour's half of interrupt.cpp: R's pending user interrupt, or the flag
 * that the command-line program's SIGINT handler raises.
 */
#ifndef VELMIN_HOST_RAW_H
#define VELMIN_HOST_RAW_H

#include <cstddef>

/* A zero-filled block of `bytes' (> 0) bytes, or null on failure (the R
   flavour raises an R error instead and never returns null). */
void *host_raw_calloc(size_t bytes);
/* Resize a block from host_raw_calloc to `bytes' (> 0); null on failure,
   the old block then left as it was. */
void *host_raw_realloc(void *p, size_t bytes);
/* Release a block from host_raw_calloc/host_raw_realloc. */
void host_raw_free(void *p);

/* The n bytes at text on the host's console (console.cpp is the only
   caller). */
void host_raw_print(const char *text, size_t n);

/* Interrupts (interrupt.cpp is the only caller).  pending: nonzero when
   the user has interrupted since the last look, the request being consumed;
   clear: forget any earlier request, at the start of a run; resume: give an
   interrupt that stopped a run back to the host, after the run has unwound
   completely. */
int host_raw_interrupt_pending(void);
void host_raw_interrupt_clear(void);
void host_raw_interrupt_resume(void);

#endif
