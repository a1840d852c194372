/*
 * simplify.cpp -- a smaller cover of the same function, by the recursion of
 * the complement.
 *
 * The levels read as in complement.cpp: terminal cases, parts covered by no
 * cube (cofactored away and the result restricted to the covered parts
 * again), then massive_count.  A unate cover is simplified by single-cube
 * containment alone, which for a unate cover leaves no cube covered by the
 * others; a binate cover is split, both halves simplified, and the halves
 * merged as complements are (strategy 0: a cube is raised into the other
 * half where some cube of that half already covers it there).  A merge that
 * comes out larger than the list it started from is dropped for the list
 * itself.
 */
#include "unate.h"

/* A cover holding one copy of p. */
static set_family *single_cube_cover(set p)
{
    set_family *F = sf_new(1, cube.num_parts);
    return sf_addset(F, p);
}

/* Simplify a binate list: split on the variable massive_count chose,
   simplify both halves, merge.  T is kept. */
static set_family *simplify_split(cube_list T)
{
    int m = CUBELIST_COUNT(T);
    set cl = set_new(cube.num_parts), cr = set_new(cube.num_parts);
    int v = binate_split_select(T, cl, cr);

    set_family *L = simplify(scofactor(T, cl, v));
    set_family *R = simplify(scofactor(T, cr, v));
    set_family *S = merge_complements(T, L, R, cl, cr, v, 0);
    if (S->count > m) {
        sf_free(S);
        S = cubeunlist(T);
    }

    set_free(cl);
    set_free(cr);
    return S;
}

set_family *simplify(cube_list T)
{
    vel_check_interrupt_work(cubelist_work(T));
    int m = CUBELIST_COUNT(T);
    set c = T[0];
    set_family *result;

    if (m == 0) {
        result = sf_new(0, cube.num_parts);
    } else if (m == 1) {
        set_or(c, c, *CUBELIST_FIRST(T));
        result = single_cube_cover(c);
    } else if (cubelist_has_full_row(T)) {
        result = single_cube_cover(cube.all_parts);
    } else {
        set u = cubelist_union(T, set_new(cube.num_parts));
        if (!setp_equal(u, cube.all_parts)) {
            /* Parts no cube has are added to every cube for the recursion
               and taken out of its result again. */
            int w;
            for (w = LOOP(c); w > 0; w--)
                c[w] |= cube.all_parts[w] & ~u[w];
            set_family *S = simplify(T);
            set p, last;
            FOREACH_SET(S, p, last)
            {
                set_and(p, p, u);
            }
            set_free(u);
            return S;
        }
        set_free(u);

        massive_count(T);
        if (cdata.active_var_count == 1)
            result = single_cube_cover(cube.all_parts);
        else if (cdata.active_var_count == cdata.unate_var_count)
            result = sf_contain(cubeunlist(T));
        else
            result = simplify_split(T);
    }
    cubelist_free(T);
    return result;
}
