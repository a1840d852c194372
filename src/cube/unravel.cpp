/*
 * unravel.cpp -- cubes with one value per variable.
 *
 * A cube that holds several values of a multiple-valued variable stands for
 * the union of the cubes holding one of them each.  unravel_range splits
 * every cube on every variable of a range at once, into the full cross
 * product of its values: it counts the copies first, allocates the result
 * once at its final size, and fills the split variables in as mixed-radix
 * digits, the lowest-numbered variable the most significant.  The copies
 * carry no header flags.
 *
 * unravel_srmv splits the multiple-valued input variables, and only those
 * a cube holds more than one but not all the values of (a cube with every
 * value has none to choose); the copies keep the header of their cube.  It
 * writes each cube's copies at once, in the order a split of one variable
 * after the other would leave them, so that a wide header costs one pass
 * over the cover and not one per variable.  The writer prints covers in this form, one value name per
 * variable.
 */
#include "cube.h"

#define UNRAVEL_LIMIT 1000000

/* The number of copies p expands into over the variables start..end. */
static int expansion(set p, int start, int end)
{
    int e = 1;
    for (int v = start; v <= end; v++) {
        int g = var_parts_in(p, v);
        if (g > 1) {
            if (e > UNRAVEL_LIMIT / g)
                fatal(MSG_UNRAVEL_TOO_LARGE);
            e *= g;
        }
    }
    return e;
}

/* Inserts p's values of variable v into its e copies from slot first of R:
   copy c gets value (c % f) / (f / g), g the number of values p holds, a
   digit of a mixed-radix count whose more significant digits took f.
   Returns f / g, what the next variable's digit takes; with fewer than two
   values v is no digit and f is returned as it is.  present: room for the
   values of v. */
static int put_digit(set_family *R, int first, int e, int f, set p, int v, int *present)
{
    int g = 0;
    for (int j = cube.part_first[v]; j <= cube.part_last[v]; j++)
        if (set_is_member(p, j))
            present[g++] = j;
    if (g < 2)
        return f;
    int h = f / g;
    for (int c = 0; c < e; c++)
        set_insert(GETSET(R, first + c), present[(c % f) / h]);
    return h;
}

set_family *unravel_range(set_family *B, int start, int end)
{
    set outside = set_clear(cube.scratch[0], cube.num_parts);
    set base = cube.scratch[1];
    for (int v = 0; v < cube.num_vars; v++)
        if (v < start || v > end)
            set_or(outside, outside, cube.var_part_mask[v]);

    long long total = 0;
    set p, last;
    FOREACH_SET(B, p, last)
    {
        total += expansion(p, start, end);
        if (total > 0x7fffffff)
            fatal(MSG_UNRAVEL_TOO_LARGE);
    }

    set_family *R = sf_new((int)total, cube.num_parts);
    int *present = VEL_ALLOC(int, cube.num_parts > 0 ? cube.num_parts : 1);
    FOREACH_SET(B, p, last)
    {
        int e = expansion(p, start, end);
        set_copy(base, outside);
        for (int v = start; v <= end; v++)
            if (var_parts_in(p, v) <= 1)
                set_or(base, base, cube.var_part_mask[v]);
        set_and(base, base, p);
        base[0] &= SET_WORDS_MASK;
        int first = R->count;
        for (int c = 0; c < e; c++)
            sf_addset(R, base);

        int f = e;
        for (int v = start; v <= end; v++)
            f = put_digit(R, first, e, f, p, v, present);
    }
    vel_free(present);
    sf_free(B);
    return R;
}

set_family *unravel(set_family *B, int start)
{
    return unravel_range(B, start, cube.num_vars - 1);
}

/* True when p holds more than one but not every value of variable v. */
static bool srmv_splits(set p, int v)
{
    int g = var_parts_in(p, v);
    return g > 1 && g < cube.part_last[v] - cube.part_first[v] + 1;
}

/* The number of copies unravel_srmv makes of p: the product of its value
   counts over the multiple-valued inputs it holds neither one nor all
   values of.  The writer applies it to every cover it prints, so a cube
   that would flood the output stops the run with a message instead. */
static int srmv_expansion(set p)
{
    int e = 1;
    for (int v = cube.num_binary_vars; v < cube.num_vars - 1; v++) {
        if (srmv_splits(p, v)) {
            int g = var_parts_in(p, v);
            if (e > UNRAVEL_LIMIT / g)
                fatal(MSG_UNRAVEL_TOO_LARGE);
            e *= g;
        }
    }
    return e;
}

set_family *unravel_srmv(set_family *B)
{
    if (cube.num_binary_vars >= cube.num_vars - 1)
        return B;
    long long total = 0;
    set p, last;
    FOREACH_SET(B, p, last)
    {
        total += srmv_expansion(p);
        if (total > 0x7fffffff)
            fatal(MSG_UNRAVEL_TOO_LARGE);
    }

    /* One pass over the cubes, each written out at once in the order of a
       split variable after variable: its copies counted in mixed radix,
       the lowest-numbered split variable the most significant digit. */
    set_family *N = sf_new((int)total, cube.num_parts);
    int *present = VEL_ALLOC(int, cube.num_parts > 0 ? cube.num_parts : 1);
    FOREACH_SET(B, p, last)
    {
        int e = srmv_expansion(p);
        int first = N->count;
        sf_addset(N, p);
        if (e == 1)
            continue;
        set base = GETSET(N, first);
        for (int v = cube.num_binary_vars; v < cube.num_vars - 1; v++)
            if (srmv_splits(p, v))
                set_diff(base, base, cube.var_part_mask[v]);
        /* N has room for every copy, so base stays where it is. */
        for (int c = 1; c < e; c++)
            sf_addset(N, base);

        int f = e;
        for (int v = cube.num_binary_vars; v < cube.num_vars - 1; v++)
            if (srmv_splits(p, v))
                f = put_digit(N, first, e, f, p, v, present);
    }
    vel_free(present);
    sf_free(B);
    return N;
}
