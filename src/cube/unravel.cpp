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
 * unravel_srmv splits one multiple-valued input variable after the other,
 * and only the cubes that hold more than one but not all of its values (a
 * cube with every value has none to choose); the copies keep the header of
 * their cube.  The writer prints covers in this form, one value name per
 * variable.
 */
#include "cube.h"

#define UNRAVEL_LIMIT 1000000

static int parts_in(set p, int v)
{
    int n = 0;
    for (int j = cube.part_first[v]; j <= cube.part_last[v]; j++)
        n += set_is_member(p, j);
    return n;
}

/* The number of copies p expands into over the variables start..end. */
static int expansion(set p, int start, int end)
{
    int e = 1;
    for (int v = start; v <= end; v++) {
        int g = parts_in(p, v);
        if (g > 1) {
            if (e > UNRAVEL_LIMIT / g)
                fatal("unreasonable expansion in unravel");
            e *= g;
        }
    }
    return e;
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
            fatal("unreasonable expansion in unravel");
    }

    set_family *R = sf_new((int)total, cube.num_parts);
    int *present = VEL_ALLOC(int, cube.num_parts > 0 ? cube.num_parts : 1);
    FOREACH_SET(B, p, last)
    {
        int e = expansion(p, start, end);
        set_copy(base, outside);
        for (int v = start; v <= end; v++)
            if (parts_in(p, v) <= 1)
                set_or(base, base, cube.var_part_mask[v]);
        set_and(base, base, p);
        base[0] &= SET_WORDS_MASK;
        int first = R->count;
        for (int c = 0; c < e; c++)
            sf_addset(R, base);

        int f = e;
        for (int v = start; v <= end; v++) {
            int g = 0;
            for (int j = cube.part_first[v]; j <= cube.part_last[v]; j++)
                if (set_is_member(p, j))
                    present[g++] = j;
            if (g < 2)
                continue;
            int h = f / g;
            for (int c = 0; c < e; c++)
                set_insert(GETSET(R, first + c), present[(c % f) / h]);
            f = h;
        }
    }
    vel_free(present);
    sf_free(B);
    return R;
}

set_family *unravel(set_family *B, int start)
{
    return unravel_range(B, start, cube.num_vars - 1);
}

/* The number of copies unravel_srmv makes of p: the product of its value
   counts over the multiple-valued inputs it holds neither one nor all
   values of.  The writer applies it to every cover it prints, so a cube
   that would flood the output stops the run with a message instead. */
static int srmv_expansion(set p)
{
    int e = 1;
    for (int v = cube.num_binary_vars; v < cube.num_vars - 1; v++) {
        int g = parts_in(p, v);
        if (g > 1 && g < cube.part_last[v] - cube.part_first[v] + 1) {
            if (e > UNRAVEL_LIMIT / g)
                fatal("unreasonable expansion in unravel");
            e *= g;
        }
    }
    return e;
}

set_family *unravel_srmv(set_family *B)
{
    long long total = 0;
    set p, last;
    FOREACH_SET(B, p, last)
    {
        total += srmv_expansion(p);
        if (total > 0x7fffffff)
            fatal("unreasonable expansion in unravel");
    }
    for (int v = cube.num_binary_vars; v < cube.num_vars - 1; v++) {
        int size = cube.part_last[v] - cube.part_first[v] + 1;
        set_family *N = sf_new(B->count, cube.num_parts);
        FOREACH_SET(B, p, last)
        {
            int k = parts_in(p, v);
            if (k <= 1 || k >= size) {
                sf_addset(N, p);
                continue;
            }
            for (int l = cube.part_first[v]; l <= cube.part_last[v]; l++) {
                if (!set_is_member(p, l))
                    continue;
                sf_addset(N, p);
                set q = GETSET(N, N->count - 1);
                set_diff(q, q, cube.var_part_mask[v]);
                set_insert(q, l);
            }
        }
        sf_free(B);
        B = N;
    }
    return B;
}
