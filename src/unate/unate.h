/*
 * unate.h -- the unate recursive operations: cube lists, cofactors, the
 * choice of splitting variable, complement and simplify, tautology and the
 * containment of a cube in a cover.  The declarations are grouped under the
 * file that implements them.
 *
 * A cube_list is a light-weight view of a cofactored cover, an array of set
 * pointers laid out as
 *   slot 0        the list's cofactor cube c (width num_parts, owned by the
 *                 list)
 *   slot 1        a pointer to the array element just past the terminating
 *                 null (the end of the list)
 *   slots 2..m+1  the m member cubes, pointers into covers owned elsewhere;
 *                 they are never modified through the list
 *   slot m+2      null
 * The cover it stands for is { p | c : p a member }.  The array may be
 * longer than m + 3 elements; only the slots up to the null are meaningful.
 * The lists made here are exactly m + 3 elements long (a cofactor's array
 * is sized for every member of the list it came from).
 *
 * The parts of c are those a cofactor has made irrelevant, and the
 * recursions intersect each half's result with its splitting cube, which
 * excludes them: the covers that complement and simplify return for a list
 * with a non-empty c are exact on the points that take no value of c, and
 * only there.  tautology is exact everywhere.  Lists from cube1list,
 * cube2list and cube3list have an empty c.
 *
 * Releasing a list (cubelist_free) releases its slot-0 cube and the array,
 * never the members.  complement, simplify, tautology, taut_special_cases
 * and primes_consensus take ownership of the list they are given and
 * release it; cube_is_covered and the cofactor functions leave their list
 * alone.
 *
 * massive_count fills the global cdata for one list; the recursions read it
 * at their own level before recursing, because every deeper level
 * overwrites it.
 */
#ifndef VELMIN_UNATE_H
#define VELMIN_UNATE_H

#include "../cube/cube.h"
#include "../cube/columns.h"

typedef set *cube_list;

/* Number of fixed slots: cofactor cube, end pointer, terminating null. */
#define CUBELIST_FIXED 3

/* ---- accessors ----------------------------------------------------------- */

/* The cofactor cube of T. */
#define CUBELIST_CUBE(T) ((T)[0])
/* First member slot and the end pointer (one past the null). */
#define CUBELIST_FIRST(T) ((T) + 2)
#define CUBELIST_END(T) ((set *)(T)[1])
/* Number of members. */
#define CUBELIST_COUNT(T) ((int)(CUBELIST_END(T) - (T)) - CUBELIST_FIXED)
/* Visit every member p of T in order: FOREACH_CUBELIST(T, pp, p) { ... }
   with pp a set * cursor and p a set. */
#define FOREACH_CUBELIST(T, pp, p) for ((pp) = CUBELIST_FIRST(T); ((p) = *(pp)) != 0; (pp)++)

/* Put the terminating null after the member slot `last' (one past the last
   member) and record the end pointer in slot 1. */
static inline void cubelist_terminate(cube_list T, set *last)
{
    *last++ = 0;
    T[1] = (set)last;
}

/* The work of one node of a recursion over T (cube.h): a node makes a few
   passes over the words of its members and over the parts. */
static inline int cubelist_work(cube_list T)
{
    return work_units((long long)CUBELIST_COUNT(T) * LOOP(cube.all_parts) + cube.num_parts / 32,
                      WORK_LIST_WORDS);
}

/* ---- cubelist.cpp: lists and cofactors ----------------------------------- */

/* A list of A's sets in slot order (of A's then B's, of A's, B's then C's)
   with a new empty cofactor cube.  The families are only referenced. */
cube_list cube1list(set_family *A);
cube_list cube2list(set_family *A, set_family *B);
cube_list cube3list(set_family *A, set_family *B, set_family *C);

/* Release T's cofactor cube and array; the members are untouched. */
void cubelist_free(cube_list T);

/* r := T's cofactor cube (header included) with every member ORed in: the
   parts that occur in some cofactored cube.  Returns r. */
set cubelist_union(cube_list T, set r);

/* True when some member of T becomes the full cube once cofactored. */
bool cubelist_has_full_row(cube_list T);

/* A new cover (width num_parts, capacity and count m) whose slot i holds
   member i | c; each header holds only the word count.  T is kept. */
set_family *cubeunlist(cube_list T);

/* The cofactor of T by the cube p: a new list whose cofactor cube is
   c | (all_parts \ p) and whose members are T's members that meet p (cdist0
   on the member itself), p itself left out by pointer identity.  T is kept.
   Uses scratch slot 0. */
cube_list cofactor(cube_list T, set p);

/* The part columns of T's members, in T's order, for cofactor_by_columns.
   They stand for the members as they are now: a member that changes must
   be put again (pcol_put_cube). */
part_columns *cubelist_columns(cube_list T);

/* cofactor(T, p), the members found through C = cubelist_columns(T): the
   same list, for many cofactors of one list. */
cube_list cofactor_by_columns(cube_list T, part_columns *C, set p);

/* The cofactor of T by a cube p full in every variable except v: as
   cofactor, but only variable v is tested.  T is kept.  Uses scratch
   slot 1. */
cube_list scofactor(cube_list T, set p, int v);

/* ---- count.cpp: variable statistics, splitting, components --------------- */

/* Fill every field of cdata for T and return cdata.best_var: the variable
   with the most active parts, then the most zeros, then the smallest
   balance, the lowest-numbered one on a full tie. */
int massive_count(cube_list T);

/* Split cdata.best_var (as left by massive_count(T), nothing in between)
   into two halves of its parts that are not in T's cofactor cube: cl gets
   the first floor(free / 2) of them, cr the rest; both are full in every
   other variable.  cl and cr are cubes of width num_parts.  Returns the
   variable. */
int binate_split_select(cube_list T, set cl, set cr);

/* Split T's members into two groups that share no active variable.
   Returns 0 when T is one component (A and B not written); otherwise sets
   *A (the component of the first member) and *B (the rest) to new lists
   with copies of T's cofactor cube and returns B's member count.  T keeps
   its members; their FLAG_COVERED marks record A's members.  T needs at
   least one member. */
int cubelist_partition(cube_list T, cube_list *A, cube_list *B);

/* ---- complement.cpp: complement of a cover ------------------------------- */

/* A new cover of the complement of T's cover.  T is released. */
set_family *complement(cube_list T);

/* complement(T), given up as soon as a partial complement holds more than
   bound cubes (bound > 0), or once the run's limit is reached
   (vel_limit_hit): then null, with everything built released.  T is
   released either way. */
set_family *complement_bounded(cube_list T, long bound);

/* Forget the bound of a complement_bounded that fatal() cut short. */
void complement_forget(void);

/* One cube per variable in which p is not full, in variable order: full in
   every other variable, holding in that variable exactly the parts missing
   from p.  Uses scratch slot 7. */
set_family *single_cube_complement(set p);

/* Combine the results L and R of the two halves cl, cr of a split of T on
   v, raising cubes of one half into the other where T allows it (strategy
   1: checked against T's cofactored cover; strategy 0: against the other
   half).  Releases L and R and returns the merged cover.  Uses scratch
   slots 0, 4 and 5 and FLAG_ACTIVE of the cubes of L and R. */
set_family *merge_complements(cube_list T, set_family *L, set_family *R, set cl, set cr, int v,
                              int strategy);

/* ---- unate_complement.cpp: the complement of a unate cover --------------- */

/* The unate map of T (one column per unate variable), from the cdata left
   by massive_count(T). */
set_family *map_cover_to_unate(cube_list T);

/* Stamp every set of A with its size, then return the containment-minimal
   monotone complement of A.  Consumes A. */
set_family *unate_compl(set_family *A);

/* The complement of a family of monotone terms whose sort keys hold their
   sizes.  Consumes A. */
set_family *unate_complement(set_family *A);

/* The cubes of the rows of a complemented unate map, from the same cdata
   that map_cover_to_unate read. */
set_family *map_unate_to_cover(set_family *A);

/* ---- simplify.cpp: a smaller cover of the same function ------------------ */

/* A new cover of the same function as T's cover, normally with fewer
   cubes.  T is released. */
set_family *simplify(cube_list T);

/* ---- tautology.cpp: tautology and cover containment of a cube ------------ */

/* 1 when T's cover covers every point of the space, else 0.  T is
   released. */
int tautology(cube_list T);

/* The special cases of the tautology recursion: 0 (not a tautology) or 1
   (tautology), with T released; or 2 (undecided), with T, possibly shrunk
   in place, left to the caller and cdata valid for it. */
int taut_special_cases(cube_list T);

/* 1 when the cube p is contained in T's cover (the tautology of
   cofactor(T, p); a member that is p itself is left out), else 0.  T is
   kept. */
int cube_is_covered(cube_list T, set p);

/* tautology(T), trying first to find a point outside every member: faster
   when the answer is mostly 0.  T is released; the answer is the same. */
int tautology_or_point(cube_list T);

#endif
