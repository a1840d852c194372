/*
 * system.cpp -- the clocks and the environment.
 *
 * Times are 64-bit microsecond counts, so that neither a long run nor the
 * products of the timing report can overflow.  Two clocks: the processor
 * time of the process, which the trace and the timing report charge, and a
 * monotonic wall clock, which the run's time limit and the interrupt poll
 * read (what a user waits for is elapsed time, and a monotonic clock does
 * not jump when the system's time is set).
 */
#include "host.h"

#include <chrono>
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

int64_t vel_wall_time(void)
{
    using namespace std::chrono;
    return (int64_t)duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

const char *vel_getenv(const char *name)
{
    return std::getenv(name);
}
