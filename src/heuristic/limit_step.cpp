/*
 * limit_step.cpp -- a step of the run that its limit may cut short.
 *
 * Most of what a run computes is of no use half done: half the primes are
 * not the primes, half an irredundant cover is not a cover.  Such a step
 * runs under a jump target (host/limit.cpp): once the time or the work
 * allowed is used up, the next poll jumps back here from wherever the
 * step was, however deep, and the run goes on with what it held before
 * the step.  The caller keeps that state itself: the step works on copies
 * it makes inside, and frees nothing the caller holds.
 *
 * What the step left behind is undone in one sweep.  Every block it
 * allocated is released by its serial number (vel_alloc_release_since);
 * before that, the free lists that recycle family records and matrix
 * blocks are emptied one block at a time, since they may hold blocks from
 * before the step beside the step's own.  The free list of family records
 * is emptied when the step begins, too: a record from before the step,
 * taken for a family of the step, would otherwise survive the sweep with
 * nothing pointing to it.  The bound of a bounded complement and the
 * budget of a budget search the step was in are dropped, and the run
 * context is the one the step began in (a nested run it started lived in
 * a frame the jump has left).
 *
 * Without a limit the step is a plain call: no copies, no target, nothing
 * emptied.
 */
#include <csetjmp>

#include "heuristic.h"

#include "../covering/matrix/matrix.h"
#include "../covering/mincov/mincov.h"
#include "../run/context.h"

int limit_step(void (*step)(void *), void *data)
{
    if (!vel_limit_armed()) {
        step(data);
        return 1;
    }
    if (vel_limit_hit)
        return 0;
    sf_cleanup();
    uint64_t mark = vel_alloc_mark();
    run_context *context = vel_run;
    int pool_depth = sm_pool_depth();
    jmp_buf here;
    jmp_buf *outer = vel_limit_target(&here);
    if (setjmp(here) != 0) {
        vel_limit_target(outer);
        sf_cleanup();
        sm_recover(pool_depth);
        complement_forget();
        vel_alloc_release_since(mark);
        run_leave(context);
        return 0;
    }
    step(data);
    vel_limit_target(outer);
    return 1;
}
