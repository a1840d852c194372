/*
 * merge.cpp -- merging cubes that differ only inside a mask.
 *
 * Sorting by d1_order, which reads every cube as if the mask's parts were
 * present, brings the cubes that agree outside the mask next to each other;
 * one walk over the sorted pointers then ORs every such run into its first
 * cube.  With the mask of one variable this merges cubes that differ only
 * in that variable into one cube carrying the union of their values.
 */
#include "cube.h"

/* F with every run of cubes that are equal outside `mask` replaced by their
   union (the first cube of the run, keeping its header, receives it).  Uses
   scratch slot 0 for the mask while it runs.  F is consumed. */
set_family *dist_merge(set_family *F, set mask)
{
    set_copy(cube.scratch[0], mask);
    set *list = sf_sort(F, d1_order);
    size_t kept = 0;
    for (size_t i = 0; list[i] != 0;) {
        set representative = list[i++];
        while (list[i] != 0 && d1_order(&representative, &list[i]) == 0)
            set_or(representative, representative, list[i++]);
        list[kept++] = representative;
    }
    list[kept] = 0;
    set_family *R = sf_unlist(list, (int)kept, F->sf_size);
    sf_free(F);
    return R;
}

/* dist_merge with the parts of variable v as the mask. */
set_family *d1merge(set_family *F, int v)
{
    return dist_merge(F, cube.var_part_mask[v]);
}
