/*
 * exact.h -- exact two-level minimization: every prime of a function, and a
 * minimum selection of primes with the enumeration of further solutions.
 */
#ifndef VELMIN_EXACT_H
#define VELMIN_EXACT_H

#include "../cube/cube.h"
#include "../unate/unate.h"

/* ---- primes.cpp ------------------------------------------------------ */

/* All prime implicants of the function that the cube list T stands for
   (the union of member | cofactor over its members).  Consumes T: its
   cofactor cube and its array are released; the member cubes are only
   read.  Returns a new cover of width num_parts, owned by the caller,
   free of single-cube containment.  Overwrites the global cdata. */
set_family *primes_consensus(cube_list T);

/* ---- exact.cpp ------------------------------------------------------- */

/* What the exact search was given and what it proved, for the caller to
   report.  Counts are in cubes: essential primes plus table columns. */
struct exact_proof {
    /* in: under a time or work limit, the heuristic loop's cover of the
       function (exact_heuristic_cover): the search's seed, and the answer
       when the limit cuts the primes or their table.  Null without a
       limit. */
    set_family *heuristic;
    int lower_bound; /* out: no cover of the function has fewer cubes */
    int proven;      /* out: the first solve ended proving its cover minimum */
    int stopped;     /* out: the run's limit cut a search */
    int fell_back;   /* out: the run's limit cut the primes or their table */
};

/* The heuristic loop's cover of F (not consumed) modulo D against R (may be
   null), as a nested run: silently, charging timing tables of its own, so
   that traces and summaries show only what the exact mode itself did.
   *cut (may be null) tells whether the run's limit cut the loop short. */
set_family *exact_heuristic_cover(set_family *F, set_family *D, set_family *R, int *cut);

/* What the exact search needs to ask the heuristic loop for a start: the
   function (F, D, R, as minimize_exact gets them), its essential primes E,
   the other primes Rp with their table columns Rp_pos, and the table; H,
   when not null, is that cover, made already. */
struct sparse_row;
struct sparse_matrix;
struct exact_seed {
    set_family *F, *D, *R;
    set_family *E, *Rp;
    const int *Rp_pos;
    const sparse_matrix *table;
    set_family *H;
};

/* The seed of the exact search (cover_search.seed, with an exact_seed as
   its context): the table columns of primes containing the cubes of the
   heuristic loop's cover of the function, or null when they do not cover
   the table.  The exact modes ask for it only when the search's own start
   is not proven at the root. */
sparse_row *exact_seed_cover(void *seed);

/* The covering problem of F modulo D: every prime P of F + D, split into
   the relatively essential primes E, the totally redundant Rt and the
   partially redundant Rp (Rp_pos[i]: the position in P of Rp's cube i),
   and the table whose columns are the primes of Rp, numbered by their
   position in P, and whose rows are what the chosen columns must cover.
   A set of columns covers the table exactly when those primes with E
   cover F modulo D. */
struct exact_table {
    set_family *P, *E, *Rt, *Rp;
    int *Rp_pos;
    sparse_matrix *table;
};

/* Build T for F modulo D (both only read, apart from working flags and
   stamps); with traced set, each step prints its trace line ("PRIMES",
   "ESSENTIALS", "PI-TABLE") when trace is on.  The build is one step that
   the run's limit may cut (limit_step): it returns 1 when T is built, 0
   when the limit cut it, nothing of it then left.  exact_table_free
   releases all of a built T. */
int exact_table_build(exact_table *T, set_family *F, set_family *D, int traced);
void exact_table_free(exact_table *T);

/* One solve of a table: greedy with heuristic set, else the exact search,
   which stops on its own at the run's limit, warm-started from the greedy
   cover (when the table is not too large for it) or from warm (when given)
   if smaller, and with seed (may be null) as its second start.  With
   first_solve set it sets proof's lower bound (n_essential cubes plus the
   table's bound) and whether the search proved its cover minimum; a solve
   that the limit stopped sets stopped and says so on the console.
   Returns the chosen columns, a new row, or null when the limit cut the
   greedy solve, which has no answer before its end. */
sparse_row *exact_solve_table(const sparse_matrix *table, int heuristic, const sparse_row *warm,
                              int n_essential, exact_proof *proof, int first_solve,
                              exact_seed *seed);

/* The sparse post-pass of solution S (consumed) with D and R, as
   make_sparse; under the run's limit a step that the limit may cut, S
   then returned as it was. */
set_family *exact_sparse_solution(set_family *S, set_family *D, set_family *R);

/* The answer when the run's limit cut the primes or their table: a copy
   of proof->heuristic, with fell_back set. */
set_family *exact_fall_back(exact_proof *proof);

/* A new cover of the primes in E followed by the primes of P that the
   columns of chosen name (in ascending order), less those marked in
   in_essentials (primes that joined E already). */
set_family *exact_solution(set_family *E, set_family *P, const sparse_row *chosen,
                           const char *in_essentials);

/* Minimum (exact_cover non-zero) or heuristically small (exact_cover 0)
   sum of primes of F modulo D.  F and D are only read (apart from working
   flags and stamps in cube headers); R, the OFF-set, may be null: when it is
   given and skip_make_sparse is clear, every solution made of a selection of
   primes is passed through make_sparse with D and R.

   Returns the first solution; its next_family leads to up to
   max_extra_solutions further solutions, no two of the chain holding the
   same set of cubes, the last one's next_family null.  With grow_essentials set, a
   prime whose removal from the covering table loses rows becomes part of
   every later solution and the enumeration goes on.  The caller owns every
   cover of the chain.

   proof (may be null without a limit) gets the lower bound of the search
   (with exact_cover 0, the essential primes alone); a solution is a
   proven minimum when it has no more cubes than that bound.  Under the
   run's time or work limit: when the limit stops a solve, its best cover
   is the last solution of the chain, and a console line gives its size
   and the lower bound; when it cuts the primes or their table (or the
   greedy solve in heuristic mode), the result is a copy of
   proof->heuristic, which must be given, with fell_back set; when it cuts
   the sparse post-pass of a solution, the solution is kept without it;
   when it ends the enumeration, a console line says after how many
   solutions. */
set_family *minimize_exact(set_family *F, set_family *D, set_family *R, int exact_cover,
                           int max_extra_solutions, int grow_essentials, exact_proof *proof);

/* The better of H, a cover of F modulo D (consumed), and a minimum sum of
   primes found by the exact search warm-started from H; proof gets the
   lower bound as above.  Under the run's limit, H itself when the limit
   cuts the primes or their table (fell_back). */
set_family *minimize_from_cover(set_family *H, set_family *F, set_family *D, set_family *R,
                                exact_proof *proof);

/* ---- allmin.cpp ------------------------------------------------------ */

/* How a listing of every minimum cover ended. */
struct allmin_status {
    int max_solutions; /* in: the most covers to list, >= 1 */
    int count;         /* out: covers in the chain */
    int more;          /* out: the limit ended the list; other minimum covers exist */
    int cut;           /* out: the run's limit ended the list, which may be incomplete */
};

/* Every minimum sum of primes of F modulo D (fewest cubes), as a chain of
   covers ordered by literals, then by primes; with R (the OFF-set, may be
   null) and skip_make_sparse clear, each made sparse with D and R, covers
   made the same written once.  F and D are only read (apart from working
   flags and stamps).  The exact search finds the minimum, and the listing
   goes on, until the run's limit; proof gets the lower bound and whether
   the minimum is proven.  When it is not, the chain holds the best cover
   found alone, and status->cut is set.  Under a limit, when it cuts the
   primes or their table, the chain is a copy of proof->heuristic (which
   must be given) with fell_back and status->cut set.  The caller owns
   every cover of the chain. */
set_family *minimize_all_min(set_family *F, set_family *D, set_family *R, exact_proof *proof,
                             allmin_status *status);

/* ---- cover_list.cpp -------------------------------------------------- */

/* Covers of a covering table, all of one size: count covers of size
   columns each, cover i at cols[i * size ..], its column numbers
   ascending. */
struct cover_list {
    int size;
    int count;
    int *cols;
    int more;    /* the limit ended the list: the table has other covers */
    int stopped; /* the run's limit ended the list: it may be incomplete */
    long nodes;  /* search nodes */
};

/* Every cover of A (only read) with as many columns as given, which must
   be a minimum cover of A: given first, then the others in the order of
   the search, at most limit (>= 1) covers in all, stopping once the run's
   limit is reached (the listing clears the run's jump target while it
   runs).  Fills out, whose list the caller releases with cover_list_free. */
void cover_list_minimum(const sparse_matrix *A, const sparse_row *given, int limit,
                        cover_list *out);
void cover_list_free(cover_list *L);

#endif
