/*
 * fatal.cpp -- the one way to stop a run.
 *
 * The message goes to the console first, so that it precedes anything the
 * entry prints on its unwinding path; the console is flushed because the
 * host may not get another chance to show it.
 */
#include "host.h"

#include <csetjmp>

jmp_buf ex_buf__;

void fatal(const char *msg)
{
    vel_printf("velmin: %s\n", msg);
    vel_flush();
    longjmp(ex_buf__, 1);
}
