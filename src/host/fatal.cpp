/*
 * fatal.cpp -- the one way to stop a run.
 *
 * The message goes to the console first, so that it precedes anything the
 * entry prints on its unwinding path; the console is flushed because the
 * host may not get another chance to show it.  The log gets it too, with
 * the input line the reader was on, if it was reading.
 */
#include "host.h"

#include <csetjmp>

#include "message.h"

jmp_buf ex_buf__;

void fatal_text(int id, const char *text)
{
    vel_console_channel(CHANNEL_MESSAGE);
    vel_printf("velmin: %s\n", text);
    vel_console_channel(CHANNEL_TRACE);
    vel_message_log(id, vel_message_current_line(), text);
    vel_flush();
    longjmp(ex_buf__, 1);
}

void fatal(int id)
{
    const char *text = vel_message_text(id);
    fatal_text(id, text != 0 ? text : vel_message_code(id));
}
