/*
 * host_plain.cpp -- the plain flavour of the host services, for the
 * standalone program and the unit tests: the C library's allocator and
 * standard output.
 */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "host.h"
#include "host_raw.h"

void *host_raw_calloc(size_t bytes)
{
    return calloc(1, bytes);
}

void *host_raw_realloc(void *p, size_t bytes)
{
    return realloc(p, bytes);
}

void host_raw_free(void *p)
{
    free(p);
}

void vel_printf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stdout, fmt, ap);
    va_end(ap);
}

void vel_flush(void)
{
    fflush(stdout);
}
