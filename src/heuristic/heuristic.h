/*
 * heuristic.h -- the heuristic minimizer: the improvement loop and its
 * operators.  This header is the table of contents of src/heuristic/: the
 * declarations are grouped under the file that implements them.
 *
 * Ownership follows one convention: an operator that transforms a cover
 * takes the cover it is given and returns the cover that replaces it; the
 * caller uses only the returned cover from then on.  Don't-care and OFF-set
 * covers passed alongside are only read, apart from working flags in the
 * cube headers (FLAG_ACTIVE of the OFF-set cubes in expand, FLAG_REDUNDANT
 * while irredundant derives its table).
 *
 * Operators talk to each other through the header flags of the cubes:
 *   FLAG_PRIME          set by expand on every cube it makes prime, cleared
 *                       by reduce on the cubes it shrinks; expand passes
 *                       over cubes that carry it;
 *   FLAG_NONESSENTIAL   set by expand on a prime that covered nothing and is
 *                       smaller than its largest possible expansion;
 *   FLAG_REL_ESSENTIAL  set by irredundant on the relatively essential cubes;
 *   FLAG_ACTIVE         scratch state, and the survivors before a cover is
 *                       compacted.
 * essential() reads the last three as left by the expand and irredundant
 * that ran just before it.
 */
#ifndef VELMIN_HEURISTIC_H
#define VELMIN_HEURISTIC_H

#include "../cube/columns.h"
#include "../cube/cube.h"
#include "../run/stats.h"
#include "../unate/unate.h"

struct sparse_matrix;

/* ---- limit_step.cpp: a step the run's limit may cut short ------------- */

/* Runs step(data) and returns 1, or returns 0 when the run's limit cut the
   step short (or was reached before it: the step did not start).  After a
   cut every block the step allocated is released and the run is as it was
   when the step began, but for working flags in the headers of the cubes
   the step read; so the step must free nothing allocated before it, and
   it reports its result through data only when it returns.  Without a
   limit armed, a plain call. */
int limit_step(void (*step)(void *), void *data);

/* ---- loop.cpp: the minimization loop ---------------------------------- */

/* Minimize the ON-set F against the OFF-set R with don't-cares D1.  F is
   consumed; D1 and R are only read (expand rewrites R's FLAG_ACTIVE). */
set_family *velmin(set_family *F, set_family *D1, set_family *R);

/* ---- expand.cpp: expansion of every non-prime cube into a prime --------- */

/* Expand every cube of F without FLAG_PRIME into a prime against R and
   delete the cubes the expansions cover.  F is consumed, the result keeps
   the order that expand chose.  Every result cube carries FLAG_PRIME and
   FLAG_ACTIVE, and FLAG_NONESSENTIAL where it covered nothing and is below
   its largest expansion.  With nonsparse set only binary variables are
   raised.  R's FLAG_ACTIVE flags and active_count are left meaningless. */
set_family *expand(set_family *F, set_family *R, int nonsparse);

/* expand(F, R, nonsparse), or, R null (the OFF-set was too large to
   build), expand_care against F plus D. */
set_family *expand_in(set_family *F, set_family *D, set_family *R, int nonsparse);

struct care_cover;

/* The walk of expand and expand_care over F: every cube without
   FLAG_PRIME and FLAG_COVERED, in expand's order, expanded against R or,
   R null, against the care cover K (expand1_care). */
set_family *expand_walk(set_family *F, set_family *R, care_cover *K, int nonsparse);

/* A new array of CC's words marking the cubes that can be candidates:
   those without FLAG_PRIME and FLAG_COVERED.  The caller frees it. */
column_word *expand_open_candidates(part_columns *CC);
/* Cube i of CC is a candidate no more. */
void expand_close_candidate(column_word *open, int i);
/* c, the cube about to be expanded, gets FLAG_PRIME and, when it is a cube
   of CC, stops being a candidate of its own expansion. */
void expand_take_cube(part_columns *CC, column_word *open, set c);

/* Expand the single cube c into a prime against BB's cubes, left in RAISE;
   the candidates are the cubes of CC that open marks.  UPPER receives the
   largest cube any expansion of c could reach; the parts of FIXED_LOW stay
   low.  Marks FLAG_COVERED on the CC cubes covered on the way, takes them
   out of open and counts them in *num_covered.  FREESET and COVERED_UNION
   are the caller's scratch.  Every BB and CC cube is inactive at the end. */
void expand1_columns(part_columns *BB, part_columns *CC, column_word *open, set RAISE,
                     set FREESET, set UPPER, set COVERED_UNION, set FIXED_LOW, int *num_covered,
                     set c);

/* The steps of the expansion on part columns: BB's and (CC not null) the
   candidates' active cubes.  The gasps share them with expand.
   essen_parts_columns lowers the parts that the active BB cubes at
   distance 1 from RAISE force low, and deactivates those BB cubes; it
   fails with "ON-set and OFF-set are not orthogonal" on a BB cube meeting
   RAISE.  essen_raising_columns raises every free part that no active BB
   cube has.  feasibly_covered_columns is true when RAISE plus q stays off
   every active BB cube; xlower receives the parts that covering q would
   force low. */
void essen_parts_columns(part_columns *BB, part_columns *CC, set RAISE, set FREESET);
void essen_raising_columns(part_columns *BB, set RAISE, set FREESET);
bool feasibly_covered_columns(part_columns *BB, set q, set RAISE, set xlower);

/* ---- expand_care.cpp: expansion without the OFF-set --------------------- */

/* The same expansion as expand with no OFF-set: every raise keeps the cube
   inside C, a cover of ON-set plus DC-set that stays unchanged during the
   call (F's cubes may be among its cubes only as copies). */
set_family *expand_care(set_family *F, set_family *C, int nonsparse);

/* A cover of ON-set plus DC-set made ready for implicant tests: its cube
   list and the list's part columns.  care_open only references C, which
   must outlive the care cover and not change. */
struct care_cover {
    cube_list list;
    part_columns *columns;
    long off_bound; /* the bound on care_off_set, in cubes */
};
void care_open(care_cover *K, set_family *C);
void care_close(care_cover *K);
/* True when the cube q lies inside K's cover. */
bool care_covers(care_cover *K, set q);
/* UPPER := c plus every part outside c and FIXED_LOW whose raise alone
   keeps c inside K's cover. */
void care_upper(care_cover *K, set c, set FIXED_LOW, set UPPER);
/* A new cover of the OFF-set inside UPPER (every cube inside UPPER), or
   null when that set would need more than K's bound. */
set_family *care_off_set(care_cover *K, set UPPER);

/* expand1_columns for c against the OFF-set inside its UPPER, built from
   K; past K's bound, c grows greedily inside UPPER, each raise tested by
   tautology.  The arguments are expand1_columns' and FIXED, scratch for
   the parts held low. */
void expand1_care(care_cover *K, part_columns *CC, column_word *open, set RAISE, set FREESET,
                  set UPPER, set COVERED_UNION, set FIXED_LOW, set FIXED, int *num_covered, set c);

/* ---- irred.cpp: irredundant cover --------------------------------------- */

/* Mark (mark_irredundant) and delete the redundant cubes of F against D.
   Returns F itself, compacted in its order. */
set_family *irredundant(set_family *F, set_family *D);

/* Set FLAG_ACTIVE on the cubes of F to keep, clear it on the others; set
   FLAG_REL_ESSENTIAL exactly on the relatively essential cubes.  F is not
   compacted. */
void mark_irredundant(set_family *F, set_family *D);

/* Split the cubes of F into three new covers of copies, in F's order:
   *E the relatively essential cubes, *Rt the totally redundant, *Rp the
   partially redundant.  *E_pos and *Rp_pos (each may be null when the caller
   does not want it) receive new arrays giving, for each cube of E and of
   Rp, its position in F; the caller releases them with vel_free.  Positions
   are plain ints, so covers of any size can be split. */
void irred_split_cover(set_family *F, set_family *D, set_family **E, set_family **Rt,
                       set_family **Rp, int **E_pos, int **Rp_pos);

/* The covering table of the partially redundant cubes: column j stands for
   the cube of F at position j (Rp_pos as returned with Rp); every row lists
   the columns of which one must stay for some region to remain covered.
   A new matrix, owned by the caller. */
sparse_matrix *irred_derive_table(set_family *D, set_family *E, set_family *Rp,
                                  const int *Rp_pos);

/* ---- essential.cpp: essential primes ------------------------------------ */

/* Move the essential primes of F into a new cover E (returned); *F is
   replaced by F without them, *D by a new cover holding D and then E (the
   old D is released). */
set_family *essential(set_family **F, set_family **D);

/* True when c is not covered by D and the consensus terms of c with every
   other cube of F and D. */
bool essen_cube(set_family *F, set_family *D, set c);

/* New cover of the consensus terms of c with the cubes of T (c itself, if a
   cube of T, skipped). */
set_family *cb_consensus(set_family *T, set c);

/* Append to R the terms for a cube p that meets c; returns R. */
set_family *cb_consensus_dist0(set_family *R, set p, set c);

/* ---- reduce.cpp: maximal reduction of every cube ------------------------ */

/* Reduce every cube of F against the others (as already reduced) and D;
   cubes reduced to nothing are deleted.  F is consumed. */
set_family *reduce(set_family *F, set_family *D);

/* New cube: p reduced against the members of FD other than p. */
set reduce_cube(cube_list FD, set p);

/* New cube: the smallest cube containing the complement of the cube list T
   within its subspace.  T is consumed. */
set sccc(cube_list T);

/* 1 when *result was found (T released), 2 when T must be split (T kept). */
int sccc_special_cases(cube_list T, set *result);

/* left := (left & cl) | (right & cr); releases right, cl and cr. */
set sccc_merge(set left, set right, set cl, set cr);

/* When p is non-full in exactly one variable v, intersect result with the
   cube that holds every part outside v and, in v, the parts p lacks. */
set sccc_cube(set result, set p);

/* ---- last_gasp.cpp: last gasp, and the reduction both gasps start from -- */

/* The move the loop makes once it stops gaining (see last_gasp.cpp): F is
   consumed and replaced by the returned cover, irredundant against D; R
   may be null (the OFF-set was not built).  cost receives the cost of
   the cover after each phase, whose time goes to its timing slot. */
set_family *last_gasp(set_family *F, set_family *D, set_family *R, cost_record *cost);
/* New cover: cube i is cube i of F reduced against the other cubes of F
   and D, unreduced; a cube that does not shrink is copied with FLAG_PRIME,
   the others lose it. */
set_family *reduce_gasp(set_family *F, set_family *D);
void expand1_gasp(set_family *G, set_family *D, set_family *R, set_family *F, int i,
                  set_family **G1);
set_family *expand_gasp(set_family *G, set_family *D, set_family *R, set_family *F);
set_family *irred_gasp(set_family *F, set_family *D, set_family *G1);

/* ---- super_gasp.cpp: super gasp and Petrick's method -------------------- */

/* last_gasp's exact form: the same ownership, with every prime containing
   a reduced cube offered to irredundant. */
set_family *super_gasp(set_family *F, set_family *D, set_family *R, cost_record *cost);
set_family *all_primes(set_family *G, set_family *R);
set_family *find_all_primes(set_family *BB, set RAISE, set FREESET);
/* Petrick's method: a new family of every minimal set of columns that
   meets every row of T (none when T has no rows). */
set_family *exact_minimum_cover(set_family *T);

/* ---- sparse.cpp: sparse post-pass --------------------------------------- */

/* Lower the multiple-valued parts a cover does not need and raise its
   binary parts again.  F is consumed and replaced by the returned cover,
   which has the same function modulo D and no more cubes or literals; D is
   only read, R's FLAG_ACTIVE flags are left meaningless by expand. */
set_family *make_sparse(set_family *F, set_family *D, set_family *R);
/* Remove the unneeded parts of multiple-valued variables, clear FLAG_PRIME
   on the cubes it changes, delete cubes left without some variable, and
   return F compacted. */
set_family *mv_reduce(set_family *F, set_family *D);

#endif
