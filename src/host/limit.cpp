/*
 * limit.cpp -- the run's limits: a deadline on the wall clock and an
 * amount of work, whichever comes first.
 *
 * Nothing here reads a clock or counts anything of its own.  The interrupt
 * poll (interrupt.cpp) already reads the wall clock every so many steps of
 * work and counts those steps; it hands the time to vel_limit_look, which
 * compares it and the work done with the limits and, once either is
 * reached, raises vel_limit_hit for good.  A run without limits pays one
 * test per poll; the long loops of the core pay nothing beyond the
 * countdown they already run.
 *
 * Work is counted in the units the long loops pass to the countdown (a
 * recursion node, a search node weighted by the size of its matrix, a
 * thousand steps of the local search...), so a work limit is reached at
 * the same step of the same run on every machine and under any load, and
 * the run gives the same answer.  A time limit gives way to the machine.
 *
 * What happens once the limit is reached depends on the code running.
 * A phase that can stop on its own with a useful result (the covering
 * search keeps its best cover, the expansion keeps the cubes it has grown)
 * reads vel_limit_hit at its own checkpoints.  A phase that cannot (the
 * primes, a covering table, an irredundant cover: half of one is nothing)
 * runs under a jump target: the poll that finds the limit reached jumps
 * there at once, and whoever set the target gives back what the phase
 * allocated (vel_alloc_release_since) and goes on with what it held
 * before.  Targets nest: each phase that sets one puts the previous one
 * back when it ends, and a phase that stops on its own clears the target
 * while it runs.
 */
#include "host.h"

#include <csetjmp>
#include <cstdio>

static int armed;
static int64_t deadline_at; /* wall clock, microseconds; 0: none */
static long long work_allowed; /* units; 0: none */
static jmp_buf *jump_target;

int vel_limit_hit;

/* LIMIT_TIME or LIMIT_WORK once the limit is reached at time now, else 0. */
static int limit_reached(int64_t now)
{
    if (deadline_at > 0 && now >= deadline_at)
        return LIMIT_TIME;
    if (work_allowed > 0 && vel_work_done() >= work_allowed)
        return LIMIT_WORK;
    return 0;
}

/* A deadline that has passed already is reached at once, so that a limit
   of 0 stops every step, however small the input. */
void vel_limit_arm(int64_t deadline, long long work)
{
    armed = deadline > 0 || work > 0;
    deadline_at = deadline;
    work_allowed = work;
    jump_target = 0;
    vel_limit_hit = armed ? limit_reached(vel_wall_time()) : 0;
}

void vel_limit_disarm(void)
{
    vel_limit_arm(0, 0);
}

int vel_limit_armed(void)
{
    return armed;
}

jmp_buf *vel_limit_target(jmp_buf *target)
{
    jmp_buf *previous = jump_target;
    jump_target = target;
    return previous;
}

const char *vel_limit_name(void)
{
    return vel_limit_hit == LIMIT_WORK ? "Work" : "Time";
}

void vel_limit_stop(void)
{
    char text[96];
    snprintf(text, sizeof text, "%s limit reached before any answer was found: nothing is written",
             vel_limit_name());
    fatal_text(MSG_TIME_LIMIT_NO_ANSWER, text);
}

void vel_limit_look(int64_t now)
{
    if (!armed)
        return;
    if (!vel_limit_hit)
        vel_limit_hit = limit_reached(now);
    if (vel_limit_hit && jump_target != 0)
        longjmp(*jump_target, 1);
}
