/*
 * stream.cpp -- the registry of streams a run has open.
 *
 * fatal() unwinds with longjmp straight past whatever code opened a stream,
 * so the entry opens its files through vel_fopen and, on the unwinding
 * path, closes whatever is still registered.  A run has at most its input
 * and its output open, never both at once; a few slots are plenty.
 */
#include "host.h"

#define STREAM_SLOTS 4

static FILE *open_streams[STREAM_SLOTS];

/* The stream, or null when fopen fails or every slot is taken (the stream
   is then closed again: an unregistered stream could leak on unwinding). */
FILE *vel_fopen(const char *path, const char *mode)
{
    FILE *fp = fopen(path, mode);
    if (fp == 0)
        return 0;
    for (int i = 0; i < STREAM_SLOTS; i++) {
        if (open_streams[i] == 0) {
            open_streams[i] = fp;
            return fp;
        }
    }
    fclose(fp);
    return 0;
}

/* Closes fp, registered or not; null is ignored. */
void vel_fclose(FILE *fp)
{
    if (fp == 0)
        return;
    for (int i = 0; i < STREAM_SLOTS; i++) {
        if (open_streams[i] == fp)
            open_streams[i] = 0;
    }
    fclose(fp);
}

void vel_close_open_streams(void)
{
    for (int i = 0; i < STREAM_SLOTS; i++) {
        if (open_streams[i] != 0) {
            fclose(open_streams[i]);
            open_streams[i] = 0;
        }
    }
}
