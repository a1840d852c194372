/*
 * message.cpp -- the catalogue of messages and the log of a run.
 */
#include "message.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host.h"

// A row has no id of its own: its place in the catalogue is its id, because the table and the MSG_
// enum both expand VEL_MESSAGES in the same order.
struct message_row {
    const char *name;
    int severity;
    const char *text;
};

static const message_row catalogue[MSG_COUNT] = {
#define VEL_MESSAGE_ROW(name, sev, text) {#name, sev, text},
    VEL_MESSAGES(VEL_MESSAGE_ROW)
#undef VEL_MESSAGE_ROW
};

/* Codes are the names in lower case, made once. */
static char codes[MSG_COUNT][48];

const char *vel_message_code(int id)
{
    if (id < 0 || id >= MSG_COUNT)
        return "unknown";
    // An empty first byte marks a code not yet built. The result points into static storage, so
    // callers may keep it and must not free it.
    if (codes[id][0] == '\0') {
        const char *n = catalogue[id].name;
        size_t k = 0;
        // The bound leaves one byte for the terminator, so a code holds at most 47 characters.
        for (; n[k] != '\0' && k + 1 < sizeof codes[id]; k++)
            codes[id][k] = (char)(n[k] >= 'A' && n[k] <= 'Z' ? n[k] - 'A' + 'a' : n[k]);
        codes[id][k] = '\0';
    }
    return codes[id];
}

int vel_message_severity(int id)
{
    return id >= 0 && id < MSG_COUNT ? catalogue[id].severity : SEV_ERROR;
}

const char *vel_message_text(int id)
{
    return id >= 0 && id < MSG_COUNT ? catalogue[id].text : 0;
}

static log_entry entries[LOG_CAPACITY];
static int kept;
static long counts[MSG_COUNT];
// Borrowed, not copied: the counter it points at must stay alive until this is cleared or
// replaced.
static const int *line_source;
static int attach_echo;

void vel_log_clear(void)
{
    // Old entries stay in the array but can no longer be reached; each slot is overwritten when it
    // is next used.
    kept = 0;
    attach_echo = 0;
    memset(counts, 0, sizeof counts);
    line_source = 0;
}

void vel_message_log(int id, int line, const char *text)
{
    // Counting comes before the capacity test, so the 257th message still raises its count
    // although no entry is kept for it.
    if (id >= 0 && id < MSG_COUNT)
        counts[id]++;
    if (kept == LOG_CAPACITY)
        return;
    log_entry *e = &entries[kept++];
    e->id = id;
    e->line = line;
    e->detail[0] = '\0';
    snprintf(e->text, sizeof e->text, "%s", text);
    size_t n = strlen(e->text);
    if (n > 0 && e->text[n - 1] == '\n')
        e->text[n - 1] = '\0';
}

void vel_message_print(int id, int line, const char *text)
{
    // The previous channel is put back afterwards, so a message raised amid other output does not
    // redirect what follows.
    int old = vel_console_channel(CHANNEL_MESSAGE);
    vel_printf("%s", text);
    vel_console_channel(old);
    vel_message_log(id, line, text);
}

void vel_message(int id, int line, const char *fmt, ...)
{
    char text[8192];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    vel_message_print(id, line, text);
}

void vel_message_line_source(const int *line)
{
    line_source = line;
}

int vel_message_current_line(void)
{
    return line_source != 0 ? *line_source : 0;
}

int vel_log_size(void)
{
    return kept;
}

const log_entry *vel_log_entry(int i)
{
    return i >= 0 && i < kept ? &entries[i] : 0;
}

long vel_log_count(int id)
{
    return id >= 0 && id < MSG_COUNT ? counts[id] : 0;
}

void vel_message_set_detail(const char *text)
{
    if (kept > 0)
        snprintf(entries[kept - 1].detail, sizeof entries[kept - 1].detail, "%s", text);
}

void vel_message_attach_echo(int on)
{
    attach_echo = on;
}

/* The echo goes on the entry's detail as far as it holds, the final
   newline left out. */
void vel_message_echoed(const char *text, size_t n)
{
    if (!attach_echo || kept == 0)
        return;
    log_entry *e = &entries[kept - 1];
    size_t have = strlen(e->detail);
    // Echo may come in pieces, each appended to the last: "ab" then "c\n" leaves "abc". One byte
    // stays free for the terminator.
    for (size_t i = 0; i < n && have + 1 < sizeof e->detail; i++) {
        if (text[i] == '\n' || text[i] == '\0')
            continue;
        e->detail[have++] = text[i];
    }
    e->detail[have] = '\0';
}
