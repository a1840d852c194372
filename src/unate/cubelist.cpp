/*
 * cubelist.cpp -- cube lists and cofactors.
 *
 * Every unate recursion cofactors its cover at each level.  Copying the
 * cubes each time would cost a cover's worth of words per level, so a
 * cofactored cover is kept as a cube list: pointers to the cubes of the
 * original cover plus one cofactor cube c that stands for the parts every
 * member gains.  A cofactor by a cube p then only adds the parts outside p
 * to c and keeps the members that meet p; no member is ever copied or
 * written.
 *
 * Where one list is cofactored by many cubes in turn (irredundant, reduce,
 * the verification), cofactor_by_columns finds the members meeting each
 * cube through the list's part columns (columns.h), 64 at a time.
 *
 * The splitting cofactor scofactor is the hot one: its cube is full in
 * every variable but the splitting variable, so only that variable's words
 * are tested.
 */
#include "unate.h"

/* A new list array with room for n members, its cofactor cube empty. */
static cube_list cubelist_alloc(int n)
{
    cube_list T = VEL_ALLOC(set, (size_t)n + CUBELIST_FIXED);
    T[0] = set_new(cube.num_parts);
    return T;
}

/* Append A's sets from member slot *last onwards; returns the next slot. */
static set *cubelist_add_family(set *last, set_family *A)
{
    set p, end;
    FOREACH_SET(A, p, end)
    {
        *last++ = p;
    }
    return last;
}

cube_list cube1list(set_family *A)
{
    cube_list T = cubelist_alloc(A->count);
    cubelist_terminate(T, cubelist_add_family(CUBELIST_FIRST(T), A));
    return T;
}

cube_list cube2list(set_family *A, set_family *B)
{
    cube_list T = cubelist_alloc(A->count + B->count);
    set *last = cubelist_add_family(CUBELIST_FIRST(T), A);
    cubelist_terminate(T, cubelist_add_family(last, B));
    return T;
}

cube_list cube3list(set_family *A, set_family *B, set_family *C)
{
    cube_list T = cubelist_alloc(A->count + B->count + C->count);
    set *last = cubelist_add_family(CUBELIST_FIRST(T), A);
    last = cubelist_add_family(last, B);
    cubelist_terminate(T, cubelist_add_family(last, C));
    return T;
}

void cubelist_free(cube_list T)
{
    set_free(T[0]);
    vel_free(T);
}

set cubelist_union(cube_list T, set r)
{
    set *pp, p;
    set_copy(r, T[0]);
    FOREACH_CUBELIST(T, pp, p)
    {
        set_or(r, r, p);
    }
    return r;
}

bool cubelist_has_full_row(cube_list T)
{
    set *pp, p;
    set c = T[0];
    FOREACH_CUBELIST(T, pp, p)
    {
        if (full_row(p, c))
            return true;
    }
    return false;
}

set_family *cubeunlist(cube_list T)
{
    int m = CUBELIST_COUNT(T);
    set_family *F = sf_new(m, cube.num_parts);
    set *pp, p;
    set c = T[0];
    /* The slots are zero-filled, so set_or leaves a header holding only the
       word count. */
    FOREACH_CUBELIST(T, pp, p)
    {
        set_or(GETSET(F, F->count), p, c);
        F->count++;
    }
    return F;
}

cube_list cofactor(cube_list T, set p)
{
    cube_list R = cubelist_alloc(CUBELIST_COUNT(T));
    set *last = CUBELIST_FIRST(R);
    set *pp, q;

    set_diff(cube.scratch[0], cube.all_parts, p);
    set_or(R[0], T[0], cube.scratch[0]);

    /* Members are tested as they are, not cofactored by c; p itself is
       left out by identity, so that a cube can be tested against the rest
       of its own cover. */
    FOREACH_CUBELIST(T, pp, q)
    {
        if (q != p && cdist0(q, p))
            *last++ = q;
    }
    cubelist_terminate(R, last);
    return R;
}

part_columns *cubelist_columns(cube_list T)
{
    return pcol_new_members(CUBELIST_FIRST(T), (int)CUBELIST_COUNT(T));
}

cube_list cofactor_by_columns(cube_list T, part_columns *C, set p)
{
    cube_list R = cubelist_alloc(C->count);
    set *last = CUBELIST_FIRST(R);
    set *members = CUBELIST_FIRST(T);

    set_diff(cube.scratch[0], cube.all_parts, p);
    set_or(R[0], T[0], cube.scratch[0]);

    pcol_plan(C, p);
    /* Every word of the columns is read once per part planned. */
    vel_check_interrupt_work(
        work_units((long long)C->words * (C->plan_first[C->plan_vars] + 1), WORK_COLUMN_WORDS));
    for (int w = 0; w < C->words; w++) {
        for (column_word m = pcol_meeting_word(C, w); m != 0; m &= m - 1) {
            set q = members[COLUMN_BITS * w + column_lowest(m)];
            if (q != p)
                *last++ = q;
        }
    }
    cubelist_terminate(R, last);
    return R;
}

cube_list scofactor(cube_list T, set p, int v)
{
    cube_list R = cubelist_alloc(CUBELIST_COUNT(T));
    set *last = CUBELIST_FIRST(R);
    set *pp, q;
    set c = T[0], r = R[0], a = cube.all_parts, vp = cube.scratch[1];
    int w, first = cube.word_first[v], last_word = cube.word_last[v];

    PUTLOOP(r, LOOP(c));
    for (w = LOOP(c); w > 0; w--)
        r[w] = c[w] | (a[w] & ~p[w]);

    set_and(vp, cube.var_part_mask[v], p);
    FOREACH_CUBELIST(T, pp, q)
    {
        if (q == p)
            continue;
        for (w = first; w <= last_word; w++) {
            if (q[w] & vp[w]) {
                *last++ = q;
                break;
            }
        }
    }
    cubelist_terminate(R, last);
    return R;
}
