/*
 * record.cpp -- the lifetime of a PLA record.
 *
 * A record owns its covers (the whole result chain that starts at on_set),
 * its label strings, its phase and pair, its symbolic declarations and the
 * cube lines as written, when kept.
 * Covers come from the set-family pool; everything else from the host
 * allocator.  A name that the symbolic mapping moved into the label array
 * belongs to that array only: the mapping clears it in its list node, so
 * releasing the node does not release it again.
 */
#include "pla.h"

PLA *new_PLA(void)
{
    return VEL_ALLOC(PLA, 1);
}

static void free_labels(PLA *P)
{
    if (P->label == 0)
        return;
    for (int i = 0; i < cube.num_parts; i++)
        vel_free(P->label[i]);
    VEL_FREE(P->label);
}

void PLA_sets(PLA *P)
{
    if (P->on_set != 0)
        return;
    P->on_set = sf_new(10, cube.num_parts);
    P->dc_set = sf_new(10, cube.num_parts);
    P->off_set = sf_new(10, cube.num_parts);
}

void PLA_labels(PLA *P)
{
    free_labels(P);
    P->label = VEL_ALLOC(char *, cube.num_parts > 0 ? cube.num_parts : 1);
}

void free_symbolic_list(symbolic_decl *list)
{
    while (list != 0) {
        symbolic_decl *next = list->next;
        for (symbolic_member *m = list->members; m != 0;) {
            symbolic_member *after = m->next;
            vel_free(m);
            m = after;
        }
        for (symbolic_name *n = list->names; n != 0;) {
            symbolic_name *after = n->next;
            vel_free(n->name);
            vel_free(n);
            n = after;
        }
        vel_free(list);
        list = next;
    }
}

void free_PLA(PLA *P)
{
    if (P == 0)
        return;
    for (set_family *F = P->on_set; F != 0;) {
        set_family *next = F->next_family;
        sf_free(F);
        F = next;
    }
    if (P->off_set != 0)
        sf_free(P->off_set);
    if (P->dc_set != 0)
        sf_free(P->dc_set);
    if (P->phase != 0)
        set_free(P->phase);
    if (P->pair != 0) {
        vel_free(P->pair->first_var);
        vel_free(P->pair->second_var);
        vel_free(P->pair);
    }
    free_labels(P);
    vel_free(P->file_name);
    free_symbolic_list(P->symbolic);
    free_symbolic_list(P->symbolic_output);
    pla_lines_free(P->lines);
    vel_free(P);
}
