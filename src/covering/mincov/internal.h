/*
 * internal.h -- what the files of the minimum-cover solver share among
 * themselves and nobody else uses: the Lagrangian cut-off of its exact
 * reruns.
 */
#ifndef VELMIN_COVERING_MINCOV_INTERNAL_H
#define VELMIN_COVERING_MINCOV_INTERNAL_H

#include "../matrix/matrix.h"

/* ---- the rerun's Lagrangian cut-off (prune.cpp) ------------------------ */

/* Between sm_prune_begin (with the root matrix) and sm_prune_end, the
   exact search cuts off every node for which sm_prune_node proves that no
   cover of its matrix costs less than target.  sm_prune_forget drops the
   state without freeing it, on the unwinding path. */
void sm_prune_begin(const sparse_matrix *A);
void sm_prune_end(void);
void sm_prune_forget(void);
int sm_prune_node(const sparse_matrix *A, int target);

#endif
