/*
 * host_raw.h -- the raw memory services a host flavour supplies.
 *
 * The allocation registry (alloc.cpp) is the same for every host; it asks
 * the flavour only for whole blocks, headers included.  host_r.cpp maps
 * these onto R's checked allocator, host_plain.cpp onto the C library.
 * Nothing but alloc.cpp calls them.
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

#endif
