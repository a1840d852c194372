/*
 * columns.h -- part columns: a cover F turned on its side, for the
 * operators that test one cube T against every cube of F again and again
 * (expand against the OFF-set, essential against the cover and the
 * don't-cares):
 * column k is a bit vector over F's cubes, set for cube i when cube i holds
 * part k, and `active' marks the cubes still taking part.
 * A cube is disjoint from T in variable v exactly when it holds none of T's
 * parts of v, so the cubes disjoint from T in v are the AND of the
 * complements of those columns: 64 cubes per word operation.  Variables in
 * which T is full separate no cube (unless some cube of F is empty there),
 * so only T's restricted variables are visited.  Every answer is the one
 * cdist0, cdist01 and force_lower give cube by cube; only the cost differs.
 *
 * The columns describe F's cubes as they were when built; those cubes must
 * not change while the columns are in use (their flags may).  `active' is
 * the columns' own: pcol_new takes it from FLAG_ACTIVE and active_count,
 * pcol_put_flags writes it back.
 *
 * The tests are inline here: they are the inner loops of expand, essential
 * and the gasps.  Building, releasing and the flags are in columns.cpp.
 */
#ifndef VELMIN_CUBE_COLUMNS_H
#define VELMIN_CUBE_COLUMNS_H

#include "cube.h"

/* Column words: one bit per cube, cube i at bit i % 64 of word i / 64. */
typedef uint64_t column_word;
#define COLUMN_BITS 64

static inline int column_word_of(int i)
{
    return i / COLUMN_BITS;
}

static inline column_word column_bit(int i)
{
    return (column_word)1 << (i % COLUMN_BITS);
}

static inline int column_ones(column_word x)
{
    return count_ones((word_t)x) + count_ones((word_t)(x >> 32));
}

/* The position of the lowest cube of a non-zero column word. */
static inline int column_lowest(column_word x)
{
    word_t low = (word_t)x;
    return low != 0 ? lowest_bit(low) : 32 + lowest_bit((word_t)(x >> 32));
}

struct part_columns {
    set_family *F;      /* the family, or null for columns of a list */
    int count;          /* cubes */
    int words;          /* words per column */
    column_word *has;   /* word w of column k is has[w * num_parts + k] */
    column_word *active;
    int active_count;
    bool empty_var;     /* some cube is empty in some variable */
    /* The variables restricted by the cube last planned, and its parts in
       each: variable plan_var[j] holds parts plan_part[plan_first[j]] up to
       plan_part[plan_first[j + 1] - 1]. */
    int plan_vars;
    int *plan_var;
    int *plan_first;
    int *plan_part;
};

/* Column bit i := cube p, whatever it was. */
static inline void pcol_put_cube(part_columns *C, int i, set p)
{
    const int np = cube.num_parts;
    const column_word bit = column_bit(i);
    column_word *col = C->has + (size_t)column_word_of(i) * (size_t)np;
    for (int k = 0; k < np; k++) {
        if (set_is_member(p, k))
            col[k] |= bit;
        else
            col[k] &= ~bit;
    }
    if (!cdist0(p, p))
        C->empty_var = true;
}

static inline bool pcol_is_active(const part_columns *C, int i)
{
    return (C->active[column_word_of(i)] & column_bit(i)) != 0;
}

/* Cube i, active, stops taking part. */
static inline void pcol_deactivate(part_columns *C, int i)
{
    C->active[column_word_of(i)] &= ~column_bit(i);
    C->active_count--;
}

/* The cubes gone, active ones of word w, stop taking part. */
static inline void pcol_deactivate_word(part_columns *C, int w, column_word gone)
{
    C->active[w] &= ~gone;
    C->active_count -= column_ones(gone);
}

/* The columns of F's cubes; the active ones are those with FLAG_ACTIVE,
   active_count is F's. */
part_columns *pcol_new(set_family *F);

/* The columns of the n cubes members[0..n-1], all active; F is null and
   pcol_put_flags does not apply. */
part_columns *pcol_new_members(const set *members, int n);

void pcol_free(part_columns *C);

/* Every cube takes part. */
void pcol_activate_all(part_columns *C);

/* FLAG_ACTIVE and active_count of F as the columns have them. */
void pcol_put_flags(const part_columns *C);

/* The first active cube at or after position i, or -1. */
static inline int pcol_next_active(const part_columns *C, int i)
{
    for (int w = column_word_of(i); w < C->words; w++) {
        column_word x = C->active[w];
        if (w == column_word_of(i))
            x &= ~(column_bit(i) - 1);
        if (x != 0)
            return COLUMN_BITS * w + column_lowest(x);
    }
    return -1;
}

/* Record variable v of T in the plan when T restricts it, or always (full
   variables count too when some cube is empty). */
static inline void pcol_plan_var(part_columns *C, set T, int v, bool always)
{
    int j = C->plan_vars, q = C->plan_first[j];
    for (int k = cube.part_first[v]; k <= cube.part_last[v]; k++)
        if (set_is_member(T, k))
            C->plan_part[q++] = k;
    if (!always && q - C->plan_first[j] == cube.part_last[v] - cube.part_first[v] + 1)
        return;
    C->plan_var[j] = v;
    C->plan_first[j + 1] = q;
    C->plan_vars = j + 1;
}

/* Plan the tests against T: its restricted variables and its parts there.
   The binary variables are read sixteen to a word, as in distance.cpp: the
   even bit 2k of ~(y & y >> 1) is set when the variable in bits 2k and
   2k + 1 of the data word y is not full. */
static inline void pcol_plan(part_columns *C, set T)
{
    C->plan_vars = 0;
    C->plan_first[0] = 0;
    int v = 0;
    if (!C->empty_var) {
        const int tail = cube.input_tail_word;
        for (int w = 1; w <= tail; w++) {
            const word_t y = T[w];
            const word_t mask = w == tail ? cube.input_tail_mask : 0x55555555u;
            for (word_t open = ~(y & (y >> 1)) & mask; open != 0; open &= open - 1) {
                int b = lowest_bit(open);
                int j = C->plan_vars, q = C->plan_first[j];
                C->plan_var[j] = 16 * (w - 1) + b / 2;
                if ((y >> b) & 1u)
                    C->plan_part[q++] = 32 * (w - 1) + b;
                if ((y >> (b + 1)) & 1u)
                    C->plan_part[q++] = 32 * (w - 1) + b + 1;
                C->plan_first[j + 1] = q;
                C->plan_vars = j + 1;
            }
        }
        v = cube.num_binary_vars;
    }
    for (; v < cube.num_vars; v++)
        pcol_plan_var(C, T, v, C->empty_var);
}

/* Of the cubes whose column words are col: those disjoint from the
   planned cube in its restricted variable j. */
static inline column_word pcol_disjoint(const part_columns *C, const column_word *col, int j)
{
    column_word x = ~(column_word)0;
    for (int q = C->plan_first[j]; q < C->plan_first[j + 1]; q++)
        x &= ~col[C->plan_part[q]];
    return x;
}

/* Of the active cubes of word w (column words col): *d0 := those at
   distance 0 from the planned cube, *d1 := those at distance 1. */
static inline void pcol_distance_word(const part_columns *C, int w, const column_word *col,
                                      column_word *d0, column_word *d1)
{
    column_word one = 0, two = 0;
    for (int j = 0; j < C->plan_vars; j++) {
        column_word x = pcol_disjoint(C, col, j);
        two |= one & x;
        one |= x;
    }
    *d0 = C->active[w] & ~one;
    *d1 = C->active[w] & one & ~two;
}

/* Over the active cubes: false as soon as one meets T (cdist0).  Otherwise
   ORs into lower, for every cube at distance 1 from T, its parts in the
   variable that separates them (force_lower), and with deactivate those
   cubes stop taking part. */
static inline bool pcol_lower(part_columns *C, set T, set lower, bool deactivate)
{
    pcol_plan(C, T);
    const int np = cube.num_parts;
    for (int w = 0; w < C->words; w++) {
        if (C->active[w] == 0)
            continue;
        const column_word *col = C->has + (size_t)w * (size_t)np;
        column_word d0, d1;
        pcol_distance_word(C, w, col, &d0, &d1);
        if (d0 != 0)
            return false;
        if (d1 == 0)
            continue;
        for (int j = 0; j < C->plan_vars; j++) {
            column_word x = pcol_disjoint(C, col, j) & d1;
            if (x == 0)
                continue;
            int v = C->plan_var[j];
            for (int k = cube.part_first[v]; k <= cube.part_last[v]; k++)
                if (col[k] & x)
                    set_insert(lower, k);
        }
        if (deactivate)
            pcol_deactivate_word(C, w, d1);
    }
    return true;
}

/* Of the active cubes of word w: those that meet the planned cube
   (cdist0). */
static inline column_word pcol_meeting_word(const part_columns *C, int w)
{
    const column_word act = C->active[w];
    if (act == 0)
        return 0;
    const column_word *col = C->has + (size_t)w * (size_t)cube.num_parts;
    column_word any = 0;
    for (int j = 0; j < C->plan_vars && (act & ~any); j++)
        any |= pcol_disjoint(C, col, j);
    return act & ~any;
}

/* True when some active cube meets T. */
static inline bool pcol_any_meets(part_columns *C, set T)
{
    pcol_plan(C, T);
    for (int w = 0; w < C->words; w++)
        if (pcol_meeting_word(C, w) != 0)
            return true;
    return false;
}

/* The active cubes disjoint from T (not cdist0) stop taking part. */
static inline void pcol_drop_disjoint(part_columns *C, set T)
{
    pcol_plan(C, T);
    for (int w = 0; w < C->words; w++) {
        const column_word gone = C->active[w] & ~pcol_meeting_word(C, w);
        if (gone)
            pcol_deactivate_word(C, w, gone);
    }
}

/* Plan the tests for cubes not inside T: the parts outside T. */
static inline void pcol_plan_outside(part_columns *C, set T)
{
    int q = 0;
    for (int k = 0; k < cube.num_parts; k++)
        if (!set_is_member(T, k))
            C->plan_part[q++] = k;
    C->plan_first[0] = 0;
    C->plan_first[1] = q;
    C->plan_vars = 1;
}

/* Of the active cubes of word w: those not inside the cube planned by
   pcol_plan_outside (not setp_implies). */
static inline column_word pcol_outside_word(const part_columns *C, int w)
{
    const column_word act = C->active[w];
    if (act == 0)
        return 0;
    const column_word *col = C->has + (size_t)w * (size_t)cube.num_parts;
    column_word x = 0;
    for (int q = 0; q < C->plan_first[1] && (act & ~x); q++)
        x |= col[C->plan_part[q]];
    return act & x;
}

/* Plan the tests for cubes containing T: T's parts. */
static inline void pcol_plan_inside(part_columns *C, set T)
{
    int q = 0;
    for (int k = 0; k < cube.num_parts; k++)
        if (set_is_member(T, k))
            C->plan_part[q++] = k;
    C->plan_first[0] = 0;
    C->plan_first[1] = q;
    C->plan_vars = 1;
}

/* Of the active cubes of word w: those containing the cube planned by
   pcol_plan_inside (setp_implies of that cube and them). */
static inline column_word pcol_containing_word(const part_columns *C, int w)
{
    const column_word *col = C->has + (size_t)w * (size_t)cube.num_parts;
    column_word x = C->active[w];
    for (int q = 0; q < C->plan_first[1] && x != 0; q++)
        x &= col[C->plan_part[q]];
    return x;
}

/* present := the parts of `parts' that some active cube holds (the OR of
   the active cubes, within parts).  Overwrites the plan. */
static inline void pcol_parts_present(part_columns *C, set parts, set present)
{
    set_clear(present, cube.num_parts);
    int m = 0;
    for (int k = 0; k < cube.num_parts; k++)
        if (set_is_member(parts, k))
            C->plan_part[m++] = k;
    const int np = cube.num_parts;
    for (int w = 0; w < C->words && m > 0; w++) {
        const column_word act = C->active[w];
        if (act == 0)
            continue;
        const column_word *col = C->has + (size_t)w * (size_t)np;
        for (int q = 0; q < m;) {
            if (col[C->plan_part[q]] & act) {
                set_insert(present, C->plan_part[q]);
                C->plan_part[q] = C->plan_part[--m];
            } else {
                q++;
            }
        }
    }
}

#endif

