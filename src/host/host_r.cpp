/*
 * host_r.cpp -- the R flavour of the host services: R's checked allocator
 * and R's console.
 *
 * R_chk_calloc and R_chk_realloc raise an R error instead of returning
 * null; that error leaves the call through R's own jump, and the entry's
 * next call finds the blocks still registered and releases them.
 */
#define R_NO_REMAP
#include <R.h>
#include <R_ext/Print.h>
#include <R_ext/RS.h>

#include <cstdarg>

#include "host.h"
#include "host_raw.h"

void *host_raw_calloc(size_t bytes)
{
    return R_chk_calloc(1, bytes);
}

void *host_raw_realloc(void *p, size_t bytes)
{
    return R_chk_realloc(p, bytes);
}

void host_raw_free(void *p)
{
    R_chk_free(p);
}

void vel_printf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    Rvprintf(fmt, ap);
    va_end(ap);
}

void vel_flush(void)
{
    R_FlushConsole();
}
