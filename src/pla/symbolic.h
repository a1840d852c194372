/*
 * symbolic.h -- symbolic variable mapping, and the unravelling of a PLA
 * record's covers into one value per multiple-valued input.
 */
#ifndef VELMIN_SYMBOLIC_H
#define VELMIN_SYMBOLIC_H

#include "../cube/cube.h"
#include "pla.h"

/* ---- symbolic.cpp: .symbolic and .symbolic-output -------------------- */

/* Replace the member variables of every .symbolic declaration by one new
   one-hot multiple-valued variable per declaration; rewrites the covers,
   the labels, the phase and the geometry. */
void map_symbolic(PLA *P);
/* form_bitvector on every cube of T. */
void map_symbolic_cover(set_family *T, symbolic_member *list, int base);
/* Set in p the parts base + k for every value k its member variables allow
   (the first member gives the most significant digit). */
void form_bitvector(set p, int base, int value, symbolic_member *list);

/* Replace the member outputs of every .symbolic-output declaration by
   2^m new one-hot outputs in front of the old ones; the OFF-set is left
   empty for the caller to recompute. */
void map_output_symbolic(PLA *P);
/* Append to *newF the ON-set cubes restricted to the input regions (within
   A, when A is given) where the member outputs take each combination,
   each with its new output base + combination. */
void find_inputs(set_family *A, PLA *P, symbolic_member *list, int base, int value,
                 set_family **newF);
/* New cover of the cubes of T that have part i, each with every output
   part set and FLAG_PRIME cleared. */
set_family *cof_output(set_family *T, int i);
/* Rebuild the label array for the geometry after a mapping: labels of the
   columns kept by compress, then the names of the declarations of list
   (or "X%d" by value), then the kept output labels. */
void symbolic_hack_labels(PLA *P, symbolic_decl *list, set compress, int new_size, int old_size,
                          int size_added);

/* ---- unravel_pla.cpp: the record's covers, one value per variable --- */

/* Replace the covers selected by the TYPE_* bits of selection (every cover
   of the on_set chain, dc_set, off_set) by their unravel_srmv. */
void unravel_srmv_PLA(PLA *P, int selection);

#endif
