/*
 * alloc.cpp -- the registry of live blocks behind vel_calloc and friends.
 *
 * Every block carries a hidden header in front of the caller's bytes: the
 * links of a circular doubly-linked list through all live blocks and the
 * payload size.  The list makes two things cheap that a run depends on:
 * counting what is outstanding (tests demand zero after every call) and
 * releasing everything at once after fatal() has unwound past the code that
 * owned the blocks, or after the host itself aborted a call.
 *
 * Every block also carries its serial number, counted from the start of
 * the process, and the list stays in the order of the serials: a new block
 * goes to the tail, and a block that realloc moves keeps its place (its
 * neighbours are pointed at the new address).  So the blocks allocated
 * since a mark (the serial the next block would get) are the tail of the
 * list, and a step the run's limit cuts short can give back everything it
 * allocated by walking the tail, whatever the step had made of it.
 *
 * The header is padded to the strictest fundamental alignment, so the
 * payload behind it is aligned as the C library's own blocks are.  Sizes are
 * checked for overflow before the header is added; a request that size_t
 * cannot describe stops the run, as does a block the host cannot supply.
 */
#include "host.h"

#include <cstdint>

#include "host_raw.h"

struct alignas(alignof(std::max_align_t)) block_header {
    block_header *prev;
    block_header *next;
    size_t size;
    uint64_t serial;
};

static block_header live = {&live, &live, 0, 0};
static uint64_t next_serial = 1;
static long live_count = 0;
static size_t live_bytes = 0;
static size_t peak_bytes = 0;

static void *payload(block_header *h)
{
    return h + 1;
}

static block_header *header_of(void *p)
{
    return (block_header *)p - 1;
}

/* The payload size of n elements of size bytes; stops the run when the
   block with its header would not fit in size_t. */
static size_t block_bytes(size_t n, size_t size)
{
    if (size != 0 && n > (SIZE_MAX - sizeof(block_header)) / size)
        fatal(MSG_MEMORY_REQUEST_TOO_LARGE);
    return n * size;
}

static void link_block(block_header *h, size_t size)
{
    h->size = size;
    h->serial = next_serial++;
    h->prev = live.prev;
    h->next = &live;
    live.prev->next = h;
    live.prev = h;
    live_count++;
    live_bytes += size;
    if (live_bytes > peak_bytes)
        peak_bytes = live_bytes;
}

static void unlink_block(block_header *h)
{
    h->prev->next = h->next;
    h->next->prev = h->prev;
    live_count--;
    live_bytes -= h->size;
}

void *vel_calloc(size_t n, size_t size)
{
    size_t bytes = block_bytes(n, size);
    block_header *h = (block_header *)host_raw_calloc(sizeof(block_header) + bytes);
    if (h == 0)
        fatal(MSG_OUT_OF_MEMORY);
    link_block(h, bytes);
    return payload(h);
}

/* The block may move: its neighbours are pointed at the new address, which
   realloc has filled with the old header, links included. */
void *vel_realloc(void *p, size_t n, size_t size)
{
    if (p == 0)
        return vel_calloc(n, size);
    size_t bytes = block_bytes(n, size);
    block_header *old = header_of(p);
    size_t old_size = old->size;
    block_header *h = (block_header *)host_raw_realloc(old, sizeof(block_header) + bytes);
    if (h == 0)
        fatal(MSG_OUT_OF_MEMORY);
    h->prev->next = h;
    h->next->prev = h;
    h->size = bytes;
    live_bytes = live_bytes - old_size + bytes;
    if (live_bytes > peak_bytes)
        peak_bytes = live_bytes;
    return payload(h);
}

void vel_free(void *p)
{
    if (p == 0)
        return;
    block_header *h = header_of(p);
    unlink_block(h);
    host_raw_free(h);
}

long vel_alloc_count(void)
{
    return live_count;
}

size_t vel_alloc_bytes(void)
{
    return live_bytes;
}

size_t vel_alloc_peak_bytes(void)
{
    return peak_bytes;
}

void vel_alloc_reset_peak(void)
{
    peak_bytes = live_bytes;
}

uint64_t vel_alloc_mark(void)
{
    return next_serial;
}

void vel_alloc_release_since(uint64_t mark)
{
    block_header *h = live.prev;
    while (h != &live && h->serial >= mark) {
        block_header *prev = h->prev;
        unlink_block(h);
        host_raw_free(h);
        h = prev;
    }
}

void vel_alloc_release_all(void)
{
    block_header *h = live.next;
    while (h != &live) {
        block_header *next = h->next;
        host_raw_free(h);
        h = next;
    }
    live.prev = live.next = &live;
    live_count = 0;
    live_bytes = 0;
}
