/*
 * stream.cpp -- the streams a run opens, and how they are opened.
 *
 * fatal() unwinds with longjmp straight past whatever code opened a stream,
 * so the entry opens its files through this registry and, on the unwinding
 * path, closes whatever is still registered.  A run has at most its input
 * and its output open, never both at once; a few slots are plenty.
 *
 * Input.  Only a regular file is read.  A FIFO without a writer, a terminal
 * or a device can hold the open, or any later read, for as long as it
 * likes, and neither looks at interrupts; so the file is opened without
 * blocking, looked at, and refused unless it is regular.
 *
 * Output.  The result is written under a fresh name in the directory of its
 * target and renamed over the target once complete, so that a reader of the
 * target sees the old file or the whole new one, never a part.  The name is
 * made unique per writer (exclusive creation, with a new guess after a
 * clash), so several processes writing the same target in one directory do
 * not write into each other's file; the last rename wins.  A file still
 * under its temporary name when the registry is emptied on unwinding is
 * removed.
 */
#include "host.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#define STREAM_SLOTS 4
#define TEMP_NAME_MAX 4096
#define TEMP_NAME_TRIES 100

struct stream_slot {
    FILE *fp;
    char temp[TEMP_NAME_MAX];   /* the temporary name of an output, or "" */
    char target[TEMP_NAME_MAX]; /* the name it gets once complete */
};

static stream_slot open_streams[STREAM_SLOTS];

static int last_write_errno;

#if defined(SIGXFSZ)
static struct sigaction file_size_action; /* the disposition put aside */
#endif
static int outputs_open;

/* The first output opened puts SIGXFSZ aside (ignored); the last one
   closed puts it back. */
static void output_opened(void)
{
#if defined(SIGXFSZ)
    if (outputs_open == 0) {
        struct sigaction ignore;
        memset(&ignore, 0, sizeof ignore);
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGXFSZ, &ignore, &file_size_action);
    }
#endif
    outputs_open++;
}

static void output_closed(void)
{
    if (outputs_open == 0)
        return;
    outputs_open--;
#if defined(SIGXFSZ)
    if (outputs_open == 0)
        sigaction(SIGXFSZ, &file_size_action, 0);
#endif
}

static stream_slot *free_slot(void)
{
    for (int i = 0; i < STREAM_SLOTS; i++)
        if (open_streams[i].fp == 0)
            return &open_streams[i];
    return 0;
}

static stream_slot *slot_of(FILE *fp)
{
    for (int i = 0; i < STREAM_SLOTS; i++)
        if (open_streams[i].fp == fp)
            return &open_streams[i];
    return 0;
}

/* Closes the slot's stream and forgets it; an output still under its
   temporary name is removed. */
static void release_slot(stream_slot *s)
{
    fclose(s->fp);
    if (s->temp[0] != '\0') {
        remove(s->temp);
        output_closed();
    }
    s->fp = 0;
    s->temp[0] = s->target[0] = '\0';
}

static FILE *register_stream(FILE *fp)
{
    stream_slot *s = free_slot();
    if (s == 0) {
        fclose(fp);
        return 0;
    }
    s->fp = fp;
    s->temp[0] = s->target[0] = '\0';
    return fp;
}

FILE *vel_fopen(const char *path, const char *mode)
{
    FILE *fp = fopen(path, mode);
    return fp != 0 ? register_stream(fp) : 0;
}

FILE *vel_fopen_input(const char *path, int *not_regular)
{
    *not_regular = 0;
#if defined(_WIN32)
    struct _stat st;
    if (_stat(path, &st) == 0 && (st.st_mode & _S_IFREG) == 0) {
        *not_regular = 1;
        return 0;
    }
    return vel_fopen(path, "r");
#else
    int fd = open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat st;
    int known = fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        *not_regular = known;
        close(fd);
        return 0;
    }
    int flags = fcntl(fd, F_GETFL);
    FILE *fp = 0;
    if (flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1)
        fp = fdopen(fd, "r");
    if (fp == 0) {
        close(fd);
        return 0;
    }
    return register_stream(fp);
#endif
}

/* Text in memory is read through a stream of its own: fmemopen where the
   C library has it (the text must outlive the stream, which it does: the
   caller holds it for the whole run), else an anonymous temporary file. */
FILE *vel_fopen_text(const char *text, size_t n)
{
    FILE *fp = 0;
#if defined(_WIN32)
    fp = tmpfile();
    if (fp != 0 && (fwrite(text, 1, n, fp) != n || fseek(fp, 0, SEEK_SET) != 0)) {
        fclose(fp);
        fp = 0;
    }
#else
    static const char empty[1] = {0};
    fp = n > 0 ? fmemopen((void *)text, n, "r") : fmemopen((void *)empty, 1, "r");
    if (fp != 0 && n == 0)
        fgetc(fp); /* an empty text: the stream is at its end at once */
#endif
    return fp != 0 ? register_stream(fp) : 0;
}

/* A guess at a name nobody else uses: the target, the process number and
   a mix of the clock and a counter. */
static int temp_name(char *name, const char *target)
{
    static unsigned long counter = 0;
    unsigned long long mix =
        (unsigned long long)std::chrono::steady_clock::now().time_since_epoch().count();
    mix ^= (unsigned long long)++counter * 0x9E3779B97F4A7C15ull;
    int n = snprintf(name, TEMP_NAME_MAX, "%s.%ld-%06llx", target, (long)getpid(),
                     mix % 0x1000000ull);
    return n > 0 && n < TEMP_NAME_MAX;
}

static FILE *create_exclusive(const char *name)
{
#if defined(_WIN32)
    return fopen(name, "wx");
#else
    int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0)
        return 0;
    FILE *fp = fdopen(fd, "w");
    if (fp == 0) {
        close(fd);
        remove(name);
    }
    return fp;
#endif
}

FILE *vel_fopen_replacing(const char *target)
{
    last_write_errno = 0;
    stream_slot *s = free_slot();
    if (s == 0)
        return 0;
    if (strlen(target) >= TEMP_NAME_MAX) {
        last_write_errno = ENAMETOOLONG;
        return 0;
    }
    for (int tries = 0; tries < TEMP_NAME_TRIES; tries++) {
        if (!temp_name(s->temp, target)) {
            last_write_errno = ENAMETOOLONG;
            break;
        }
        FILE *fp = create_exclusive(s->temp);
        if (fp != 0) {
            s->fp = fp;
            strcpy(s->target, target);
            output_opened();
            return fp;
        }
        last_write_errno = errno;
        if (errno != EEXIST)
            break;
    }
    s->temp[0] = '\0';
    return 0;
}

int vel_fcommit(FILE *fp)
{
    stream_slot *s = slot_of(fp);
    if (s == 0 || s->temp[0] == '\0') {
        vel_fclose(fp);
        return 1;
    }
    int failed = ferror(fp) != 0;
    int reason = errno;
    if (failed && fflush(fp) != 0)
        reason = errno;
    if (fclose(fp) != 0 && !failed) {
        failed = 1;
        reason = errno;
    }
    s->fp = 0;
    if (!failed && rename(s->temp, s->target) != 0) {
        failed = 1;
        reason = errno;
    }
    if (failed)
        remove(s->temp);
    output_closed();
    s->temp[0] = s->target[0] = '\0';
    last_write_errno = failed ? reason : 0;
    return failed;
}

int vel_last_write_errno(void)
{
    return last_write_errno;
}

void vel_fclose(FILE *fp)
{
    if (fp == 0)
        return;
    stream_slot *s = slot_of(fp);
    if (s != 0)
        release_slot(s);
    else
        fclose(fp);
}

void vel_close_open_streams(void)
{
    for (int i = 0; i < STREAM_SLOTS; i++)
        if (open_streams[i].fp != 0)
            release_slot(&open_streams[i]);
}
