/*
 * stats.cpp -- run statistics: the cost of a cover, processor time per kind
 * of operation, and the trace lines through which the timed steps report.
 *
 * The cost of a cover is read off the per-variable zero counts that
 * massive_count leaves in cdata, so cover_cost overwrites cdata: callers
 * that need the statistics of another list must count it again.
 *
 * The timing tables are never reset: they accumulate over every call of the
 * process.  A step charges the tables of the run in progress, which are
 * these totals except in a nested run (context.h).  Times are 64-bit microseconds, and the report's products
 * time * 100 are formed in 64 bits, so neither a long slot nor a long
 * process overflows.  The text routines share static buffers; each call
 * overwrites the text of the previous one.
 */
#include "stats.h"

#include <cinttypes>

#include "../cube/cube.h"
#include "../host/host.h"
#include "../unate/unate.h"
#include "context.h"

/* Every name is 11 characters, the width of a trace line's step field.
   Slots that nothing counts have none. */
#define SLOT_NAMES                                                                                 \
    "READ       ", "COMPL      ", 0, "ESSEN      ", "EXPAND     ", "IRRED      ", "REDUCE     ",   \
        "EXPAND_GASP", "IRRED_GASP ", "REDUCE_GASP", "PRIMES     ", "MINCOV     ", "MV_REDUCE  ",  \
        "RAISE_IN   ", "VERIFY     ", "WRITE      "

static const char *const slot_names[TIME_COUNT] = {SLOT_NAMES};

/* Named from the start, so that an operation timed before any call of the
   entry still prints its slot's name; init_runtime stores them again. */
const char *total_name[TIME_COUNT] = {SLOT_NAMES};
int64_t total_time[TIME_COUNT];
long total_calls[TIME_COUNT];

static char cost_text[256];
static char time_text[64];

int64_t util_cpu_time(void)
{
    return vel_cpu_time();
}

/* Whole seconds and hundredths, truncated: 999999 is "0.99 sec". */
const char *util_print_time(int64_t t)
{
    snprintf(time_text, sizeof time_text, "%" PRId64 ".%02" PRId64 " sec", t / 1000000,
             (t % 1000000) / 10000);
    return time_text;
}

static int var_size(int v)
{
    return cube.part_last[v] - cube.part_first[v] + 1;
}

/* Literals are absent parts for binary and dense multiple-valued variables
   and present parts for sparse ones and the output. */
void cover_cost(set_family *F, cost_record *cost)
{
    cube_list T = cube1list(F);
    massive_count(T);
    cubelist_free(T);

    const int *zeros = cdata.zeros_per_var;
    int v;
    cost->cubes = F->count;
    cost->input_literals = 0;
    for (v = 0; v < cube.num_binary_vars; v++)
        cost->input_literals += zeros[v];
    cost->mv_literals = 0;
    for (v = cube.num_binary_vars; v < cube.num_vars - 1; v++) {
        if (cube.var_sparse[v])
            cost->mv_literals += F->count * var_size(v) - zeros[v];
        else
            cost->mv_literals += zeros[v];
    }
    if (cube.num_binary_vars != cube.num_vars) {
        v = cube.num_vars - 1;
        cost->output_literals = F->count * var_size(v) - zeros[v];
    } else {
        cost->output_literals = 0;
    }
    cost->primes = 0;
    set p, last;
    FOREACH_SET(F, p, last)
    {
        if (TESTP(p, FLAG_PRIME))
            cost->primes++;
    }
    cost->total_literals = cost->input_literals + cost->output_literals + cost->mv_literals;
}

void copy_cost(const cost_record *src, cost_record *dst)
{
    *dst = *src;
}

/* The short form with the total applies when the only non-binary variable
   is the output. */
const char *fmt_cost(const cost_record *cost)
{
    if (cube.num_binary_vars == cube.num_vars - 1)
        snprintf(cost_text, sizeof cost_text, "c=%d(%d) in=%d out=%d tot=%d", cost->cubes,
                 cost->cubes - cost->primes, cost->input_literals, cost->output_literals,
                 cost->total_literals);
    else
        snprintf(cost_text, sizeof cost_text, "c=%d(%d) in=%d mv=%d out=%d", cost->cubes,
                 cost->cubes - cost->primes, cost->input_literals, cost->mv_literals,
                 cost->output_literals);
    return cost_text;
}

const char *print_cost(set_family *F)
{
    cost_record cost;
    cover_cost(F, &cost);
    return fmt_cost(&cost);
}

void size_stamp(set_family *F, const char *name)
{
    vel_printf("# %s\tCost is %s\n", name, print_cost(F));
}

void print_trace(set_family *F, const char *name, int64_t time)
{
    vel_printf("# %s\tTime was %s, cost is %s\n", name, util_print_time(time), print_cost(F));
}

/* Charges the time since start to the slot and leaves the cover's cost in
   the caller's record. */
void totals(int64_t start, int slot, set_family *F, cost_record *cost)
{
    int64_t elapsed = util_cpu_time() - start;
    vel_run->timing.time[slot] += elapsed;
    vel_run->timing.calls[slot]++;
    cover_cost(F, cost);
    if (vel_run->trace)
        vel_printf("# %s\tTime was %s, cost is %s\n", total_name[slot], util_print_time(elapsed),
                   fmt_cost(cost));
}

void init_runtime(void)
{
    for (int i = 0; i < TIME_COUNT; i++)
        total_name[i] = slot_names[i];
}

/* Percentages are of the sum of all slots plus one microsecond, which keeps
   the division defined when nothing took measurable time. */
void runtime(void)
{
    int64_t total = 1;
    int i;
    for (i = 0; i < TIME_COUNT; i++)
        total += total_time[i];
    for (i = 0; i < TIME_COUNT; i++) {
        if (total_calls[i] == 0)
            continue;
        int64_t t = total_time[i];
        vel_printf("# %s\t%2ld call(s) for %s (%2" PRId64 ".%01" PRId64 "%%)\n", total_name[i],
                   total_calls[i], util_print_time(t), t * 100 / total,
                   (t * 100) % total * 10 / total);
    }
}
