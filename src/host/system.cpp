/*
 * system.cpp -- the processor clock and the environment.
 *
 * Times are 64-bit microsecond counts, so that neither a long run nor the
 * products of the timing report can overflow.
 */
#include "host.h"

#include <cstdlib>
#include <ctime>

/* 0 when the processor clock is not available. */
int64_t vel_cpu_time(void)
{
    std::clock_t c = std::clock();
    if (c == (std::clock_t)-1)
        return 0;
    int64_t ticks = (int64_t)c, per_sec = (int64_t)CLOCKS_PER_SEC;
    return ticks / per_sec * 1000000 + ticks % per_sec * 1000000 / per_sec;
}

const char *vel_getenv(const char *name)
{
    return std::getenv(name);
}
