/*
 * cube.h -- the cube calculus: sets, set families, the cube geometry, cube
 * primitives, containment, sorting and unravelling.  Every other directory
 * includes this.
 *
 * A set is a vector of 32-bit words.  Word 0 is the header:
 *   bits  0-9   number of data words (1 to 1023)
 *   bits 10-15  status flags (FLAG_*)
 *   bits 16-31  sort_key, a 16-bit stamp written by the sorting operations
 * Part i is bit (i & 31) of data word (i >> 5) + 1.  Data bits above the
 * last part are always zero in a well-formed set.
 *
 * Word loops run over data words word_count(a) .. 1 of the first source
 * operand a; the other operands must be at least as long.  The two- and
 * three-operand operations rewrite only the word count of the destination's
 * header, so a destination keeps its own flags and stamp.
 */
#ifndef VELMIN_CUBE_H
#define VELMIN_CUBE_H

#include <cstddef>
#include <cstdint>

#include "../host/host.h"

typedef uint32_t word_t;
typedef word_t *set;

/* ---- header word ------------------------------------------------------ */

#define SET_WORDS_MASK 0x3ffu
#define FLAG_REL_ESSENTIAL 0x0400u
#define FLAG_COVERED 0x0800u
#define FLAG_REDUNDANT 0x1000u
#define FLAG_ACTIVE 0x2000u
#define FLAG_NONESSENTIAL 0x4000u
#define FLAG_PRIME 0x8000u
#define FLAG_MASK 0xfc00u

/* The largest number of parts a set header can describe (1023 words). */
#define SET_MAX_PARTS 32736

#define LOOP(s) ((int)((s)[0] & SET_WORDS_MASK))
#define PUTLOOP(s, n) ((s)[0] = ((s)[0] & ~SET_WORDS_MASK) | (word_t)(n))
#define TESTP(s, f) (((s)[0] & (f)) != 0)
#define SET(s, f) ((s)[0] |= (f))
#define RESET(s, f) ((s)[0] &= ~(word_t)(f))
#define SORT_KEY(s) ((s)[0] >> 16)
#define PUT_SORT_KEY(s, k) ((s)[0] = ((s)[0] & 0xffffu) | ((word_t)(k) << 16))

/* ---- the run's work --------------------------------------------------- */

/* The loops of the core count their work for vel_check_interrupt_work (the
   interrupt poll, and the run's work limit), in units that take about the
   same time whatever the loop: here a unit is about a quarter of a
   microsecond.  A loop step counts the amount it handles divided by what
   one unit handles, rounded up:
     WORK_LIST_WORDS    member words of a node of a unate recursion (its
                        passes over the list and over the parts);
     WORK_PAIR_WORDS    words of two sets compared, as in containment or
                        the distance of two primes;
     WORK_COLUMN_WORDS  words of part columns read, each settling 64 cubes;
     WORK_ELEMENTS      elements of a sparse matrix visited. */
#define WORK_LIST_WORDS 8
#define WORK_PAIR_WORDS 64
#define WORK_COLUMN_WORDS 128
#define WORK_ELEMENTS 64
static inline int work_units(long long amount, int per_unit)
{
    long long units = amount / per_unit + 1;
    return units < 0x40000000 ? (int)units : 0x40000000;
}

/* Data words needed for n parts, and the allocation size with the header. */
#define SET_DATA_WORDS(n) ((n) <= 32 ? 1 : ((((n)-1) >> 5) + 1))
#define SET_SIZE(n) (SET_DATA_WORDS(n) + 1)
#define WHICH_WORD(i) (((i) >> 5) + 1)
#define WHICH_BIT(i) ((i)&31)

#define set_insert(s, i) ((s)[WHICH_WORD(i)] |= (word_t)1 << WHICH_BIT(i))
#define set_remove(s, i) ((s)[WHICH_WORD(i)] &= ~((word_t)1 << WHICH_BIT(i)))
#define set_is_member(s, i) (((s)[WHICH_WORD(i)] & ((word_t)1 << WHICH_BIT(i))) != 0)

/* Mask of the valid bits of the last data word of a full set of n parts. */
#define SET_LAST_MASK(n) (0xffffffffu >> ((-(n)) & 31))

/* ---- bit sets (set.cpp) ---------------------------------------------- */

extern const int bit_count[256];

static inline int count_ones(word_t w)
{
    return bit_count[w & 0xff] + bit_count[(w >> 8) & 0xff] + bit_count[(w >> 16) & 0xff] +
           bit_count[w >> 24];
}

/* Position of the least significant one bit of w, which is not 0 (as
   bit_index, for the loops that visit the bits of a word). */
static inline int lowest_bit(word_t w)
{
#if defined(__GNUC__)
    return __builtin_ctz(w);
#else
    int k = 0;
    while ((w & 1u) == 0) {
        w >>= 1;
        k++;
    }
    return k;
#endif
}

/* Position of the most significant one bit of w, which is not 0. */
static inline int highest_bit(word_t w)
{
#if defined(__GNUC__)
    return 31 - __builtin_clz(w);
#else
    int k = 31;
    while ((w & 0x80000000u) == 0) {
        w <<= 1;
        k--;
    }
    return k;
#endif
}

/* Stops the run through fatal when n parts exceed SET_MAX_PARTS. */
void set_check_parts(long long n);

set set_new(int n);
set set_save(set s);
void set_free(set s);

set set_clear(set r, int n);
set set_fill(set r, int n);
set set_copy(set r, set a);
set set_and(set r, set a, set b);
set set_or(set r, set a, set b);
set set_diff(set r, set a, set b);
set set_xor(set r, set a, set b);
set set_merge(set r, set a, set b, set mask);
bool set_andp(set r, set a, set b);
bool setp_empty(set a);
bool setp_equal(set a, set b);
bool setp_disjoint(set a, set b);
bool setp_implies(set a, set b);
int set_ord(set a);
int set_dist(set a, set b);
int bit_index(word_t w);
void set_adjcnt(set a, int *count, int weight);

/* ---- set families (family.cpp) --------------------------------------- */

struct set_family {
    int words_per_set;
    int sf_size;
    int capacity;
    int count;
    int active_count;
    word_t *data;
    set_family *free_next;
    set_family *next_family;
};

#define GETSET(F, i) ((F)->data + (size_t)(i) * (size_t)(F)->words_per_set)
/* Visit every set p of F in slot order: FOREACH_SET(F, p, last) { ... } */
#define FOREACH_SET(F, p, last)                                                       \
    for ((p) = (F)->data, (last) = (p) + (size_t)(F)->count * (size_t)(F)->words_per_set; \
         (p) < (last); (p) += (F)->words_per_set)

set_family *sf_new(int capacity, int sf_size);
set_family *sf_save(set_family *A);
void sf_free(set_family *A);
void sf_cleanup(void);
set_family *sf_addset(set_family *A, set s);
void sf_delset(set_family *A, int i);
set_family *sf_join(set_family *A, set_family *B);
set_family *sf_append(set_family *A, set_family *B);
set_family *sf_active(set_family *A);
set_family *sf_inactive(set_family *A);
int *sf_count(set_family *A);
int *sf_count_restricted(set_family *A, set r);
set_family *sf_addcol(set_family *A, int first, int n);
set_family *sf_delcol(set_family *A, int first, int n);
set_family *sf_compress(set_family *A, set c);
set_family *sf_permute(set_family *A, int *perm, int k);

/* Forget the free list without touching its records (their storage was
   released wholesale by vel_alloc_release_all). */
void sf_forget(void);

/* ---- cube geometry (geometry.cpp) ------------------------------------ */

struct cube_struct {
    int num_parts;
    int num_vars;
    int num_binary_vars;
    int *part_first;
    int *part_last;
    int *part_count;
    int *word_first;
    int *word_last;
    set binary_part_mask;
    set mv_part_mask;
    set *var_part_mask;
    set *scratch;
    set all_parts;
    set no_parts;
    word_t input_tail_mask;
    int input_tail_word;
    int *var_sparse;
    int num_multi_vars;
    int output_var;
};

struct cdata_struct {
    int *zeros_per_part;
    int *zeros_per_var;
    int *active_parts_per_var;
    int *var_unate;
    int active_var_count;
    int unate_var_count;
    int best_var;
};

extern cube_struct cube;
extern cdata_struct cdata;

#define CUBE_SCRATCH_COUNT 10

void cube_setup(void);
void setdown_cube(void);
/* The number of parts of variable v that p holds, a word at a time. */
int var_parts_in(set p, int v);
/* The variable that holds part i (0 <= i < num_parts): directly for a
   binary variable, by bisection of part_first for the others. */
int part_variable(int i);
/* Zero the geometry and statistics records without releasing anything
   (their storage was released wholesale by vel_alloc_release_all). */
void cube_forget(void);

/* ---- distance, consensus (distance.cpp); orderings (order.cpp) ------- */

bool full_row(set p, set c);
bool cdist0(set a, set b);
int cdist01(set a, set b);
int cdist(set a, set b);
set force_lower(set xlower, set a, set b);
void consensus(set r, set a, set b);
int cactive(set a);
bool ccommon(set a, set b, set c);

typedef int (*set_order)(const void *pa, const void *pb);
int descend(const void *pa, const void *pb);
int ascend(const void *pa, const void *pb);
int lex_order(const void *pa, const void *pb);
int d1_order(const void *pa, const void *pb);
int desc1(set a, set b);

/* Deterministic sort of an array of set pointers (a stable merge sort, so
   the result is the same on every platform). */
void set_sort(set *list, size_t n, set_order cmp);

/* ---- containment (contain.cpp), merging (merge.cpp), sorting (sort.cpp) */

set *sf_list(set_family *F);
set *sf_sort(set_family *F, set_order cmp);
set_family *sf_unlist(set *list, int n, int sf_size);
set_family *sf_contain(set_family *F);
set_family *sf_rev_contain(set_family *F);
set_family *sf_dupl(set_family *F);
set_family *sf_union(set_family *A, set_family *B);
set_family *sf_merge(set *L1, set *L2, set *L3, int n, int sf_size);
set_family *dist_merge(set_family *F, set mask);
set_family *d1merge(set_family *F, int v);
set_family *lex_sort(set_family *F);
set_family *mini_sort(set_family *F, set_order cmp);
set_family *sort_reduce(set_family *F);
set_family *random_order(set_family *F);

/* ---- one value per variable (unravel.cpp) ---------------------------- */

/* Split every cube of B on every variable from start to end (inclusive)
   into the cross product of its values; B released. */
set_family *unravel_range(set_family *B, int start, int end);
/* unravel_range(B, start, num_vars - 1). */
set_family *unravel(set_family *B, int start);
/* Split, variable after variable, the cubes that hold more than one but not
   all values of a multiple-valued input variable; B released. */
set_family *unravel_srmv(set_family *B);

#endif
