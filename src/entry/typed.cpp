/*
 * typed.cpp -- the typed entry: one run with its options, input and
 * results as typed values instead of the environment, a file and
 * veltemp.out.
 *
 * Arguments (a named list): "mode" (a string), "path" (a string, or
 * missing) or "text" (the PLA text, one string) or "table" (a function of
 * binary inputs as numbers, a named list: "cells", an integer matrix of
 * one row per cube line and one column per input, coded 0, 1 and 2 for
 * "-", then one per output, coded as the reader codes its characters, 0
 * "0", 1 "1", 2 "-", 3 "~"; "inputs" and "outputs", their names; "type",
 * the sets the rows carry, "fd", "fr", ...: read as its PLA text would
 * be, see pla/table.cpp), "options" (a named list
 * of strings, one per option of the table, by field name; missing values
 * leave an option at its default), "complement" (logical: minimize the
 * complement of the function read), "sets" (logical: hand back the sets
 * as read; with "cubes", only where the cube lines do not say the function
 * as written), "cubes" (logical: hand back the cube lines as written),
 * "cubes_only" (logical, with "cubes": a run whose cube lines say its
 * function as written ends once they are read, before the set its type
 * leaves out is derived and before the mode; the others go on), "live"
 * (logical: print the console as the run goes).
 *
 * Result (a named list):
 *   status      the bits of vel_last_status
 *   variables   the names the writer would write, missing where it writes
 *               none: "inputs" (binary inputs), "outputs", "values" (one
 *               string vector per multiple-valued input); and "sizes" (the
 *               parts of every input variable) with "binary" (how many of
 *               them are binary)
 *   solutions   one list per solution that verified: "parts", a 0/1
 *               matrix of one row per cube and one column per part (the
 *               parts of the inputs in order, then the outputs); "set",
 *               1 ON-set, 2 DC-set, 3 OFF-set, per cube; "proof" (1 proven
 *               minimum, 0 best found, -1 no search), "lower_bound" and
 *               "cubes" (as found, before any unravelling)
 *   type        "f" for covers, "fdr" when the solution holds all three sets
 *   sets        when asked: "on", "dc", "off" as read (off missing when it
 *               was too large to build), in the same form as "parts"
 *   messages    "code", "severity", "line", "text", "detail" per message
 *               logged, "dropped", the messages past the log's capacity, and
 *               "counts", every message given by code
 *   console     the console's lines; "channel" the channel of each (0
 *               trace, 1 echo of the input, 2 message)
 *   listing     mode "all-min": "count" (the covers listed), "more" (the
 *               limit ended the list) and "cut" (the run's limit did)
 *   cubes       when asked and the file was parsed: "parts", a 0/1 matrix of
 *               one row per cube line kept and one column per input part;
 *               "outputs", a matrix of one column per output holding the
 *               code each character was read as (0 for "0" or "3", 1 for
 *               "1" or "4", 2 for "-" or "2", 3 for "~"); "labels", the
 *               name of every part as read, missing where none (the
 *               parts of binary input i are 2i, its ".bar" name, and
 *               2i + 1); "sizes" (the parts of every input variable) and
 *               "binary"; "type", the file's type ("f", "fd", ...), missing
 *               unless "as_given"; "mvnames", the last comment "#.mvnames"
 *               from its "."; "as_given", whether the lines say the
 *               function as written (no .type after the first of them, no
 *               symbolic declaration, no .vosk, a type of sets only)
 *   stats       "phases" (seconds per timing slot this run charged, named),
 *               "cover_nodes", "cover_searches", "root_bound", "cube_lines"
 *               (the cube lines the reader kept)
 *
 * The solutions and sets are built while the run still holds its record;
 * they live outside the allocation registry (value.h), so this file keeps
 * the trees it builds where the unwinding of a failed run finds and frees
 * them (typed_forget).
 */
#include <cmath>
#include <cstring>

#include "../run/context.h"
#include "../run/stats.h"
#include "entry.h"
#include "run.h"

static const char *const severity_names[] = {"note", "warning", "error"};

/* The parts built during the run in progress; freed when it unwinds. */
static host_value *pending_solutions;
static host_value *pending_sets;
static host_value *pending_variables;
static host_value *pending_cubes;
static int pending_type_all;
/* How the list of an "all-min" run ended (zero for the other modes). */
static allmin_status last_listing;

void typed_forget(void)
{
    hv_free(pending_solutions);
    hv_free(pending_sets);
    hv_free(pending_variables);
    hv_free(pending_cubes);
    pending_solutions = pending_sets = pending_variables = pending_cubes = 0;
    pending_type_all = 0;
    last_listing = allmin_status{};
}

static int var_size(int v)
{
    return cube.part_last[v] - cube.part_first[v] + 1;
}

/* The cubes of the covers in order, as a 0/1 matrix of their first
   `columns` parts; set gets each cube's set number when not null. */
static host_value *parts_of(set_family *const *covers, const int *set_numbers, int n_covers,
                            host_value **set_of_cube, int columns)
{
    int rows = 0;
    for (int k = 0; k < n_covers; k++)
        rows += covers[k] != 0 ? covers[k]->count : 0;
    host_value *m = hv_int_matrix(rows, columns);
    if (set_of_cube)
        *set_of_cube = hv_ints(rows);
    int r = 0;
    for (int k = 0; k < n_covers; k++) {
        if (covers[k] == 0)
            continue;
        set_family *F = covers[k];
        for (int i = 0; i < F->count; i++, r++) {
            set p = GETSET(F, i);
            for (int j = 0; j < columns; j++)
                m->ints[(size_t)j * rows + r] = set_is_member(p, j) ? 1 : 0;
            if (set_of_cube)
                (*set_of_cube)->ints[r] = set_numbers[k];
        }
    }
    return m;
}

/* The names as fprint_pla writes them: the record is first given the names
   its text needs (pla_name_parts), then each group is named or not. */
static host_value *variables_of(PLA *P)
{
    pla_name_parts(P);
    int nbin = cube.num_binary_vars;
    int out = cube.output_var;
    int nout = out >= 0 ? var_size(out) : 0;
    host_value *inputs = hv_strings(nbin);
    for (int i = 0; i < nbin; i++)
        hv_set_string(inputs, i, P->label != 0 && P->label[1] != 0 ? P->label[2 * i + 1] : 0);
    host_value *outputs = hv_strings(nout);
    for (int j = 0; j < nout; j++) {
        int part = cube.part_first[out] + j;
        hv_set_string(outputs, j,
                      P->label != 0 && P->label[cube.part_first[out]] != 0 ? P->label[part] : 0);
    }
    int n_mv = cube.num_vars - 1 - nbin;
    if (n_mv < 0)
        n_mv = 0;
    host_value *values = hv_list(n_mv);
    host_value *sizes = hv_ints(nbin + n_mv);
    for (int i = 0; i < nbin; i++)
        sizes->ints[i] = 2;
    for (int k = 0; k < n_mv; k++) {
        int v = nbin + k;
        int size = var_size(v);
        sizes->ints[nbin + k] = size;
        int named = P->label != 0 && size > 0 && P->label[cube.part_first[v]] != 0;
        host_value *names = hv_strings(named ? size : 0);
        for (int j = 0; named && j < size; j++)
            hv_set_string(names, j, P->label[cube.part_first[v] + j]);
        hv_set(values, k, 0, names);
    }
    host_value *L = hv_list(5);
    hv_set(L, 0, "inputs", inputs);
    hv_set(L, 1, "outputs", outputs);
    hv_set(L, 2, "values", values);
    hv_set(L, 3, "sizes", sizes);
    hv_set(L, 4, "binary", hv_int(nbin));
    return L;
}

void typed_take_sets(run_state *run)
{
    PLA *P = run->pla;
    set_family *covers[3] = {P->on_set, P->dc_set, P->off_set_omitted ? 0 : P->off_set};
    static const char *const names[3] = {"on", "dc", "off"};
    hv_free(pending_sets);
    pending_sets = hv_list(3);
    for (int k = 0; k < 3; k++)
        hv_set(pending_sets, k, names[k], covers[k] != 0 ? parts_of(&covers[k], 0, 1, 0, cube.num_parts) : 0);
}

/* The type of a file whose type gives sets only: its letters in the order
   f, d, r. */
static void type_letters(int type, char *letters)
{
    int n = 0;
    if (type & TYPE_F)
        letters[n++] = 'f';
    if (type & TYPE_D)
        letters[n++] = 'd';
    if (type & TYPE_R)
        letters[n++] = 'r';
    letters[n] = '\0';
}

int typed_take_cubes(run_state *run)
{
    PLA *P = run->pla;
    pla_lines *L = P->lines;
    int as_given = pla_lines_as_given(P);
    int out = cube.output_var;
    int nout = out >= 0 ? var_size(out) : 0;
    int input_parts = out >= 0 ? cube.part_first[out] : cube.num_parts;
    int rows = pla_lines_count(L);
    host_value *outputs = hv_int_matrix(rows, nout);
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < nout; j++)
            outputs->ints[(size_t)j * rows + i] = L->outputs[(size_t)i * nout + j];
    host_value *labels = hv_strings(cube.num_parts);
    for (int j = 0; P->label != 0 && j < cube.num_parts; j++)
        hv_set_string(labels, j, P->label[j]);
    int n_inputs = out >= 0 ? out : cube.num_vars;
    host_value *sizes = hv_ints(n_inputs);
    for (int v = 0; v < n_inputs; v++)
        sizes->ints[v] = var_size(v);
    char letters[4];
    type_letters(P->pla_type, letters);
    host_value *C = hv_list(8);
    hv_set(C, 0, "parts", parts_of(&L->inputs, 0, 1, 0, input_parts));
    hv_set(C, 1, "outputs", outputs);
    hv_set(C, 2, "labels", labels);
    hv_set(C, 3, "sizes", sizes);
    hv_set(C, 4, "binary", hv_int(cube.num_binary_vars));
    hv_set(C, 5, "type", hv_string(as_given ? letters : 0));
    hv_set(C, 6, "mvnames", hv_string(L->mvnames));
    hv_set(C, 7, "as_given", hv_logical(as_given));
    hv_free(pending_cubes);
    pending_cubes = C;
    return as_given;
}

/* Grow the pending list of solutions by one. */
static void append_solution(host_value *s)
{
    host_value *old = pending_solutions;
    int n = old != 0 ? old->length : 0;
    host_value *L = hv_list(n + 1);
    for (int i = 0; i < n; i++) {
        L->items[i] = old->items[i];
        old->items[i] = 0;
    }
    L->items[n] = s;
    hv_free(old);
    pending_solutions = L;
}

void typed_take_solution(run_state *run, set_family *F, int i)
{
    last_listing = run->listing;
    PLA *P = run->pla;
    if (pending_variables == 0)
        pending_variables = variables_of(P);
    host_value *sets = 0;
    host_value *parts;
    if (run->output_type == TYPE_F) {
        static const int on[1] = {1};
        parts = parts_of(&F, on, 1, &sets, cube.num_parts);
    } else {
        set_family *covers[3] = {F, P->dc_set, P->off_set};
        static const int numbers[3] = {1, 2, 3};
        parts = parts_of(covers, numbers, 3, &sets, cube.num_parts);
        pending_type_all = 1;
    }
    host_value *s = hv_list(5);
    hv_set(s, 0, "parts", parts);
    hv_set(s, 1, "set", sets);
    hv_set(s, 2, "proof", hv_int(run->report_proof ? run_solution_proof(run, i) : -1));
    hv_set(s, 3, "lower_bound", hv_int(run->searched ? run->proof.lower_bound : HV_NA));
    hv_set(s, 4, "cubes", hv_int(run->found_cubes[i]));
    append_solution(s);
}

static host_value *messages_of_log(void)
{
    int n = vel_log_size();
    host_value *code = hv_strings(n), *severity = hv_strings(n), *line = hv_ints(n);
    host_value *text = hv_strings(n), *detail = hv_strings(n);
    long logged = 0;
    for (int id = 0; id < MSG_COUNT; id++)
        logged += vel_log_count(id);
    for (int i = 0; i < n; i++) {
        const log_entry *e = vel_log_entry(i);
        hv_set_string(code, i, vel_message_code(e->id));
        hv_set_string(severity, i, severity_names[vel_message_severity(e->id)]);
        line->ints[i] = e->line > 0 ? e->line : HV_NA;
        hv_set_string(text, i, e->text);
        hv_set_string(detail, i, e->detail[0] != '\0' ? e->detail : 0);
    }
    int seen = 0;
    for (int id = 0; id < MSG_COUNT; id++)
        seen += vel_log_count(id) > 0;
    host_value *counts = hv_list(seen);
    for (int id = 0, k = 0; id < MSG_COUNT; id++)
        if (vel_log_count(id) > 0)
            hv_set(counts, k++, vel_message_code(id), hv_real((double)vel_log_count(id)));
    host_value *L = hv_list(7);
    hv_set(L, 6, "counts", counts);
    hv_set(L, 0, "code", code);
    hv_set(L, 1, "severity", severity);
    hv_set(L, 2, "line", line);
    hv_set(L, 3, "text", text);
    hv_set(L, 4, "detail", detail);
    hv_set(L, 5, "dropped", hv_int((int)(logged - n)));
    return L;
}

/* The captured console as lines, split as R's readLines splits a file
   (at "\n", "\r\n" and a lone "\r"; a last line without its end is a
   line), NUL bytes left out as the console leaves them out; and the
   channel of each line, that of its first byte. */
static host_value *console_of_capture(host_value **channels)
{
    const char *text;
    const unsigned char *chan;
    size_t n = vel_console_captured(&text, &chan);
    int lines = 0;
    for (size_t i = 0; i < n; i++)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == n || text[i + 1] != '\n')) ||
            i + 1 == n)
            lines++;
    host_value *out = hv_strings(lines);
    *channels = hv_ints(lines);
    char *line = (char *)vel_calloc(n + 1, 1);
    size_t len = 0, start = 0;
    int k = 0;
    for (size_t i = 0; i < n; i++) {
        int end = text[i] == '\n' || (text[i] == '\r' && (i + 1 == n || text[i + 1] != '\n'));
        if (!end && text[i] != '\0' && !(text[i] == '\r' && text[i + 1] == '\n'))
            line[len++] = text[i];
        if (end || i + 1 == n) {
            line[len] = '\0';
            hv_set_string(out, k, line);
            (*channels)->ints[k++] = chan[start];
            len = 0;
            start = i + 1;
        }
    }
    vel_free(line);
    return out;
}

static host_value *stats_of_run(const int64_t *time_before, const long *calls_before)
{
    int slots = 0;
    for (int i = 0; i < TIME_COUNT; i++)
        if (total_name[i] != 0 && total_calls[i] != calls_before[i])
            slots++;
    host_value *phases = hv_list(slots);
    int k = 0;
    for (int i = 0; i < TIME_COUNT; i++) {
        if (total_name[i] == 0 || total_calls[i] == calls_before[i])
            continue;
        char name[16];
        snprintf(name, sizeof name, "%s", total_name[i]);
        for (int j = (int)strlen(name) - 1; j >= 0 && name[j] == ' '; j--)
            name[j] = '\0';
        hv_set(phases, k++, name, hv_real((double)(total_time[i] - time_before[i]) / 1e6));
    }
    host_value *L = hv_list(5);
    hv_set(L, 4, "cube_lines", hv_real((double)cube_lines_kept));
    hv_set(L, 0, "phases", phases);
    hv_set(L, 1, "cover_nodes", hv_real((double)vel_run->counters.cover_nodes));
    hv_set(L, 2, "cover_searches", hv_int(vel_run->counters.cover_searches));
    hv_set(L, 3, "root_bound",
           hv_int(vel_run->counters.root_bound >= 0 ? vel_run->counters.root_bound : HV_NA));
    return L;
}

static const char *string_arg(const host_value *args, const char *name)
{
    const host_value *v = hv_get(args, name);
    return v != 0 && v->kind == HV_STRING && v->length == 1 ? v->strings[0] : 0;
}

static int flag_arg(const host_value *args, const char *name)
{
    const host_value *v = hv_get(args, name);
    return v != 0 && v->kind == HV_LOGICAL && v->length == 1 && v->ints[0] == 1;
}

/* The TYPE_* bits of a type of sets ("fd"), or 0. */
static int type_of_letters(const char *letters)
{
    for (const pla_type_entry *t = pla_types; letters != 0 && t->key != 0; t++)
        if (strcmp(t->key + 1, letters) == 0)
            return t->value;
    return 0;
}

/* The "table" argument into t; 0 when there is none.  Parts that do not
   fit (a matrix of the wrong width, names that are not strings) are left
   for the builder to refuse. */
static int table_arg(const host_value *args, pla_table *t)
{
    const host_value *T = hv_get(args, "table");
    if (T == 0 || T->kind != HV_LIST)
        return 0;
    const host_value *cells = hv_get(T, "cells");
    const host_value *inputs = hv_get(T, "inputs");
    const host_value *outputs = hv_get(T, "outputs");
    *t = pla_table{};
    t->type = type_of_letters(string_arg(T, "type"));
    t->rows = -1;
    if (inputs == 0 || inputs->kind != HV_STRING || outputs == 0 || outputs->kind != HV_STRING)
        return 1;
    t->inputs = inputs->length;
    t->outputs = outputs->length;
    t->input_names = inputs->strings;
    t->output_names = outputs->strings;
    if (cells != 0 && cells->kind == HV_INT && cells->is_matrix &&
        cells->ncol == t->inputs + t->outputs) {
        t->rows = cells->nrow;
        t->cells = cells->ints;
    }
    return 1;
}

host_value *vel_run_typed(const host_value *args)
{
    run_request req = {};
    pla_table table;
    if (table_arg(args, &table))
        req.table = &table;
    req.mode = string_arg(args, "mode");
    req.path = string_arg(args, "path");
    req.text = string_arg(args, "text");
    req.text_length = req.text != 0 ? strlen(req.text) : 0;
    const host_value *options = hv_get(args, "options");
    static host_value no_options = {HV_LIST, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    req.options = options != 0 && options->kind == HV_LIST ? options : &no_options;
    req.complement = flag_arg(args, "complement");
    req.want_sets = flag_arg(args, "sets");
    req.want_cubes = flag_arg(args, "cubes");
    req.cubes_only = flag_arg(args, "cubes_only");
    host_value result_marker = {};
    req.typed = &result_marker;
    if (req.mode == 0)
        req.mode = "";
    if (req.path == 0 && req.text == 0 && req.table == 0)
        req.text = "";

    int64_t time_before[TIME_COUNT];
    long calls_before[TIME_COUNT];
    memcpy(time_before, total_time, sizeof time_before);
    memcpy(calls_before, total_calls, sizeof calls_before);

    typed_forget();
    vel_console_capture_begin(flag_arg(args, "live"));
    run_entry(&req);

    host_value *R = hv_list(11);
    hv_set(R, 0, "status", hv_int(vel_last_status()));
    hv_set(R, 1, "variables", pending_variables);
    hv_set(R, 2, "solutions", pending_solutions != 0 ? pending_solutions : hv_list(0));
    hv_set(R, 3, "type", hv_string(pending_type_all ? "fdr" : "f"));
    hv_set(R, 4, "sets", pending_sets);
    pending_variables = pending_solutions = pending_sets = 0;
    hv_set(R, 5, "messages", messages_of_log());
    host_value *channels = 0;
    hv_set(R, 6, "console", console_of_capture(&channels));
    hv_set(R, 7, "channel", channels);
    hv_set(R, 8, "stats", stats_of_run(time_before, calls_before));
    host_value *listing = hv_list(3);
    hv_set(listing, 0, "count", hv_int(last_listing.count));
    hv_set(listing, 1, "more", hv_logical(last_listing.more != 0));
    hv_set(listing, 2, "cut", hv_logical(last_listing.cut != 0));
    hv_set(R, 9, "listing", listing);
    hv_set(R, 10, "cubes", pending_cubes);
    pending_cubes = 0;
    vel_console_capture_end();
    typed_forget();
    return R;
}

host_value *vel_last_messages(const host_value *)
{
    return messages_of_log();
}

/* The option table, for the host to show: one vector per column. */
host_value *vel_option_table(const host_value *)
{
    host_value *field = hv_strings(OPTION_COUNT), *kind = hv_strings(OPTION_COUNT);
    host_value *dflt = hv_reals(OPTION_COUNT), *lo = hv_reals(OPTION_COUNT);
    host_value *hi = hv_reals(OPTION_COUNT), *var = hv_strings(OPTION_COUNT);
    host_value *help = hv_strings(OPTION_COUNT);
    static const char *const kinds[] = {"switch", "clear", "seconds", "count"};
    for (int i = 0; i < OPTION_COUNT; i++) {
        const option_spec *o = &option_table[i];
        hv_set_string(field, i, o->field);
        hv_set_string(kind, i, kinds[o->kind]);
        dflt->reals[i] = o->dflt;
        lo->reals[i] = o->lo;
        hi->reals[i] = o->hi;
        hv_set_string(var, i, o->variable);
        hv_set_string(help, i, o->help);
    }
    host_value *L = hv_list(7);
    hv_set(L, 0, "name", field);
    hv_set(L, 1, "kind", kind);
    hv_set(L, 2, "default", dflt);
    hv_set(L, 3, "min", lo);
    hv_set(L, 4, "max", hi);
    hv_set(L, 5, "variable", var);
    hv_set(L, 6, "description", help);
    return L;
}
