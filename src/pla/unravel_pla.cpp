/*
 * unravel_pla.cpp -- the covers of a PLA record with one value per
 * multiple-valued input, as the writer prints them.
 */
#include "symbolic.h"

void unravel_srmv_PLA(PLA *P, int selection)
{
    if (selection & TYPE_F) {
        set_family **link = &P->on_set;
        while (*link != 0) {
            set_family *next = (*link)->next_family;
            set_family *N = unravel_srmv(*link);
            N->next_family = next;
            *link = N;
            link = &N->next_family;
        }
    }
    if ((selection & TYPE_D) && P->dc_set != 0)
        P->dc_set = unravel_srmv(P->dc_set);
    if ((selection & TYPE_R) && P->off_set != 0)
        P->off_set = unravel_srmv(P->off_set);
}
