/*
 * words.cpp -- the lexical layer of the PLA reader: characters, words,
 * numbers, lines, and the lookup of a variable by the name of a part.
 *
 * Characters are read through pla_getc, which folds the "\r\n" line end
 * into "\n" so that files written on either platform read alike.  It looks
 * one character ahead only after a carriage return and pushes that
 * character back when it is not a newline; callers never push back a
 * carriage return, so at most one character is ever pushed back.
 *
 * Every character comes through pla_getc, which is therefore where the
 * reader looks for an interrupt: a file of any size or shape is read in
 * loops that each call it.
 *
 * Lines echoed on the console (comments, unknown keywords, ignored lines)
 * go out through a buffer, a chunk at a time rather than a character at a
 * time, and only their first ECHO_LIMIT characters are shown, followed by
 * the number cut: a console that appends each piece to its line pays for
 * the whole line at every piece, and a file of garbage must not flood it.
 *
 * Words have no length limit: they are collected in a word_buffer that
 * grows through the host allocator.  The buffer keeps the word's length,
 * because a word may hold a NUL byte: compared as a C string, ".i<NUL>"
 * would read as the keyword ".i" and its line as a size.  Keywords, type
 * words and the ";" of a declaration are matched against the whole word
 * instead (word_is), so such a word is an unknown keyword, echoed and
 * skipped.  A name (of an input, an output, a value, a member of a
 * declaration) is the text before its NUL byte, wherever it is read,
 * stored or looked up.
 *
 * Numbers are read by hand rather than with the runtime's formatted input,
 * so that a value beyond the range of an int saturates instead of being
 * undefined; the size checks of the reader then reject it.
 */
#include <climits>
#include <cstring>

#include "pla.h"

word_buffer reader_word;
int line_number;
int span_warned;
int reader_chars;

/* The text of the cube line being read, kept from its first character so
   that a line the reader drops can be quoted as written. */
static char recorded[LOG_TEXT];
static size_t recorded_len;
static int recording;

void pla_record_begin(void)
{
    recorded_len = 0;
    recording = 1;
}

const char *pla_record_end(void)
{
    recording = 0;
    recorded[recorded_len] = '\0';
    return recorded;
}

/* Every READER_CHARS_PER_STEP characters read are a step of the run's
   work; a run whose limit is reached while it reads has no answer yet and
   stops. */
#define READER_CHARS_PER_STEP 16
int pla_getc(FILE *fp)
{
    if (++reader_chars % READER_CHARS_PER_STEP == 0) {
        vel_check_interrupt();
        if (vel_limit_hit)
            vel_limit_stop();
    }
    int c = getc(fp);
    if (c == '\r') {
        int next = getc(fp);
        if (next == '\n')
            c = '\n';
        else if (next != EOF)
            ungetc(next, fp);
    }
    if (recording && c != EOF && c != '\0' && recorded_len + 1 < sizeof recorded)
        recorded[recorded_len++] = (char)c;
    return c;
}

void word_buffer_init(word_buffer *w)
{
    w->text = 0;
    w->size = 0;
    w->length = 0;
    w->end = EOF;
}

void word_buffer_free(word_buffer *w)
{
    vel_free(w->text);
    word_buffer_init(w);
}

void word_buffer_put(word_buffer *w, int len, int c)
{
    if (len + 2 > w->size) {
        int size = w->size < 64 ? 64 : w->size;
        while (len + 2 > size) {
            if (size > INT_MAX / 2)
                fatal(MSG_READ_WORD_TOO_LONG);
            size *= 2;
        }
        w->text = VEL_REALLOC(char, w->text, size);
        w->size = size;
    }
    w->text[len] = (char)c;
    w->text[len + 1] = '\0';
}

static int is_white(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char *get_word(FILE *fp, word_buffer *w)
{
    int c;
    int len = 0;
    while ((c = pla_getc(fp)) != EOF && is_white(c))
        ;
    word_buffer_put(w, len++, c == EOF ? 0xff : c);
    if (c != EOF)
        while ((c = pla_getc(fp)) != EOF && !is_white(c))
            word_buffer_put(w, len++, c);
    w->length = len;
    w->end = c;
    return w->text;
}

int word_is(const word_buffer *w, const char *text)
{
    return (size_t)w->length == strlen(text) && memcmp(w->text, text, (size_t)w->length) == 0;
}

int word_at_eof(FILE *fp, const word_buffer *w)
{
    return feof(fp) && (unsigned char)w->text[0] == 0xff && w->text[1] == '\0';
}

char *pla_strdup(const char *s)
{
    size_t n = strlen(s) + 1;
    char *r = VEL_ALLOC(char, n);
    memcpy(r, s, n);
    return r;
}

#define ECHO_CHUNK 4096

static char echo_buffer[ECHO_CHUNK];
static int echo_buffered;
static long echo_count; /* characters of the line so far, shown or not */

static void echo_flush(void)
{
    int old = vel_console_channel(CHANNEL_ECHO);
    vel_print_text(echo_buffer, (size_t)echo_buffered);
    vel_console_channel(old);
    echo_buffered = 0;
}

void echo_char(int c)
{
    if (echo_count++ >= ECHO_LIMIT)
        return;
    if (echo_buffered == ECHO_CHUNK)
        echo_flush();
    echo_buffer[echo_buffered++] = (char)c;
}

void echo_word(const word_buffer *w)
{
    for (int k = 0; k < w->length; k++)
        echo_char((unsigned char)w->text[k]);
}

void echo_end(void)
{
    echo_flush();
    int old = vel_console_channel(CHANNEL_ECHO);
    if (echo_count > ECHO_LIMIT)
        vel_printf(" ... (%ld more characters not shown)", echo_count - ECHO_LIMIT);
    vel_printf("\n");
    vel_console_channel(old);
    echo_count = 0;
}

void echo_reset(void)
{
    echo_buffered = 0;
    echo_count = 0;
}

void skip_line_into(FILE *fp, int echo, word_buffer *w, const char *prefix)
{
    int c;
    int len = 0;
    int keep = w != 0;
    int n = prefix != 0 ? (int)strlen(prefix) : 0;
    while ((c = pla_getc(fp)) != EOF && c != '\n') {
        if (echo)
            echo_char(c);
        if (keep && len < n && c != prefix[len])
            keep = 0;
        if (keep)
            word_buffer_put(w, len++, c);
    }
    if (w != 0)
        w->length = keep && len >= n ? len : -1;
    if (echo)
        echo_end();
    line_number++;
}

void skip_line(FILE *fp, int echo)
{
    skip_line_into(fp, echo, 0, 0);
}

/* Leading white space, an optional sign and at least one digit; the
   character after the digits is pushed back.  Out-of-range values
   saturate at INT_MIN or INT_MAX. */
int read_number(FILE *fp, int *value)
{
    int c;
    while ((c = pla_getc(fp)) != EOF && is_white(c))
        ;
    int negative = 0;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = pla_getc(fp);
    }
    if (c < '0' || c > '9') {
        if (c != EOF && c != '\r')
            ungetc(c, fp);
        return 0;
    }
    long long v = 0;
    while (c >= '0' && c <= '9') {
        if (v <= (long long)INT_MAX + 1)
            v = v * 10 + (c - '0');
        c = pla_getc(fp);
    }
    if (c != EOF && c != '\r')
        ungetc(c, fp);
    if (negative)
        v = -v;
    *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
    return 1;
}

/* The same rule for a whole word: optional sign and digits, anything
   after the digits ignored. */
static int word_number(const char *s, int *value)
{
    while (is_white((unsigned char)*s))
        s++;
    int negative = 0;
    if (*s == '-' || *s == '+')
        negative = *s++ == '-';
    if (*s < '0' || *s > '9')
        return 0;
    long long v = 0;
    for (; *s >= '0' && *s <= '9'; s++)
        if (v <= (long long)INT_MAX + 1)
            v = v * 10 + (*s - '0');
    if (negative)
        v = -v;
    *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
    return 1;
}

int label_index(PLA *P, const char *word, int *var, int *part)
{
    if (P->label == 0 || P->label[0] == 0) {
        int n;
        if (!word_number(word, &n))
            return 0;
        *var = *part = n;
        return 1;
    }
    for (int v = 0; v < cube.num_vars; v++)
        for (int j = 0; j < cube.part_last[v] - cube.part_first[v] + 1; j++) {
            const char *name = P->label[cube.part_first[v] + j];
            if (name != 0 && strcmp(name, word) == 0) {
                *var = v;
                *part = j;
                return 1;
            }
        }
    return 0;
}
