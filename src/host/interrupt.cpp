/*
 * interrupt.cpp -- stopping a run when the user interrupts it.
 *
 * The long loops of the core call vel_check_interrupt() once per iteration
 * or recursion node.  That inline check only counts down; every
 * INTERRUPT_STRIDE steps it comes here, reads a cheap monotonic clock, and
 * once INTERRUPT_PERIOD_US have passed since the last look asks the host
 * whether the user has interrupted.  Asking R costs a context set up and
 * torn down, so it is bounded by time, not by calls.  The steps of the
 * core range from a tenth of a microsecond (a small tautology node) to a
 * good part of a second (a node of the covering search on a table of
 * thousands of primes); a stride in plain calls that suits the first would
 * leave the second unchecked for minutes, so heavy steps count by their
 * size (vel_check_interrupt_work) and a stride stays a short time whatever
 * runs.
 *
 * The steps counted down are also the run's work: the poll adds up the
 * steps of every stride, and hands the clock it has just read to the
 * run's limits (limit.cpp), so that a deadline or a work limit costs no
 * clock reads and no counting beyond what the interrupt check does anyway.
 *
 * An interrupted run unwinds through fatal(), so it ends as any failed run
 * does: its message, the entry's closing line, every block released, an
 * earlier "veltemp.out" left as it was.  Only then, with no frame of the
 * core left to skip, does vel_interrupt_end() hand the interrupt back to
 * the host (R then signals its own interrupt condition).
 */
#include "host.h"

#include "host_raw.h"

#define INTERRUPT_STRIDE 64
#define INTERRUPT_PERIOD_US 10000

int vel_interrupt_countdown = INTERRUPT_STRIDE;

static int64_t last_look_us;
static int interrupted;
/* Steps of the strides polled since the run began. */
static long long work_polled;

void vel_interrupt_begin(void)
{
    vel_interrupt_countdown = INTERRUPT_STRIDE;
    work_polled = 0;
    last_look_us = vel_wall_time();
    interrupted = 0;
    host_raw_interrupt_clear();
}

long long vel_work_done(void)
{
    return work_polled + (INTERRUPT_STRIDE - vel_interrupt_countdown);
}

void vel_interrupt_poll(void)
{
    work_polled += INTERRUPT_STRIDE - vel_interrupt_countdown;
    vel_interrupt_countdown = INTERRUPT_STRIDE;
    int64_t now = vel_wall_time();
    vel_limit_look(now);
    if (now - last_look_us < INTERRUPT_PERIOD_US)
        return;
    last_look_us = now;
    if (host_raw_interrupt_pending()) {
        interrupted = 1;
        fatal(MSG_INTERRUPTED);
    }
}

void vel_interrupt_end(void)
{
    if (!interrupted)
        return;
    interrupted = 0;
    host_raw_interrupt_resume();
}
