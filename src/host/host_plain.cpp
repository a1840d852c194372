/*
 * host_plain.cpp -- the plain flavour of the host services, for the
 * standalone program and the unit tests: the C library's allocator and
 * standard output.  An interrupt is a flag that vel_request_interrupt
 * raises; the command-line program calls it from its SIGINT handler, so
 * the flag is a volatile sig_atomic_t and nothing else is done there.
 */
#include <csignal>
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

void host_raw_print(const char *text, size_t n)
{
    fwrite(text, 1, n, stdout);
}

void vel_flush(void)
{
    fflush(stdout);
}

void host_guard(void (*body)(void *), void (*)(void *), void *data)
{
    body(data);
}

static volatile sig_atomic_t interrupt_requested = 0;

void vel_request_interrupt(void)
{
    interrupt_requested = 1;
}

int host_raw_interrupt_pending(void)
{
    if (!interrupt_requested)
        return 0;
    interrupt_requested = 0;
    return 1;
}

void host_raw_interrupt_clear(void)
{
    interrupt_requested = 0;
}

/* The program that asked for the interrupt decides what follows it. */
void host_raw_interrupt_resume(void)
{
}
