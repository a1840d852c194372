/*
 * console.cpp -- the console of a run: what the core prints goes to the
 * host's console, and, while a caller captures it, into a buffer as well.
 *
 * Every piece of console text belongs to a channel: the trace and the
 * summary (the default), the reader's echo of the input (its comments and
 * unknown keywords) or a logged message (message.h).  A capture keeps the
 * channel of every byte, so that the typed entry can tell its caller which
 * lines are trace, which are the input's own text and which are messages,
 * without anybody parsing the text.  With `live' off a captured run prints
 * nothing on the host's console.
 *
 * The capture buffers come from the raw allocator, outside the allocation
 * registry, so that they outlive the release of a failed run's blocks.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host.h"
#include "host_raw.h"

static int channel = CHANNEL_TRACE;
static int capturing, capture_live, capture_failed;
static char *captured;
static unsigned char *captured_channel;
static size_t captured_len, captured_cap;

int vel_console_channel(int ch)
{
    int old = channel;
    channel = ch;
    return old;
}

static void capture(const char *text, size_t n)
{
    if (capture_failed || n == 0)
        return;
    if (captured_len + n > captured_cap) {
        size_t cap = captured_cap ? captured_cap : 4096;
        while (cap < captured_len + n)
            cap *= 2;
        char *t = (char *)host_raw_realloc(captured, cap);
        unsigned char *c = t ? (unsigned char *)host_raw_realloc(captured_channel, cap) : 0;
        if (t)
            captured = t;
        if (c)
            captured_channel = c;
        if (!t || !c) {
            capture_failed = 1;
            return;
        }
        captured_cap = cap;
    }
    memcpy(captured + captured_len, text, n);
    memset(captured_channel + captured_len, channel, n);
    captured_len += n;
}

void vel_print_text(const char *text, size_t n)
{
    if (channel == CHANNEL_ECHO)
        vel_message_echoed(text, n);
    if (capturing)
        capture(text, n);
    if (!capturing || capture_live)
        host_raw_print(text, n);
}

void vel_printf(const char *fmt, ...)
{
    char small[1024];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(small, sizeof small, fmt, ap);
    va_end(ap);
    if (n < 0)
        return;
    if ((size_t)n < sizeof small) {
        vel_print_text(small, (size_t)n);
        return;
    }
    char *big = (char *)host_raw_calloc((size_t)n + 1);
    if (big == 0)
        return;
    va_start(ap, fmt);
    vsnprintf(big, (size_t)n + 1, fmt, ap);
    va_end(ap);
    vel_print_text(big, (size_t)n);
    host_raw_free(big);
}

void vel_console_capture_begin(int live)
{
    vel_console_capture_end();
    capturing = 1;
    capture_live = live;
}

size_t vel_console_captured(const char **text, const unsigned char **channels)
{
    *text = captured;
    *channels = captured_channel;
    return captured_len;
}

void vel_console_capture_end(void)
{
    if (captured)
        host_raw_free(captured);
    if (captured_channel)
        host_raw_free(captured_channel);
    captured = 0;
    captured_channel = 0;
    captured_len = captured_cap = 0;
    capturing = capture_live = capture_failed = 0;
    channel = CHANNEL_TRACE;
}
