/*
 * count.cpp -- variable statistics of a cube list, the choice of the two
 * halves of a splitting variable, and the split of a list into independent
 * components.
 *
 * massive_count is the one pass over a list that the recursions make before
 * deciding anything: per part, how many cofactored members lack it.  From
 * those counts follow which variables are active (some member restricts
 * them), which are unate (every member that restricts them excludes the same
 * single part) and which variable to split on.  The choice favours the
 * variable with the most active parts (a binate one), then the most zeros
 * (the fewest members left unconstrained by the split), then the most even
 * spread of zeros, so that both halves shrink.
 *
 * cubelist_partition grows one component from the first member by
 * absorbing every member that shares an active variable with it; when some
 * members remain, the cover is a sum of two functions over disjoint
 * variables, which the tautology test treats separately.
 */
#include "unate.h"

int massive_count(cube_list T)
{
    int *zeros = cdata.zeros_per_part;
    set c = T[0], a = cube.all_parts;
    set *pp, q;
    int i, v, w;

    for (i = 0; i < cube.num_parts; i++)
        zeros[i] = 0;

    /* Only the set bits of each zero word are visited. */
    FOREACH_CUBELIST(T, pp, q)
    {
        for (w = LOOP(q); w > 0; w--) {
            word_t z = a[w] & ~c[w] & ~q[w];
            while (z != 0) {
                zeros[32 * (w - 1) + lowest_bit(z)]++;
                z &= z - 1;
            }
        }
    }

    int best = -1, most_active = 0, most_zeros = 0, most_balanced = 32000;
    cdata.active_var_count = 0;
    cdata.unate_var_count = 0;
    for (v = 0; v < cube.num_vars; v++) {
        int active, balance, var_zeros;
        if (v < cube.num_binary_vars) {
            int z0 = zeros[2 * v], z1 = zeros[2 * v + 1];
            var_zeros = z0 + z1;
            active = (z0 > 0) + (z1 > 0);
            balance = z0 > z1 ? z0 : z1;
        } else {
            var_zeros = 0;
            active = 0;
            for (i = cube.part_first[v]; i <= cube.part_last[v]; i++) {
                var_zeros += zeros[i];
                active += zeros[i] > 0;
            }
            balance = active;
        }
        cdata.zeros_per_var[v] = var_zeros;

        if (active > most_active) {
            best = v;
            most_active = active;
            most_zeros = var_zeros;
            most_balanced = balance;
        } else if (active == most_active) {
            if (var_zeros > most_zeros) {
                best = v;
                most_zeros = var_zeros;
                most_balanced = balance;
            } else if (var_zeros == most_zeros && balance < most_balanced) {
                best = v;
                most_balanced = balance;
            }
        }

        cdata.active_parts_per_var[v] = active;
        cdata.var_unate[v] = active == 1;
        cdata.active_var_count += active > 0;
        cdata.unate_var_count += active == 1;
    }
    cdata.best_var = best;
    return best;
}

int binate_split_select(cube_list T, set cl, set cr)
{
    int v = cdata.best_var;
    set c = T[0];
    int i, free_parts = 0;

    set_diff(cl, cube.all_parts, cube.var_part_mask[v]);
    set_diff(cr, cube.all_parts, cube.var_part_mask[v]);

    for (i = cube.part_first[v]; i <= cube.part_last[v]; i++)
        free_parts += !set_is_member(c, i);

    /* The first half of the free parts goes left, the rest right; with a
       single free part the left cube gets none.  Parts already in c stay
       out of both. */
    int left = free_parts / 2;
    for (i = cube.part_first[v]; i <= cube.part_last[v]; i++) {
        if (set_is_member(c, i))
            continue;
        if (left > 0) {
            set_insert(cl, i);
            left--;
        } else {
            set_insert(cr, i);
        }
    }
    return v;
}

/* A new list with room for n members and a copy of T's cofactor cube. */
static cube_list cubelist_new_like(cube_list T, int n)
{
    cube_list R = VEL_ALLOC(set, (size_t)n + CUBELIST_FIXED);
    R[0] = set_save(T[0]);
    return R;
}

int cubelist_partition(cube_list T, cube_list *A, cube_list *B)
{
    int m = CUBELIST_COUNT(T);
    set c = T[0];
    set *pp, f;

    FOREACH_CUBELIST(T, pp, f)
    {
        RESET(f, FLAG_COVERED);
    }

    /* The seed is the intersection of the absorbed members, so it is not
       full in every variable in which some absorbed member is not. */
    set first = *CUBELIST_FIRST(T);
    set seed = set_save(first);
    SET(first, FLAG_COVERED);
    int size = 1;
    bool changed = true;
    while (changed && size < m) {
        changed = false;
        FOREACH_CUBELIST(T, pp, f)
        {
            if (!TESTP(f, FLAG_COVERED) && ccommon(f, seed, c)) {
                set_and(seed, seed, f);
                SET(f, FLAG_COVERED);
                size++;
                changed = true;
            }
        }
    }
    set_free(seed);

    if (size == m)
        return 0;

    cube_list L = cubelist_new_like(T, m), R = cubelist_new_like(T, m);
    set *last_l = CUBELIST_FIRST(L), *last_r = CUBELIST_FIRST(R);
    FOREACH_CUBELIST(T, pp, f)
    {
        if (TESTP(f, FLAG_COVERED))
            *last_l++ = f;
        else
            *last_r++ = f;
    }
    cubelist_terminate(L, last_l);
    cubelist_terminate(R, last_r);
    *A = L;
    *B = R;
    return m - size;
}
