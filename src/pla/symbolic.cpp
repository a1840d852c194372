/*
 * symbolic.cpp -- symbolic inputs and outputs as one-hot multiple-valued
 * variables.
 *
 * A ".symbolic" declaration says that m binary inputs together encode one
 * symbolic input of 2^m values.  map_symbolic inserts a new variable of
 * 2^m parts per declaration in front of the outputs, sets in every cube the
 * values its member inputs allow (form_bitvector: a don't-care member
 * doubles the values), and then compresses the member inputs away.  A
 * binary input named by two declarations is removed once.
 *
 * A ".symbolic-output" declaration says that m outputs together encode one
 * symbolic output.  map_output_symbolic inserts 2^m new outputs in front of
 * the old ones; for each combination k of the member outputs it collects
 * the input regions where the members take exactly that combination (the
 * OFF-set gives the regions where a member is 0, the ON-set those where it
 * is 1), restricts the ON-set to them and asserts output k there.  The
 * member outputs are then compressed away.  The OFF-set is left empty: the
 * read driver complements the new ON-set and DC-set afterwards.
 *
 * Both mappings rebuild the geometry, the labels (the declaration's names
 * become the labels of the new values, "X%d" standing in for missing ones)
 * and the phase, whose outputs keep their phase and whose new outputs are
 * of phase 1.  The number of parts a mapping adds is checked against what a
 * set can hold before any shift or allocation depends on it.
 */
#include "../unate/unate.h"
#include "symbolic.h"

/* 2^member_count summed over a list, stopping the run when the parts would
   not fit beside the existing ones. */
static int added_parts(symbolic_decl *list)
{
    int total = 0;
    for (symbolic_decl *d = list; d != 0; d = d->next) {
        if (d->member_count > 15)
            fatal(MSG_READ_TOO_LARGE);
        total += 1 << d->member_count;
        if (total > SET_MAX_PARTS - cube.num_parts)
            fatal(MSG_READ_TOO_LARGE);
    }
    return total;
}

/* A phase for the new geometry: the full cube, with output new_first + i
   cleared where the old phase clears old output old_of[i] (a negative entry
   stands for a new output, of phase 1). */
static set remap_phase(set old_phase, const int *old_of, int outputs)
{
    set phase = set_save(cube.all_parts);
    int first = cube.part_first[cube.output_var];
    for (int i = 0; i < outputs; i++)
        if (old_of[i] >= 0 && !set_is_member(old_phase, old_of[i]))
            set_remove(phase, first + i);
    return phase;
}

void form_bitvector(set p, int base, int value, symbolic_member *list)
{
    if (list == 0) {
        set_insert(p, base + value);
        return;
    }
    int zero = set_is_member(p, 2 * list->var);
    int one = set_is_member(p, 2 * list->var + 1);
    if (!zero && !one)
        fatal(MSG_READ_SYMBOLIC_BAD_CUBE);
    if (zero)
        form_bitvector(p, base, value * 2, list->next);
    if (one)
        form_bitvector(p, base, value * 2 + 1, list->next);
}

void map_symbolic_cover(set_family *T, symbolic_member *list, int base)
{
    set p, last;
    FOREACH_SET(T, p, last)
    {
        form_bitvector(p, base, 0, list);
    }
}

void map_symbolic(PLA *P)
{
    for (symbolic_decl *d = P->symbolic; d != 0; d = d->next)
        for (symbolic_member *m = d->members; m != 0; m = m->next)
            if (m->var < 0 || m->var >= cube.num_binary_vars)
                fatal(MSG_READ_SYMBOLIC_NOT_BINARY);
    int size_added = added_parts(P->symbolic);
    int vars_added = 0;
    for (symbolic_decl *d = P->symbolic; d != 0; d = d->next)
        vars_added++;

    int width = cube.num_parts + size_added;
    set mask = set_fill(set_new(width), width);
    for (symbolic_decl *d = P->symbolic; d != 0; d = d->next)
        for (symbolic_member *m = d->members; m != 0; m = m->next) {
            set_remove(mask, 2 * m->var);
            set_remove(mask, 2 * m->var + 1);
        }
    int deleted = (width - set_ord(mask)) / 2;

    int out = cube.output_var;
    int new_vars = cube.num_vars - deleted + vars_added;
    int new_binary = cube.num_binary_vars - deleted;
    int *count = VEL_ALLOC(int, new_vars);
    int k = new_binary;
    for (int v = cube.num_binary_vars; v < cube.num_vars - 1; v++)
        count[k++] = cube.part_count[v];
    for (symbolic_decl *d = P->symbolic; d != 0; d = d->next)
        count[k++] = 1 << d->member_count;
    count[k] = cube.part_count[out];

    int base = cube.part_first[out];
    P->on_set = sf_addcol(P->on_set, base, size_added);
    P->dc_set = sf_addcol(P->dc_set, base, size_added);
    P->off_set = sf_addcol(P->off_set, base, size_added);
    for (symbolic_decl *d = P->symbolic; d != 0; d = d->next) {
        map_symbolic_cover(P->on_set, d->members, base);
        map_symbolic_cover(P->dc_set, d->members, base);
        map_symbolic_cover(P->off_set, d->members, base);
        base += 1 << d->member_count;
    }
    P->on_set = sf_compress(P->on_set, mask);
    P->dc_set = sf_compress(P->dc_set, mask);
    P->off_set = sf_compress(P->off_set, mask);

    symbolic_hack_labels(P, P->symbolic, mask, cube.num_parts - 2 * deleted + size_added,
                         cube.num_parts, size_added);

    int outputs = cube.part_last[out] - cube.part_first[out] + 1;
    int *old_of = VEL_ALLOC(int, outputs > 0 ? outputs : 1);
    for (int i = 0; i < outputs; i++)
        old_of[i] = cube.part_first[out] + i;

    setdown_cube();
    vel_free(cube.part_count);
    cube.num_vars = new_vars;
    cube.num_binary_vars = new_binary;
    cube.part_count = count;
    cube_setup();

    if (P->phase != 0) {
        set phase = remap_phase(P->phase, old_of, outputs);
        set_free(P->phase);
        P->phase = phase;
    }
    vel_free(old_of);
    set_free(mask);
}

set_family *cof_output(set_family *T, int i)
{
    set_family *R = sf_new(T->count, T->sf_size);
    set p, last;
    FOREACH_SET(T, p, last)
    {
        if (!set_is_member(p, i))
            continue;
        sf_addset(R, p);
        set q = GETSET(R, R->count - 1);
        set_or(q, q, cube.var_part_mask[cube.output_var]);
        RESET(q, FLAG_PRIME);
    }
    return R;
}

/* S restricted to A, when A is given; S is consumed. */
static set_family *restrict_to(set_family *A, set_family *S)
{
    if (A == 0)
        return S;
    set_family *R = cv_intersect(A, S);
    sf_free(S);
    return R;
}

void find_inputs(set_family *A, PLA *P, symbolic_member *list, int base, int value,
                 set_family **newF)
{
    if (list != 0) {
        int o = cube.part_first[cube.output_var] + list->part;
        set_family *S = restrict_to(A, cof_output(P->off_set, o));
        find_inputs(S, P, list->next, base, value * 2, newF);
        sf_free(S);
        S = restrict_to(A, cof_output(P->on_set, o));
        find_inputs(S, P, list->next, base, value * 2 + 1, newF);
        sf_free(S);
        return;
    }
    set_family *S = A != 0 ? cv_intersect(A, P->on_set) : sf_contain(sf_save(P->on_set));
    set p, last;
    FOREACH_SET(S, p, last)
    {
        set_insert(p, base + value);
    }
    *newF = sf_append(*newF, S);
}

void map_output_symbolic(PLA *P)
{
    if (P->dc_set->count > 0) {
        set_family *F = complement(cube2list(P->dc_set, P->off_set));
        sf_free(P->on_set);
        P->on_set = F;
    }
    int out = cube.output_var;
    int outputs = cube.part_last[out] - cube.part_first[out] + 1;
    for (symbolic_decl *d = P->symbolic_output; d != 0; d = d->next)
        for (symbolic_member *m = d->members; m != 0; m = m->next)
            if (m->part < 0 || m->part >= outputs)
                fatal(MSG_READ_SYMBOLIC_OUTPUT_RANGE);
    int size_added = added_parts(P->symbolic_output);
    for (symbolic_decl *d = P->symbolic_output; d != 0; d = d->next)
        for (symbolic_member *m = d->members; m != 0; m = m->next)
            m->part += size_added;

    int old_size = cube.num_parts;
    int old_first = cube.part_first[out];
    cube.part_count[out] += size_added;
    setdown_cube();
    cube_setup();

    int base = cube.part_first[out];
    P->on_set = sf_addcol(P->on_set, base, size_added);
    P->dc_set = sf_addcol(P->dc_set, base, size_added);
    P->off_set = sf_addcol(P->off_set, base, size_added);
    for (symbolic_decl *d = P->symbolic_output; d != 0; d = d->next) {
        set_family *N = sf_new(100, cube.num_parts);
        find_inputs(0, P, d->members, base, 0, &N);
        sf_free(P->on_set);
        P->on_set = N;
        base += 1 << d->member_count;
    }

    set mask = set_fill(set_new(cube.num_parts), cube.num_parts);
    for (symbolic_decl *d = P->symbolic_output; d != 0; d = d->next)
        for (symbolic_member *m = d->members; m != 0; m = m->next)
            set_remove(mask, cube.part_first[out] + m->part);

    /* Which old output each output of the new geometry was (-1: new). */
    int widened = cube.part_last[out] - cube.part_first[out] + 1;
    int *old_of = VEL_ALLOC(int, widened);
    int kept = 0;
    for (int i = 0; i < widened; i++)
        if (set_is_member(mask, cube.part_first[out] + i))
            old_of[kept++] = i < size_added ? -1 : old_first + i - size_added;

    cube.part_count[out] -= cube.num_parts - set_ord(mask);
    setdown_cube();
    cube_setup();

    P->on_set = sf_compress(P->on_set, mask);
    P->dc_set = sf_compress(P->dc_set, mask);
    if (cube.num_parts != P->on_set->sf_size)
        fatal(MSG_READ_SYMBOLIC_FAILED);
    P->on_set = sf_contain(P->on_set);
    P->dc_set = sf_contain(P->dc_set);
    for (int i = 0; i < cube.num_vars; i++) {
        P->on_set = d1merge(P->on_set, i);
        P->dc_set = d1merge(P->dc_set, i);
    }
    P->on_set = sf_contain(P->on_set);
    P->dc_set = sf_contain(P->dc_set);

    sf_free(P->off_set);
    P->off_set = sf_new(10, cube.num_parts);

    symbolic_hack_labels(P, P->symbolic_output, mask, cube.num_parts, old_size, size_added);

    if (P->phase != 0) {
        set phase = remap_phase(P->phase, old_of, kept);
        set_free(P->phase);
        P->phase = phase;
    }
    vel_free(old_of);
    set_free(mask);
}

void symbolic_hack_labels(PLA *P, symbolic_decl *list, set compress, int new_size, int old_size,
                          int size_added)
{
    if (P->label == 0)
        return;
    char **label = VEL_ALLOC(char *, new_size > 0 ? new_size : 1);
    int first = cube.part_first[cube.output_var];
    int k = 0;
    for (int i = 0; i < first; i++) {
        if (set_is_member(compress, i))
            label[k++] = P->label[i];
        else
            vel_free(P->label[i]);
    }
    for (symbolic_decl *d = list; d != 0; d = d->next) {
        symbolic_name *name = d->names;
        for (int v = 0; v < 1 << d->member_count; v++) {
            if (name != 0) {
                label[k++] = name->name;
                name->name = 0;
                name = name->next;
            } else {
                char buf[16];
                snprintf(buf, sizeof buf, "X%d", v);
                label[k++] = pla_strdup(buf);
            }
        }
    }
    for (int i = first; i < old_size; i++) {
        if (set_is_member(compress, i + size_added))
            label[k++] = P->label[i];
        else
            vel_free(P->label[i]);
    }
    vel_free(P->label);
    P->label = label;
}
