/*
 * sort.cpp -- orders of covers that steer the heuristics.
 *
 * lex_sort puts a cover in plain word order.  mini_sort keys every cube by
 * how common its parts are in the cover (the sum, over its parts, of the
 * number of cubes holding each part), so that expand and reduce can visit
 * the cubes from the most isolated or from the most shared.  sort_reduce
 * orders for reduction: cubes close to the largest cube first, and within
 * one distance the larger cubes first.  random_order replaces the last two
 * by a fixed permutation that needs no random source, so every run of a
 * given input takes the same path.
 *
 * Keys live in the 16-bit sort_key field of each header and are compared
 * by descend or ascend; all but random_order consume their input and return
 * a new family.
 */
#include "cube.h"

/* F's sets in lex_order (larger words first).  F is consumed. */
set_family *lex_sort(set_family *F)
{
    set_family *R = sf_unlist(sf_sort(F, lex_order), F->count, F->sf_size);
    sf_free(F);
    return R;
}

/* Sorts F's sets, already keyed, with cmp into a new family; F is
   consumed. */
static set_family *sort_by_key(set_family *F, set_order cmp)
{
    set *list = sf_list(F);
    set_sort(list, (size_t)F->count, cmp);
    set_family *R = sf_unlist(list, F->count, F->sf_size);
    sf_free(F);
    return R;
}

/* F's sets ordered by cmp (descend or ascend) on the sum of the column
   counts of their parts, truncated to 16 bits.  F is consumed. */
set_family *mini_sort(set_family *F, set_order cmp)
{
    int *count = sf_count(F);
    int width = cube.num_parts < F->sf_size ? cube.num_parts : F->sf_size;
    set p, last;
    FOREACH_SET(F, p, last) {
        unsigned key = 0;
        for (int i = LOOP(p); i > 0; i--) {
            int base = 32 * (i - 1);
            for (word_t w = p[i]; w != 0; w &= w - 1) {
                int part = base + lowest_bit(w);
                if (part < width)
                    key += (unsigned)count[part];
            }
        }
        PUT_SORT_KEY(p, key & 0xffffu);
    }
    vel_free(count);
    return sort_by_key(F, cmp);
}

/* F's sets ordered for reduction: key (num_vars - distance to the largest
   set) * 128 + min(size, 127), larger keys first.  The largest set is the
   first of maximum size in slot order.  An empty F is returned itself;
   otherwise F is consumed. */
set_family *sort_reduce(set_family *F)
{
    if (F->count == 0)
        return F;
    set p, last, largest = 0;
    int best = -1;
    FOREACH_SET(F, p, last) {
        int size = set_ord(p);
        if (size > best) {
            best = size;
            largest = p;
        }
    }
    FOREACH_SET(F, p, last) {
        int size = set_ord(p);
        unsigned key = (unsigned)((cube.num_vars - cdist(largest, p)) * 128 + (size < 127 ? size : 127));
        PUT_SORT_KEY(p, key & 0xffffu);
    }
    return sort_by_key(F, descend);
}

/* Permutes F's sets in place: for j from count - 1 down to 1, slots j and
   997 mod j are exchanged, headers included.  Returns F. */
set_family *random_order(set_family *F)
{
    const int wps = F->words_per_set;
    for (int j = F->count - 1; j > 0; j--) {
        set a = GETSET(F, j), b = GETSET(F, 997 % j);
        for (int w = 0; w < wps; w++) {
            word_t t = a[w];
            a[w] = b[w];
            b[w] = t;
        }
    }
    return F;
}
