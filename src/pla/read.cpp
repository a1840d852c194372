/*
 * read.cpp -- the read driver: a PLA file into a complete record.
 *
 * After the parse the record holds the sets the cube lines gave.  The
 * driver then folds a .vosk state machine's next-state variable into the
 * outputs, derives the one set the file type leaves out (the OFF-set of an
 * F or FD file, the DC-set of an FR file, the ON-set of an R or DR file) by
 * complementation, and maps the symbolic declarations into ordinary
 * multiple-valued variables.  A symbolic output mapping rewrites the ON-set,
 * so the OFF-set is complemented again after it.
 *
 * A derived set can be far larger than the sets it comes from: the OFF-set
 * of a random cover over 24 inputs has hundreds of times as many cubes as
 * the cover.  So the complement is given a bound, derived_set_bound, and
 * is given up as soon as it passes it.  An OFF-set past the bound is not
 * built at all: the record says so (off_set_omitted, off_set left empty)
 * and the modes that can work without it decide by the ON-set and the
 * DC-set alone.  An ON-set or DC-set past the bound ends the run with a
 * message, since every mode needs those sets.
 *
 * The read is two steps, so that a caller that wants the file as written
 * can stop after the first: the parse (the sets as the cube lines give
 * them, and the lines themselves when kept), then the rest (the fold, the
 * derived set, the symbolic mappings).  A file with sizes but no cube line
 * is refused after the parse, unless the run's empty_function asks for it
 * to be read as the function with no cube, as a file with only lines of
 * "~" outputs already is.
 */
#include "../run/context.h"
#include "../run/stats.h"
#include "../unate/unate.h"
#include "pla.h"

#include <cstdlib>

/* The bound on a derived set: DERIVED_BOUND_PER_CUBE cubes for each cube of
   the sets it is derived from, and never less than DERIVED_BOUND_MIN.  The
   run's derived_bound (VEL_TEST_DERIVED_BOUND), when set, replaces it; it
   exists for the tests, which use it to send small functions past the
   bound. */
#define DERIVED_BOUND_PER_CUBE 50
#define DERIVED_BOUND_MIN 100000

static long derived_set_bound(set_family *A, set_family *B)
{
    if (vel_run->derived_bound > 0)
        return vel_run->derived_bound;
    long bound = DERIVED_BOUND_PER_CUBE * ((long)A->count + (long)B->count);
    return bound > DERIVED_BOUND_MIN ? bound : DERIVED_BOUND_MIN;
}
#include "symbolic.h"

/* Merge the next-state variable of a state machine into the outputs.
   Returns 0 after the message when the last three variables do not have
   the shape of one. */
static int fold_state_machine(PLA *P)
{
    int n = cube.num_vars;
    if (n - cube.num_binary_vars < 3 || cube.part_count[n - 3] != cube.part_count[n - 2]) {
        vel_message(MSG_READ_VOSK_SIZES, 0, " with .vosk option, third to last and second\n%s",
                    "to last variables must be the same size.\n");
        return 0;
    }
    int present = cube.part_first[n - 3];
    int next = cube.part_first[n - 2];
    for (int k = 0; P->label != 0 && k < cube.part_count[n - 2]; k++) {
        vel_free(P->label[next + k]);
        P->label[next + k] = P->label[present + k] ? pla_strdup(P->label[present + k]) : 0;
    }
    cube.part_count[n - 2] += cube.part_count[n - 1];
    cube.num_vars--;
    setdown_cube();
    cube_setup();
    return 1;
}

/* A new cover of the complement of A and B, or null when it is past the
   bound. */
static set_family *complement_of(set_family *A, set_family *B)
{
    return complement_bounded(cube2list(A, B), derived_set_bound(A, B));
}

/* The OFF-set as the complement of ON-set and DC-set, or, past the bound
   or once the run's limit is reached, an empty cover with off_set_omitted
   set (the minimizers can do without it). */
static void derive_off_set(PLA *P)
{
    set_family *R = complement_of(P->on_set, P->dc_set);
    sf_free(P->off_set);
    P->off_set_derived = 1;
    P->off_set_omitted = R == 0;
    P->off_set = R != 0 ? R : sf_new(0, cube.num_parts);
    if (!P->off_set_omitted || !vel_run->trace)
        return;
    if (vel_limit_hit)
        vel_printf("# OFF-set cut short by the %s limit: not built\n",
                   vel_limit_hit == LIMIT_WORK ? "work" : "time");
    else
        vel_printf("# OFF-set past its bound of %ld cubes: not built\n",
                   derived_set_bound(P->on_set, P->dc_set));
}

/* A derived set the run cannot do without was not built: past its bound,
   or the run's limit was reached. */
static void derived_set_missing(int id)
{
    if (vel_limit_hit)
        vel_limit_stop();
    fatal(id);
}

/* Derive at most one set, by the whole of pla_type. */
static void derive_missing_set(PLA *P, int need_dc_set, int need_off_set)
{
    int type = P->pla_type;
    if (need_off_set && (type == TYPE_F || type == (TYPE_F | TYPE_D))) {
        derive_off_set(P);
    } else if (need_dc_set && type == (TYPE_F | TYPE_R)) {
        set_family *X = d1merge(sf_join(P->on_set, P->off_set), cube.num_vars - 1);
        cube_list T = cube1list(X);
        set_family *D = complement_bounded(T, derived_set_bound(X, P->dc_set));
        sf_free(X);
        if (D == 0)
            derived_set_missing(MSG_DERIVED_DC_TOO_LARGE);
        sf_free(P->dc_set);
        P->dc_set = D;
    } else if (type == TYPE_R || type == (TYPE_D | TYPE_R)) {
        set_family *F = complement_of(P->dc_set, P->off_set);
        if (F == 0)
            derived_set_missing(MSG_DERIVED_ON_TOO_LARGE);
        sf_free(P->on_set);
        P->on_set = F;
    }
}

/* The processor time the last parse began, for the trace's read time,
   which covers the parse and the fold of a state machine. */
static int64_t read_start;

/* A new record for a read, in *PLA_return at once. */
static PLA *read_begin(int type, int keep, PLA **PLA_return)
{
    PLA *P = new_PLA();
    *PLA_return = P;
    P->pla_type = type;
    if (keep & READ_KEEP_LINES)
        P->lines = pla_lines_new();
    read_start = util_cpu_time();
    return P;
}

int read_pla_table(const pla_table *t, int keep, PLA **PLA_return)
{
    pla_build_table(t, read_begin(t->type, keep, PLA_return));
    return 1;
}

int read_pla_parse(FILE *fp, int type, int keep, PLA **PLA_return)
{
    PLA *P = read_begin(type, keep, PLA_return);
    vel_message_line_source(&line_number);
    parse_pla(fp, P);
    vel_message_line_source(0);
    if (P->on_set == 0) {
        if (!vel_run->empty_function || cube.all_parts == 0)
            return -1;
        PLA_sets(P);
    }
    for (int v = 0; v < cube.num_vars; v++)
        if (cube.part_count[v] < 0)
            cube.part_count[v] = -cube.part_count[v];
    return 1;
}

int read_pla_complete(PLA *P, int need_dc_set, int need_off_set)
{
    cost_record cost;
    if (vel_run->vosk && !fold_state_machine(P))
        return -1;
    if (vel_run->trace)
        totals(read_start, TIME_READ, P->on_set, &cost);

    int64_t start = util_cpu_time();
    if (P->phase != 0 || P->symbolic_output != 0)
        need_off_set = 1;
    derive_missing_set(P, need_dc_set, need_off_set);
    if (vel_run->trace)
        totals(start, TIME_COMPL, P->off_set, &cost);

    if (P->symbolic != 0) {
        start = util_cpu_time();
        map_symbolic(P);
        /* The mapping rewrites all three sets, and codes that name no value
           (a variable named twice) leave points in none of them: the OFF-set
           is no longer the complement the reader built, and is checked as a
           given one is. */
        P->off_set_derived = 0;
        if (vel_run->trace)
            print_trace(P->on_set, "MAP-INPUT  ", util_cpu_time() - start);
    }
    if (P->symbolic_output != 0) {
        if (P->off_set_omitted)
            derived_set_missing(MSG_DERIVED_SYMBOLIC_OFF_TOO_LARGE);
        start = util_cpu_time();
        map_output_symbolic(P);
        if (vel_run->trace)
            print_trace(P->on_set, "MAP-OUTPUT ", util_cpu_time() - start);
        start = util_cpu_time();
        derive_off_set(P);
        if (P->off_set_omitted)
            derived_set_missing(MSG_DERIVED_SYMBOLIC_OFF_TOO_LARGE);
        totals(start, TIME_COMPL, P->off_set, &cost);
    }
    return 1;
}

int read_pla(FILE *fp, int need_dc_set, int need_off_set, int type, PLA **PLA_return)
{
    if (read_pla_parse(fp, type, 0, PLA_return) != 1)
        return -1;
    return read_pla_complete(*PLA_return, need_dc_set, need_off_set);
}
