/*
 * columns.cpp -- building and releasing part columns, and the FLAG_ACTIVE
 * marks they stand for (see columns.h).
 */
#include "columns.h"

/* Columns for n cubes, all empty and inactive. */
static part_columns *pcol_alloc(set_family *F, int n)
{
    const int np = cube.num_parts;
    part_columns *C = VEL_ALLOC(part_columns, 1);
    C->F = F;
    C->count = n;
    C->words = (n + COLUMN_BITS - 1) / COLUMN_BITS;
    C->has = VEL_ALLOC(column_word, (size_t)C->words * (size_t)np + 1);
    C->active = VEL_ALLOC(column_word, (size_t)C->words + 1);
    C->plan_var = VEL_ALLOC(int, cube.num_vars + 1);
    C->plan_first = VEL_ALLOC(int, cube.num_vars + 1);
    C->plan_part = VEL_ALLOC(int, np + 1);
    return C;
}

/* Column bit i := cube p, in columns that do not hold cube i yet: only
   the parts p holds need a visit. */
static void pcol_fill_cube(part_columns *C, int i, set p)
{
    const int np = cube.num_parts;
    const int last_word = WHICH_WORD(np - 1);
    const column_word bit = column_bit(i);
    column_word *col = C->has + (size_t)column_word_of(i) * (size_t)np;
    for (int w = 1; w <= last_word; w++) {
        for (word_t x = p[w]; x != 0; x &= x - 1) {
            int k = 32 * (w - 1) + lowest_bit(x);
            if (k < np)
                col[k] |= bit;
        }
    }
    if (!cdist0(p, p))
        C->empty_var = true;
}

part_columns *pcol_new(set_family *F)
{
    part_columns *C = pcol_alloc(F, F->count);
    C->active_count = F->active_count;
    for (int i = 0; i < F->count; i++) {
        set p = GETSET(F, i);
        if (TESTP(p, FLAG_ACTIVE))
            C->active[column_word_of(i)] |= column_bit(i);
        pcol_fill_cube(C, i, p);
    }
    return C;
}

part_columns *pcol_new_members(const set *members, int n)
{
    part_columns *C = pcol_alloc(0, n);
    for (int i = 0; i < n; i++)
        pcol_fill_cube(C, i, members[i]);
    pcol_activate_all(C);
    return C;
}

void pcol_free(part_columns *C)
{
    vel_free(C->has);
    vel_free(C->active);
    vel_free(C->plan_var);
    vel_free(C->plan_first);
    vel_free(C->plan_part);
    vel_free(C);
}

/* Every cube takes part. */
void pcol_activate_all(part_columns *C)
{
    const int n = C->count;
    for (int w = 0; w < C->words; w++)
        C->active[w] = COLUMN_BITS * (w + 1) <= n ? ~(column_word)0 : column_bit(n) - 1;
    C->active_count = n;
}

/* FLAG_ACTIVE and active_count of F as the columns have them. */
void pcol_put_flags(const part_columns *C)
{
    set_family *F = C->F;
    for (int i = 0; i < F->count; i++) {
        set p = GETSET(F, i);
        if (C->active[column_word_of(i)] & column_bit(i))
            SET(p, FLAG_ACTIVE);
        else
            RESET(p, FLAG_ACTIVE);
    }
    F->active_count = C->active_count;
}
