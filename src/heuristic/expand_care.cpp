/*
 * expand_care.cpp -- expansion without the OFF-set, for functions whose
 * OFF-set was too large to build.
 *
 * Every raise is decided against C, a cover of ON-set plus DC-set: a cube
 * is an implicant when C covers it, that is when the cofactor of C by it
 * is a tautology.  The expansion of c first finds UPPER, c plus every
 * free part that can be raised on its own; every prime that contains c
 * lies inside it, since a prime holding part b holds c plus b.  Then the
 * OFF-set inside UPPER alone is built, the complement of C cofactored by
 * UPPER, and the ordinary expansion of one cube (expand1_columns,
 * expand.cpp) runs against it with the parts outside UPPER held low; that
 * local OFF-set is released at once.
 *
 * Each local complement is bounded by the run's local_off_bound cubes
 * (20000 unless VEL_TEST_LOCAL_OFF_BOUND sets it; the variable exists for the tests, which send small functions down the greedy path
 * with it).  Past it, c grows greedily instead: it takes in, one by one,
 * the candidates inside UPPER that leave it an implicant, then the free
 * parts of UPPER one by one, each tested by tautology.  Either way the
 * result is prime: a part left out was refused against a cube inside the
 * result.  (The run's limit stops both: a local OFF-set cut short counts
 * as past the bound, and the greedy growth ends with the raises tested so
 * far, an implicant if not a prime.)
 *
 * The trade-off: a local OFF-set costs a complement per cube, but keeps
 * the steering of the ordinary expansion; the greedy growth costs a
 * tautology test per candidate and per part, and takes the candidates in
 * the walk's order.  The walk over the cover is expand.cpp's.
 */
#include "heuristic.h"

#include "../run/context.h"

void care_open(care_cover *K, set_family *C)
{
    K->off_bound = vel_run->local_off_bound;
    K->list = cube1list(C);
    K->columns = cubelist_columns(K->list);
}

void care_close(care_cover *K)
{
    pcol_free(K->columns);
    cubelist_free(K->list);
}

bool care_covers(care_cover *K, set q)
{
    return tautology(cofactor_by_columns(K->list, K->columns, q)) == 1;
}

/* Only the members of K's list at distance at most 1 from c can meet c
   plus one part: those meeting c (near[0 .. *n_meet - 1]) and those
   separated from c in exactly one variable (the rest of near up to
   *n_near, their variables in near_var).  One pass over the columns. */
static void care_near(care_cover *K, set c, set *near, int *near_var, int *n_meet, int *n_near)
{
    part_columns *C = K->columns;
    set *members = CUBELIST_FIRST(K->list);
    int n0 = 0, n1 = 0;
    pcol_plan(C, c);
    for (int pass = 0; pass < 2; pass++) {
        for (int w = 0; w < C->words; w++) {
            const column_word *col = C->has + (size_t)w * (size_t)cube.num_parts;
            column_word d0, d1;
            pcol_distance_word(C, w, col, &d0, &d1);
            if (pass == 0) {
                for (; d0 != 0; d0 &= d0 - 1)
                    near[n0++] = members[COLUMN_BITS * w + column_lowest(d0)];
                continue;
            }
            for (int j = 0; d1 != 0 && j < C->plan_vars; j++) {
                for (column_word x = pcol_disjoint(C, col, j) & d1; x != 0; x &= x - 1) {
                    near[n0 + n1] = members[COLUMN_BITS * w + column_lowest(x)];
                    near_var[n0 + n1++] = C->plan_var[j];
                }
            }
        }
    }
    *n_meet = n0;
    *n_near = n0 + n1;
}

void care_upper(care_cover *K, set c, set FIXED_LOW, set UPPER)
{
    int n = K->columns->count;
    set *near = VEL_ALLOC(set, (size_t)n + 1);
    int *near_var = VEL_ALLOC(int, (size_t)n + 1);
    int n_meet, n_near;
    care_near(K, c, near, near_var, &n_meet, &n_near);

    set_copy(UPPER, c);
    for (int v = 0; v < cube.num_vars; v++) {
        for (int b = cube.part_first[v]; b <= cube.part_last[v]; b++) {
            if (set_is_member(c, b) || set_is_member(FIXED_LOW, b))
                continue;
            /* c is covered, so c plus b is when the cube h, c with b in
               place of its parts of v, is.  The members meeting h are
               those near c that hold b; the list is cofactored by h. */
            set h = set_diff(set_new(cube.num_parts), c, cube.var_part_mask[v]);
            set_insert(h, b);
            cube_list T = VEL_ALLOC(set, (size_t)n_near + CUBELIST_FIXED);
            T[0] = set_diff(h, cube.all_parts, h);
            set *last = CUBELIST_FIRST(T);
            for (int i = 0; i < n_near; i++)
                if ((i < n_meet || near_var[i] == v) && set_is_member(near[i], b))
                    *last++ = near[i];
            cubelist_terminate(T, last);
            if (tautology(T))
                set_insert(UPPER, b);
        }
    }
    vel_free(near);
    vel_free(near_var);
}

set_family *care_off_set(care_cover *K, set UPPER)
{
    set_family *X = complement_bounded(cofactor_by_columns(K->list, K->columns, UPPER),
                                       K->off_bound);
    if (X == 0)
        return 0;
    set_family *R = sf_new(X->count, cube.num_parts);
    set p, last;
    FOREACH_SET(X, p, last) {
        if (cdist0(p, UPPER)) {
            set r = GETSET(R, R->count++);
            set_and(r, p, UPPER);
        }
    }
    sf_free(X);
    return R;
}

/* Greedy expansion of c inside UPPER, past the bound of the local
   OFF-set; the candidates taken in are covered and counted. */
static void expand1_greedy(care_cover *K, part_columns *CC, column_word *open, set RAISE,
                           set UPPER, set COVERED_UNION, int *num_covered, set c)
{
    set q = set_new(cube.num_parts);
    set_family *F = CC->F;
    set_copy(RAISE, c);
    /* The run's limit ends the growth: every raise kept was tested, so
       RAISE is an implicant, if not a prime. */
    for (int i = 0; i < F->count && !vel_limit_hit; i++) {
        if ((open[column_word_of(i)] & column_bit(i)) == 0)
            continue;
        set d = GETSET(F, i);
        if (!setp_implies(d, UPPER))
            continue;
        vel_check_interrupt();
        set_or(q, RAISE, d);
        if (!setp_implies(d, RAISE) && !care_covers(K, q))
            continue;
        set_copy(RAISE, q);
        (*num_covered)++;
        set_or(COVERED_UNION, COVERED_UNION, d);
        SET(d, FLAG_COVERED);
        expand_close_candidate(open, i);
    }
    for (int b = 0; b < cube.num_parts && !vel_limit_hit; b++) {
        if (!set_is_member(UPPER, b) || set_is_member(RAISE, b))
            continue;
        set_copy(q, RAISE);
        set_insert(q, b);
        if (care_covers(K, q))
            set_insert(RAISE, b);
    }
    set_free(q);
}

void expand1_care(care_cover *K, part_columns *CC, column_word *open, set RAISE, set FREESET,
                  set UPPER, set COVERED_UNION, set FIXED_LOW, set FIXED, int *num_covered, set c)
{
    care_upper(K, c, FIXED_LOW, UPPER);
    /* c is an implicant: when it can grow nowhere its OFF-set is empty. */
    set_family *R = setp_equal(UPPER, c) ? sf_new(0, cube.num_parts) : care_off_set(K, UPPER);
    if (R != 0) {
        set_diff(FIXED, cube.all_parts, UPPER);
        set_or(FIXED, FIXED, FIXED_LOW);
        part_columns *BB = pcol_new(R);
        expand1_columns(BB, CC, open, RAISE, FREESET, UPPER, COVERED_UNION, FIXED, num_covered,
                        c);
        pcol_free(BB);
        sf_free(R);
        return;
    }
    expand_take_cube(CC, open, c);
    *num_covered = 0;
    set_copy(COVERED_UNION, c);
    expand1_greedy(K, CC, open, RAISE, UPPER, COVERED_UNION, num_covered, c);
}

set_family *expand_care(set_family *F, set_family *C, int nonsparse)
{
    care_cover K;
    care_open(&K, C);
    F = expand_walk(F, 0, &K, nonsparse);
    care_close(&K);
    return F;
}
