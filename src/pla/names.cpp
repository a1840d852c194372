/*
 * names.cpp -- names for the parts the writer must name.
 *
 * The writer's text must read back to the same function.  With
 * single_row_mv on, multiple-valued inputs are written by value names and
 * declared with negative sizes, and the reader gives a name the first free
 * part of its variable.  Every value therefore needs a name of its own
 * declared in a ".label" line: one that no other value of the variable
 * has, and none of the words the reader takes for "all values" ("-",
 * "ANY") or "no value" ("~").  Values without such a name get one made
 * from their position ("3", or "3_1", "3_2" ... when a kept name is
 * already "3"); since every made name begins with the position and only
 * the "_" suffix follows, two made names never meet.
 *
 * Binary inputs, outputs and (with single_row_mv off) multiple-valued
 * inputs are named only when another variable or part of the same group
 * has a name, so that the ".ilb", ".ob" and ".label" lines stay complete;
 * their names serve no lookup, so made names need not be unique there.
 *
 * The names made become the record's labels, so every later write of the
 * record uses the same ones.
 */
#include <cstring>

#include "../run/context.h"
#include "pla.h"

static void put_label(PLA *P, int j, const char *name)
{
    vel_free(P->label[j]);
    P->label[j] = pla_strdup(name);
}

static int is_reserved(const char *name)
{
    return strcmp(name, "-") == 0 || strcmp(name, "ANY") == 0 || strcmp(name, "~") == 0;
}

/* Merge sort of part numbers by their labels, ties by part number. */
static int label_before(char **label, int a, int b)
{
    int c = strcmp(label[a], label[b]);
    return c < 0 || (c == 0 && a < b);
}

static void sort_by_label(char **label, int *order, int *tmp, int n)
{
    if (n < 2)
        return;
    int h = n / 2;
    sort_by_label(label, order, tmp, h);
    sort_by_label(label, order + h, tmp, n - h);
    int i = 0, j = h, k = 0;
    while (i < h && j < n)
        tmp[k++] = label_before(label, order[j], order[i]) ? order[j++] : order[i++];
    while (i < h)
        tmp[k++] = order[i++];
    while (j < n)
        tmp[k++] = order[j++];
    memcpy(order, tmp, (size_t)n * sizeof(int));
}

static int kept_name(char **label, const int *kept, int n, const char *name)
{
    int lo = 0, hi = n - 1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = strcmp(label[kept[mid]], name);
        if (c == 0)
            return 1;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return 0;
}

/* Give every value of the multiple-valued variable v a distinct name that
   the reader takes as a name. */
static void name_values(PLA *P, int v)
{
    int first = cube.part_first[v];
    int size = cube.part_last[v] - first + 1;
    if (size <= 0)
        return;
    char **label = P->label;
    int *order = VEL_ALLOC(int, size);
    int *tmp = VEL_ALLOC(int, size);
    int named = 0;
    for (int j = first; j < first + size; j++)
        if (label[j] != 0) {
            if (is_reserved(label[j]))
                VEL_FREE(label[j]);
            else
                order[named++] = j;
        }
    sort_by_label(label, order, tmp, named);

    /* The first part (by position) of each run of equal names keeps it. */
    int kept = 0;
    for (int i = 0; i < named; i++) {
        if (kept > 0 && strcmp(label[order[kept - 1]], label[order[i]]) == 0)
            VEL_FREE(label[order[i]]);
        else
            order[kept++] = order[i];
    }

    char buf[32];
    for (int j = first; j < first + size; j++) {
        if (label[j] != 0)
            continue;
        snprintf(buf, sizeof buf, "%d", j - first);
        for (int n = 1; kept_name(label, order, kept, buf); n++)
            snprintf(buf, sizeof buf, "%d_%d", j - first, n);
        label[j] = pla_strdup(buf);
    }
    vel_free(order);
    vel_free(tmp);
}

/* Name the unnamed parts first..last (by position) when one of them has a
   name. */
static void complete_group(PLA *P, int first, int last)
{
    int any = 0;
    for (int j = first; j <= last && !any; j++)
        any = P->label[j] != 0;
    if (!any)
        return;
    char buf[32];
    for (int j = first; j <= last; j++)
        if (P->label[j] == 0) {
            snprintf(buf, sizeof buf, "%d", j - first);
            put_label(P, j, buf);
        }
}

static void complete_binary_names(PLA *P)
{
    int any = 0;
    for (int i = 0; i < cube.num_binary_vars && !any; i++)
        any = P->label[2 * i + 1] != 0;
    if (!any)
        return;
    char buf[48];
    for (int i = 0; i < cube.num_binary_vars; i++)
        if (P->label[2 * i + 1] == 0) {
            snprintf(buf, sizeof buf, "%d", i);
            put_label(P, 2 * i + 1, buf);
            snprintf(buf, sizeof buf, "%d.bar", i);
            put_label(P, 2 * i, buf);
        }
}

void pla_name_parts(PLA *P)
{
    int first_mv = cube.num_binary_vars;
    int last_mv = cube.num_vars - 2;
    if (P->label == 0) {
        if (!vel_run->single_row_mv || first_mv > last_mv)
            return;
        PLA_labels(P);
    }
    complete_binary_names(P);
    if (cube.output_var >= 0)
        complete_group(P, cube.part_first[cube.output_var], cube.part_last[cube.output_var]);
    for (int v = first_mv; v <= last_mv; v++) {
        if (vel_run->single_row_mv)
            name_values(P, v);
        else
            complete_group(P, cube.part_first[v], cube.part_last[v]);
    }
}
