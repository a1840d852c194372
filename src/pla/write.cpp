/*
 * write.cpp -- a PLA record back as PLA text.
 *
 * The writer prints the header (type, sizes, names, the phase as a
 * comment), the cube count and the cubes of the covers the output type
 * selects.  With single_row_mv on, every value character is followed by a
 * blank and multiple-valued inputs are written by the names of their values,
 * their sizes declared negative so that the reader looks the names up.
 * Before writing, the record is given whatever names that text needs to
 * read back to the same function (names.cpp).
 */
#include "../run/context.h"
#include "pla.h"

static const char binary_value[] = "?01-";

static int var_size(int v)
{
    return cube.part_last[v] - cube.part_first[v] + 1;
}

static int binary_value_index(set c, int i)
{
    return (int)set_is_member(c, 2 * i) + 2 * (int)set_is_member(c, 2 * i + 1);
}

static void write_names(FILE *fp, PLA *P, const char *keyword, int first, int last)
{
    fprintf(fp, "%s", keyword);
    for (int j = first; j <= last; j++)
        fprintf(fp, " %s", P->label[j]);
    fprintf(fp, "\n");
}

void fpr_header(FILE *fp, PLA *P, int output_type)
{
    if (output_type != TYPE_F) {
        fprintf(fp, ".type ");
        if (output_type & TYPE_F)
            fprintf(fp, "f");
        if (output_type & TYPE_D)
            fprintf(fp, "d");
        if (output_type & TYPE_R)
            fprintf(fp, "r");
        fprintf(fp, "\n");
    }

    int out = cube.output_var;
    if (cube.num_binary_vars == cube.num_vars - 1) {
        fprintf(fp, ".i %d\n", cube.num_binary_vars);
        fprintf(fp, ".o %d\n", var_size(out));
    } else {
        fprintf(fp, ".mv %d %d", cube.num_vars, cube.num_binary_vars);
        for (int v = cube.num_binary_vars; v < cube.num_vars; v++)
            fprintf(fp, vel_run->single_row_mv ? " -%d" : " %d", var_size(v));
        fprintf(fp, "\n");
    }

    if (P->label != 0) {
        if (cube.num_binary_vars > 0 && P->label[1] != 0) {
            fprintf(fp, ".ilb");
            for (int i = 0; i < cube.num_binary_vars; i++)
                fprintf(fp, " %s", P->label[2 * i + 1]);
            fprintf(fp, "\n");
        }
        if (out >= 0 && var_size(out) > 0 && P->label[cube.part_first[out]] != 0)
            write_names(fp, P, ".ob", cube.part_first[out], cube.part_last[out]);
        for (int v = cube.num_binary_vars; v < cube.num_vars - 1; v++)
            if (var_size(v) > 0 && P->label[cube.part_first[v]] != 0) {
                fprintf(fp, ".label var=%d", v);
                write_names(fp, P, "", cube.part_first[v], cube.part_last[v]);
            }
    }

    if (P->phase != 0 && out >= 0) {
        fprintf(fp, "#.phase ");
        for (int j = cube.part_first[out]; j <= cube.part_last[out]; j++)
            fprintf(fp, "%c", set_is_member(P->phase, j) ? '1' : '0');
        fprintf(fp, "\n");
    }
}

/* The values of a multiple-valued input: "-" for all of them with
   single_row_mv on, "~" for none (the reader's word for no value), else the
   names of the present values; with single_row_mv off one character per
   part. */
static void print_mv_value(FILE *fp, PLA *P, set c, int v)
{
    if (vel_run->single_row_mv) {
        int used = var_parts_in(c, v);
        if (used == var_size(v)) {
            fprintf(fp, "-");
            return;
        }
        if (used == 0) {
            fprintf(fp, "~");
            return;
        }
    }
    for (int j = cube.part_first[v]; j <= cube.part_last[v]; j++) {
        int present = set_is_member(c, j);
        if (!vel_run->single_row_mv)
            fprintf(fp, "%c", present ? '1' : '0');
        else if (present && P->label != 0 && P->label[j] != 0)
            fprintf(fp, "%s", P->label[j]);
        else if (present)
            fprintf(fp, "%d", j - cube.part_first[v]);
    }
}

void print_cube(FILE *fp, PLA *P, set c, const char *out_map)
{
    for (int i = 0; i < cube.num_binary_vars; i++) {
        fprintf(fp, "%c", binary_value[binary_value_index(c, i)]);
        if (vel_run->single_row_mv)
            fprintf(fp, " ");
    }
    for (int v = cube.num_binary_vars; v < cube.num_vars - 1; v++) {
        print_mv_value(fp, P, c, v);
        fprintf(fp, " ");
    }
    int out = cube.output_var;
    if (out >= 0)
        for (int j = cube.part_first[out]; j <= cube.part_last[out]; j++) {
            fprintf(fp, "%c", out_map[set_is_member(c, j)]);
            if (vel_run->single_row_mv)
                fprintf(fp, " ");
        }
    fprintf(fp, "\n");
}

static void print_cover(FILE *fp, PLA *P, set_family *F, const char *out_map)
{
    set p, last;
    if (F == 0)
        return;
    FOREACH_SET(F, p, last)
    {
        print_cube(fp, P, p, out_map);
    }
}

static int cover_count(set_family *F)
{
    return F == 0 ? 0 : F->count;
}

void fprint_pla(FILE *fp, PLA *P, int output_type)
{
    pla_name_parts(P);
    fpr_header(fp, P, output_type);
    int cubes = 0;
    if (output_type & TYPE_F)
        cubes += cover_count(P->on_set);
    if (output_type & TYPE_D)
        cubes += cover_count(P->dc_set);
    if (output_type & TYPE_R)
        cubes += cover_count(P->off_set);
    fprintf(fp, ".p %d\n", cubes);
    if (output_type == TYPE_F) {
        print_cover(fp, P, P->on_set, "01");
        fprintf(fp, ".e\n");
        return;
    }
    if (output_type & TYPE_F)
        print_cover(fp, P, P->on_set, "~1");
    if (output_type & TYPE_D)
        print_cover(fp, P, P->dc_set, "~-");
    if (output_type & TYPE_R)
        print_cover(fp, P, P->off_set, "~0");
    fprintf(fp, ".end\n");
}
