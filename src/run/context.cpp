/*
 * context.cpp -- the run context and the one reader of option values.
 *
 * Every option, whoever sets it (the environment for the entry and the
 * command-line program, a named value of the typed entry), goes through
 * run_set_option, so every option follows the rule of its kind and a bad
 * value of any of them gets the same message.  Numbers are read with
 * strtod: leading white space and trailing white space are accepted, any
 * other trailing text is not.
 */
#include "context.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "../host/host.h"

const option_spec option_table[OPTION_COUNT] = {
#define VEL_OPTION_ROW(field, kind, ctype, dflt, lo, hi, var, help)                                \
    {#field, kind, (double)(dflt), (double)(lo), (double)(hi), var, help},
    VEL_OPTIONS(VEL_OPTION_ROW)
#undef VEL_OPTION_ROW
};

static run_context process_context;
run_context *vel_run = &process_context;

void run_defaults(run_context *ctx)
{
    memset(ctx, 0, sizeof *ctx);
#define VEL_OPTION_DEFAULT(field, kind, ctype, dflt, lo, hi, var, help) ctx->field = (ctype)(dflt);
    VEL_OPTIONS(VEL_OPTION_DEFAULT)
#undef VEL_OPTION_DEFAULT
#define VEL_FLAG_DEFAULT(field, dflt, debug) ctx->field = dflt;
    VEL_FLAGS(VEL_FLAG_DEFAULT)
#undef VEL_FLAG_DEFAULT
    ctx->timing.time = total_time;
    ctx->timing.calls = total_calls;
    ctx->counters.root_bound = -1;
}

/* The process context holds the defaults before main() starts, so that
   operators called outside the entry (the unit tests call them directly)
   read the same options a run starts with. */
struct process_context_init {
    process_context_init() { run_defaults(&process_context); }
};
static process_context_init process_context_initializer;

static const char *kind_wording(int kind)
{
    switch (kind) {
    case OPT_SECONDS:
        return "a number of seconds";
    case OPT_COUNT:
        return "a positive whole number";
    default:
        return "set or unset";
    }
}

/* The number text holds, when it holds one and nothing else. */
static int read_number(const char *text, double *value)
{
    char *end = 0;
    double v = strtod(text, &end);
    if (end == text)
        return 0;
    while (isspace((unsigned char)*end))
        end++;
    if (*end != '\0' || std::isnan(v))
        return 0;
    *value = v;
    return 1;
}

static void store(run_context *ctx, int index, double value)
{
    switch (index) {
#define VEL_OPTION_STORE(field, kind, ctype, dflt, lo, hi, var, help)                              \
    case OPTION_##field:                                                                           \
        ctx->field = (ctype)value;                                                                 \
        break;
        VEL_OPTIONS(VEL_OPTION_STORE)
#undef VEL_OPTION_STORE
    default:
        break;
    }
}

int run_set_option(run_context *ctx, int index, const char *text)
{
    const option_spec *o = &option_table[index];
    double value = 0;
    switch (o->kind) {
    case OPT_SWITCH:
        store(ctx, index, 1);
        return 1;
    case OPT_CLEAR:
        store(ctx, index, 0);
        return 1;
    default:
        break;
    }
    int ok = read_number(text, &value) && value >= o->lo && value <= o->hi;
    if (ok && o->kind == OPT_COUNT)
        ok = value == floor(value);
    if (!ok) {
        vel_message(MSG_OPTION_BAD_VALUE, 0, "%s must be %s, not \"%s\"\n", o->variable,
                    kind_wording(o->kind), text);
        return 0;
    }
    store(ctx, index, value);
    return 1;
}

int run_read_variable(run_context *ctx, int index)
{
    const char *text = vel_getenv(option_table[index].variable);
    return text == 0 || run_set_option(ctx, index, text);
}

int run_read_environment(run_context *ctx)
{
    for (int i = 0; i < OPTION_COUNT; i++)
        if (!run_read_variable(ctx, i))
            return 0;
    return 1;
}

void run_derive_flags(run_context *ctx)
{
#define VEL_FLAG_DEBUG(field, dflt, debug)                                                         \
    if (ctx->verbose && (debug))                                                                   \
        ctx->field = 1;
    VEL_FLAGS(VEL_FLAG_DEBUG)
#undef VEL_FLAG_DEBUG
    if (ctx->keep_mv)
        ctx->single_row_mv = 0;
}

int run_option_index(const char *field)
{
    for (int i = 0; i < OPTION_COUNT; i++)
        if (strcmp(option_table[i].field, field) == 0)
            return i;
    return -1;
}

run_context *run_enter_nested(run_context *inner, int64_t *time, long *calls)
{
    run_context *outer = vel_run;
    *inner = *outer;
    inner->verbose = inner->verbose_debug = inner->trace = inner->summary = 0;
    inner->timing.time = time;
    inner->timing.calls = calls;
    vel_run = inner;
    return outer;
}

void run_leave(run_context *outer)
{
    vel_run = outer;
}

void run_forget(void)
{
    vel_run = &process_context;
}
