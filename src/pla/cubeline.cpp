/*
 * cubeline.cpp -- one cube line of a PLA file into up to three cubes.
 *
 * A cube line gives one value per binary input (a character each), the
 * parts of every multiple-valued input (a character per part, or a value
 * name when the variable was declared with a negative size) and one
 * character per output.  The inputs are the same for the ON-set, DC-set and
 * OFF-set cubes the line may produce; the output characters decide which of
 * the three receive which outputs, under the type bits in force.
 *
 * Under .vosk the last three variables are present state, next state and
 * outputs.  A line then states one transition: its ON-set cube holds the
 * given next state, its OFF-set cube every other next state, and next-state
 * names are looked up among the present-state names.  The special handling
 * applies only when the geometry has at least three multiple-valued
 * variables; otherwise the file is rejected after parsing anyway and its
 * lines are read plainly.
 *
 * A malformed line never stops the run: it is reported, echoed and dropped.
 * A cube that holds no minterm ("?" for a binary input, "~" or no value for
 * a multiple-valued one, no next state and no output under .vosk) is
 * dropped too, with a warning: it adds nothing to its set, and the
 * operators downstream take every cube of a cover to hold at least one
 * minterm (expand would grow it into a real cube, the complement would
 * meet it).  The work cubes are scratch slots 0 (ON-set), 1 (OFF-set) and
 * 2 (DC-set).
 *
 * When the record keeps the cube lines as written (lines.cpp), each line
 * read to its end is kept there too, its output characters as the codes
 * they were read as, whatever the type stores of them.
 */
#include <cstring>

#include "../run/context.h"
#include "pla.h"

/* The line on which the cube being read began. */
static int cube_line;

long cube_lines_kept;

/* Report and echo the rest of a dropped line.  The message's log entry
   gets the line the cube began on and the cube's text as written, up to
   the end of the line it was dropped on. */
static void ignore_line(FILE *fp)
{
    vel_message(MSG_READ_LINE_IGNORED, cube_line, "warning): input line #%d ignored\n", line_number);
    vel_message_set_detail(pla_record_end());
    vel_message_attach_echo(1);
    skip_line(fp, 1);
    vel_message_attach_echo(0);
}

/* A newline inside a cube: the cube goes on on the next line. */
static void continue_line(void)
{
    if (!span_warned) {
        vel_message(MSG_READ_CUBE_SPANS_LINES, cube_line, "product term(s) %s, first at line %d\n",
                   "span more than one line (warning only)", cube_line);
        span_warned = 1;
    }
    line_number++;
}

static int is_skipped(int c)
{
    return c == ' ' || c == '\t' || c == '|';
}

/* A blank-delimited value name: leading white space (newlines included)
   skipped, the character ending the token left in the stream.  Returns 0
   when the file ends first.  A name is the token's text up to a NUL byte,
   for "-", "ANY" and "~" as for the names stored. */
static int read_token(FILE *fp, word_buffer *w)
{
    int c;
    int len = 0;
    while ((c = pla_getc(fp)) != EOF &&
           (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'))
        ;
    if (c == EOF)
        return 0;
    while (c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') {
        word_buffer_put(w, len++, c);
        c = pla_getc(fp);
    }
    w->length = len;
    if (c != EOF && c != '\r')
        ungetc(c, fp);
    return 1;
}

static int vosk_geometry(void)
{
    return vel_run->vosk && cube.num_vars - cube.num_binary_vars >= 3;
}

/* The part a value name of variable v stands for, or -1 after the
   "too small" message.  Names are entered in the table of their variable
   in order of first appearance; next-state names under .vosk share the
   table of the present state. */
static int named_part(PLA *P, int v, const char *token)
{
    int name_var = v;
    int offset = 0;
    if (vosk_geometry() && v == cube.num_vars - 2) {
        name_var = cube.num_vars - 3;
        offset = cube.part_last[name_var] - cube.part_first[name_var] + 1;
    }
    if (P->label == 0)
        PLA_labels(P);
    for (int j = cube.part_first[name_var]; j <= cube.part_last[name_var]; j++) {
        if (P->label[j] == 0)
            P->label[j] = pla_strdup(token);
        else if (strcmp(P->label[j], token) != 0)
            continue;
        int part = j + offset;
        if (part > cube.part_last[v])
            break;
        return part;
    }
    vel_message(MSG_READ_SIZE_TOO_SMALL, line_number,
                "declared size of variable %d (counting from variable 0) is too small\n", v);
    return -1;
}

/* Whether cube c holds a minterm: every variable has a part, where under
   .vosk the next state and the outputs, which become one output variable
   once the file is read, count as one. */
static int holds_minterm(set c)
{
    if (!vosk_geometry())
        return cdist0(c, c);
    int next = cube.num_vars - 2;
    if (setp_disjoint(c, cube.var_part_mask[next]) &&
        setp_disjoint(c, cube.var_part_mask[next + 1]))
        return 0;
    set t = set_save(c);
    set_or(t, t, cube.var_part_mask[next]);
    set_or(t, t, cube.var_part_mask[next + 1]);
    int holds = cdist0(t, t);
    set_free(t);
    return holds;
}

/* Append c to F when it holds a minterm; returns 0 when it was dropped. */
static int store_cube(set_family *F, set c)
{
    if (!holds_minterm(c))
        return 0;
    sf_addset(F, c);
    return 1;
}

int pla_store_output(const PLA *P, int code, int j, set cf, set cr, set cd)
{
    if (code == PLA_OUT_ON && (P->pla_type & TYPE_F)) {
        set_insert(cf, j);
        return TYPE_F;
    }
    if (code == PLA_OUT_OFF && (P->pla_type & TYPE_R)) {
        set_insert(cr, j);
        return TYPE_R;
    }
    if (code == PLA_OUT_DC && (P->pla_type & TYPE_D)) {
        set_insert(cd, j);
        return TYPE_D;
    }
    return 0;
}

int pla_store_line(PLA *P, int sets, set cf, set cr, set cd)
{
    int dropped = 0;
    if (sets & TYPE_F)
        dropped |= !store_cube(P->on_set, cf);
    if (sets & TYPE_D)
        dropped |= !store_cube(P->dc_set, cd);
    if (sets & TYPE_R)
        dropped |= !store_cube(P->off_set, cr);
    return !dropped;
}

static void report_dropped(void)
{
    vel_message(MSG_READ_EMPTY_CUBE, line_number,
                "warning): the cube of input line #%d holds no minterm and is dropped\n",
               cube_line);
}

/* Binary inputs into cf; 0 when the line must be dropped. */
static int read_binary_inputs(FILE *fp, set cf)
{
    for (int i = 0; i < cube.num_binary_vars; i++) {
        for (;;) {
            int c = pla_getc(fp);
            if (c == '0') {
                set_insert(cf, 2 * i);
            } else if (c == '1') {
                set_insert(cf, 2 * i + 1);
            } else if (c == '-' || c == '2') {
                set_insert(cf, 2 * i);
                set_insert(cf, 2 * i + 1);
            } else if (c == '?') {
            } else if (is_skipped(c)) {
                continue;
            } else if (c == '\n') {
                continue_line();
                continue;
            } else {
                return 0;
            }
            break;
        }
    }
    return 1;
}

/* Multiple-valued inputs into cf; 0 when the line must be dropped. */
static int read_mv_inputs(FILE *fp, PLA *P, set cf)
{
    for (int v = cube.num_binary_vars; v < cube.num_vars - 1; v++) {
        if (cube.part_count[v] < 0) {
            if (!read_token(fp, &reader_word))
                return 0;
            const char *token = reader_word.text;
            if (strcmp(token, "-") == 0 || strcmp(token, "ANY") == 0) {
                if (!(vosk_geometry() && v == cube.num_vars - 2))
                    set_or(cf, cf, cube.var_part_mask[v]);
            } else if (strcmp(token, "~") != 0) {
                int part = named_part(P, v, token);
                if (part < 0)
                    return 0;
                set_insert(cf, part);
            }
            continue;
        }
        for (int j = cube.part_first[v]; j <= cube.part_last[v];) {
            int c = pla_getc(fp);
            if (c == '1') {
                set_insert(cf, j);
                j++;
            } else if (c == '0') {
                j++;
            } else if (c == '\n')
                continue_line();
            else if (!is_skipped(c))
                return 0;
        }
    }
    return 1;
}

void read_cube(FILE *fp, PLA *P)
{
    set cf = cube.scratch[0];
    set cr = cube.scratch[1];
    set cd = cube.scratch[2];
    set_clear(cf, cube.num_parts);
    cube_line = line_number;
    pla_record_begin();

    /* A geometry without parts has no cube to read: the line is dropped
       (otherwise its first character would be read as a cube line again and
       again). */
    if (cube.num_parts == 0) {
        ignore_line(fp);
        return;
    }
    if (!read_binary_inputs(fp, cf) || !read_mv_inputs(fp, P, cf)) {
        ignore_line(fp);
        return;
    }

    int sets = 0;
    int state_machine = vosk_geometry();
    if (state_machine) {
        set_xor(cr, cf, cube.var_part_mask[cube.num_vars - 2]);
        sets = TYPE_F | TYPE_R;
    } else {
        set_copy(cr, cf);
    }
    set_copy(cd, cf);

    int out = cube.output_var;
    if (out < 0 || cube.part_first[out] > cube.part_last[out]) {
        pla_record_end();
        cube_lines_kept++;
        if (P->lines != 0)
            pla_lines_keep(P->lines, cf);
        if (state_machine) {
            int dropped = !store_cube(P->on_set, cf);
            dropped |= !store_cube(P->off_set, cr);
            if (dropped)
                report_dropped();
        }
        return;
    }
    int first = cube.part_first[out];
    unsigned char *codes =
        P->lines != 0 ? pla_lines_reserve(P->lines, cube.part_last[out] - first + 1) : 0;
    for (int j = first; j <= cube.part_last[out];) {
        int c = pla_getc(fp);
        int code = pla_output_code(c);
        if (code >= 0) {
            if (codes != 0)
                codes[j - first] = (unsigned char)code;
            sets |= pla_store_output(P, code, j, cf, cr, cd);
            j++;
        } else if (is_skipped(c)) {
        } else if (c == '\n') {
            continue_line();
        } else {
            if (c == 'c')
                vel_message(MSG_READ_QCA_TERM, line_number, "%s\n", vel_message_text(MSG_READ_QCA_TERM));
            ignore_line(fp);
            return;
        }
    }
    pla_record_end();
    cube_lines_kept++;
    if (P->lines != 0)
        pla_lines_keep(P->lines, cf);
    if (!pla_store_line(P, sets, cf, cr, cd))
        report_dropped();
}
