/*
 * stats.h -- run statistics: cover costs, timing slots, trace lines.
 */
#ifndef VELMIN_STATS_H
#define VELMIN_STATS_H

#include <cstdint>

struct set_family;

struct cost_record {
    int cubes;
    int input_literals;
    int output_literals;
    int mv_literals;
    int total_literals;
    int primes;
};

enum {
    TIME_READ = 0,
    TIME_COMPL = 1,
    TIME_ESSEN = 3,
    TIME_EXPAND = 4,
    TIME_IRRED = 5,
    TIME_REDUCE = 6,
    TIME_EXPAND_GASP = 7,
    TIME_IRRED_GASP = 8,
    TIME_REDUCE_GASP = 9,
    TIME_PRIMES = 10,
    TIME_MINCOV = 11,
    TIME_MV_REDUCE = 12,
    TIME_RAISE_IN = 13,
    TIME_VERIFY = 14,
    TIME_WRITE = 15,
    TIME_COUNT = 22
};

/* Timing tables: names (null for unnamed slots), microseconds, calls.  The
   times and calls accumulate over every call of the process. */
extern const char *total_name[TIME_COUNT];
extern int64_t total_time[TIME_COUNT];
extern long total_calls[TIME_COUNT];

int64_t util_cpu_time(void);
const char *util_print_time(int64_t t);

void cover_cost(set_family *F, cost_record *cost);
void copy_cost(const cost_record *src, cost_record *dst);
const char *print_cost(set_family *F);
const char *fmt_cost(const cost_record *cost);
void size_stamp(set_family *F, const char *name);
void print_trace(set_family *F, const char *name, int64_t time);
void totals(int64_t start, int slot, set_family *F, cost_record *cost);

void init_runtime(void);
void runtime(void);

#endif
