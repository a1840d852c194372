/*
 * table.cpp -- a function given as a table of numbers, built into the
 * record the reader builds from the table's PLA text.
 *
 * A host that holds a truth table as numbers (the R package's data frames
 * of 0 and 1) would otherwise write it out as PLA text, one character per
 * cell, for the reader to parse back character by character.  The table
 * says the same thing directly: one row per cube line, one code per cell
 * (an input 0, 1 or 2 for "-"; an output the reader's code of its
 * character), the names of .ilb and .ob, and the type.  The builder makes
 * of it exactly what the reader makes of that text: the geometry of ".i"
 * and ".o", the labels of ".ilb" and ".ob", and each row's cubes appended
 * to the ON-, DC- and OFF-set as its outputs say under the type, in row
 * order, through the same store step as the cube-line reader
 * (pla_store_output, pla_store_line).  The rows are counted as the cube
 * lines read, and kept as written when asked, as the reader keeps lines.
 *
 * What the text can get wrong the table cannot (a cell is a code, a row
 * has its width), so there are no warnings to give.  A table whose parts
 * do not fit together (a code out of range, a missing name, a type that is
 * not one of sets) is a fault of its maker: it is refused whole, before
 * anything is built.  Since every input cell holds at least one value, no
 * row's cube can be empty.
 */
#include "../run/context.h"
#include "pla.h"

/* Whether the cells, names and type of t fit together. */
static int table_fits(const pla_table *t)
{
    int sets = TYPE_F | TYPE_D | TYPE_R;
    if (t->rows < 0 || t->inputs < 0 || t->outputs < 0 || t->type == 0 || (t->type & ~sets) != 0)
        return 0;
    if ((t->inputs > 0 && t->input_names == 0) || (t->outputs > 0 && t->output_names == 0))
        return 0;
    for (int i = 0; i < t->inputs; i++)
        if (t->input_names[i] == 0)
            return 0;
    for (int j = 0; j < t->outputs; j++)
        if (t->output_names[j] == 0)
            return 0;
    size_t input_cells = (size_t)t->rows * t->inputs;
    size_t cells = (size_t)t->rows * (t->inputs + t->outputs);
    if (cells > 0 && t->cells == 0)
        return 0;
    for (size_t k = 0; k < cells; k++) {
        int c = t->cells[k];
        if (c < 0 || c > (k < input_cells ? 2 : PLA_OUT_NONE))
            return 0;
    }
    return 1;
}

/* The geometry of ".i inputs" and ".o outputs", with the labels of ".ilb"
   and ".ob". */
static void table_geometry(const pla_table *t, PLA *P)
{
    if (t->inputs > SET_MAX_PARTS / 2 || t->outputs > SET_MAX_PARTS - 2 * t->inputs)
        fatal(MSG_READ_TOO_LARGE);
    vel_free(cube.part_count);
    cube.num_binary_vars = t->inputs;
    cube.num_vars = t->inputs + 1;
    cube.part_count = VEL_ALLOC(int, cube.num_vars);
    cube.part_count[t->inputs] = t->outputs;
    cube_setup();
    PLA_labels(P);
    for (int i = 0; i < t->inputs; i++)
        pla_name_binary_input(P, i, t->input_names[i]);
    int first = 2 * t->inputs;
    for (int j = 0; j < t->outputs; j++)
        P->label[first + j] = pla_strdup(t->output_names[j]);
}

/* Row r's input parts into cf. */
static void table_inputs(const pla_table *t, int r, set cf)
{
    set_clear(cf, cube.num_parts);
    for (int i = 0; i < t->inputs; i++) {
        int c = t->cells[(size_t)i * t->rows + r];
        if (c != 1)
            set_insert(cf, 2 * i);
        if (c != 0)
            set_insert(cf, 2 * i + 1);
    }
}

void pla_build_table(const pla_table *t, PLA *P)
{
    if (!table_fits(t))
        fatal(MSG_READ_BAD_TABLE);
    table_geometry(t, P);
    PLA_sets(P);
    cube_lines_kept = 0;
    set cf = cube.scratch[0];
    set cr = cube.scratch[1];
    set cd = cube.scratch[2];
    int first = 2 * t->inputs;
    const int *outputs = t->cells + (size_t)t->inputs * t->rows;
    for (int r = 0; r < t->rows; r++) {
        vel_check_interrupt();
        if (vel_limit_hit)
            vel_limit_stop();
        table_inputs(t, r, cf);
        set_copy(cr, cf);
        set_copy(cd, cf);
        unsigned char *codes =
            P->lines != 0 && t->outputs > 0 ? pla_lines_reserve(P->lines, t->outputs) : 0;
        int sets = 0;
        for (int j = 0; j < t->outputs; j++) {
            int code = outputs[(size_t)j * t->rows + r];
            if (codes != 0)
                codes[j] = (unsigned char)code;
            sets |= pla_store_output(P, code, first + j, cf, cr, cd);
        }
        cube_lines_kept++;
        if (P->lines != 0)
            pla_lines_keep(P->lines, cf);
        pla_store_line(P, sets, cf, cr, cd);
    }
}
