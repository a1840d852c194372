/*
 * expand.cpp -- grow every non-prime cube of a cover into a prime
 * implicant, against the OFF-set.
 *
 * The only constraint is the OFF-set R: a grown cube must stay off every
 * cube of R.  Among the many primes that contain a cube c, expand prefers
 * the one that covers the most other cubes of the cover, since those can
 * then be deleted.  The expansion of c is a series of decisions on the parts
 * c lacks: each free part is either raised (put into the result) or lowered
 * (kept out for good).  Two families steer the decisions, both through
 * their active cubes:
 *   BB, the blocking cubes (R): an active BB cube is one the result must
 *       still be kept apart from;
 *   CC, the covering candidates (the cover itself): an active CC cube is
 *       one the result may still come to cover.
 *
 * The order of decisions:
 *   1. essential lowering (essen_parts_columns): an OFF-set cube at
 *      distance 1 from the raised cube forces its parts in the separating
 *      variable low;
 *   2. essential raising (essen_raising_columns): a free part that no
 *      active OFF-set cube has can be raised at no risk;
 *   3. greedy covering (select_feasible_columns): raise, one at a time,
 *      the candidate whose covering lowers the fewest parts that other
 *      candidates need; candidates contained in the raised cube are covered;
 *   4. steering (most_frequent_columns): while candidates that could not
 *      be covered are still within reach, raise the free part that most of
 *      them have, so that the prime leans towards them;
 *   5. the rest (mincov_columns): settle the remaining OFF-set cubes by a
 *      small covering problem, or one part at a time when the problem is
 *      large.
 * Every lowering is followed by elim_lowering_columns, which deactivates
 * the cubes that can no longer matter; so an active BB cube always meets
 * RAISE plus FREESET, and no BB cube is active once FREESET is empty.
 *
 * Every step tests one cube (RAISE, RAISE plus FREESET, a candidate target)
 * against all active cubes of BB or CC, and the OFF-set is large next to
 * the cover.  So the steps work on the part columns of BB and CC
 * (columns.h), built once per expand: one word operation settles 64 cubes,
 * with the decisions the cube-by-cube tests would take.  While expand runs,
 * which cubes are active lives in the columns, not in the FLAG_ACTIVE
 * marks.
 *
 * The walk over the cover is shared with the expansion without an OFF-set
 * (expand_care.cpp), which builds a local OFF-set for each cube and runs
 * the same expansion of one cube against it, or grows the cube greedily.
 *
 * Working cubes are allocated once per expand call.  The helpers that need
 * a temporary use scratch cube 0 of the geometry; each such temporary is
 * dead before the next helper writes it.
 */
#include "heuristic.h"

#include "../covering/mincov/mincov.h"
#include "../run/context.h"

/* The bound on the size of the covering problem that mincov solves exactly,
   counted in rows after the multiple-valued variables are unravelled. */
#define EXPAND_MINCOV_LIMIT 500
/* Passes over the part columns of the OFF-set and the cover per variable
   that the expansion of one cube makes, roughly: its work per cube. */
#define EXPAND_PASSES 1

/* Replace the data words of p by those of src; p keeps its header. */
static void set_parts(set p, set src)
{
    for (int w = LOOP(src); w > 0; w--)
        p[w] = src[w];
}

/* The slot of p in F, or -1 when p is not a cube of F. */
static int position_in(set_family *F, set p)
{
    if (p < F->data || p >= F->data + (size_t)F->count * (size_t)F->words_per_set)
        return -1;
    return (int)((size_t)(p - F->data) / (size_t)F->words_per_set);
}

/* ---- the candidates ----------------------------------------------------
   open marks the CC cubes that can be candidates at all: those without
   FLAG_PRIME and FLAG_COVERED.  It is kept up to date as cubes become
   prime or covered, so that each expansion starts its candidates from it
   without a pass over the cover's flags. */

column_word *expand_open_candidates(part_columns *CC)
{
    column_word *open = VEL_ALLOC(column_word, (size_t)CC->words + 1);
    for (int i = 0; i < CC->F->count; i++)
        if (!TESTP(GETSET(CC->F, i), FLAG_PRIME | FLAG_COVERED))
            open[column_word_of(i)] |= column_bit(i);
    return open;
}

void expand_close_candidate(column_word *open, int i)
{
    open[column_word_of(i)] &= ~column_bit(i);
}

void expand_take_cube(part_columns *CC, column_word *open, set c)
{
    SET(c, FLAG_PRIME);
    int slot = position_in(CC->F, c);
    if (slot >= 0)
        expand_close_candidate(open, slot);
}

/* Activate every open CC cube. */
static void setup_candidates(part_columns *CC, const column_word *open)
{
    CC->active_count = 0;
    for (int w = 0; w < CC->words; w++) {
        CC->active[w] = open[w];
        CC->active_count += column_ones(open[w]);
    }
}

/* The candidates not inside upper can no longer be covered. */
static void elim_candidates(part_columns *CC, set upper)
{
    pcol_plan_outside(CC, upper);
    for (int w = 0; w < CC->words; w++) {
        column_word gone = pcol_outside_word(CC, w);
        if (gone != 0)
            pcol_deactivate_word(CC, w, gone);
    }
}

/* ---- the steps, on the columns ------------------------------------------ */

/* elim_lowering: after a lowering, OFF-set cubes outside RAISE plus FREESET
   can no longer be reached and candidates not inside it can no longer be
   covered. */
static void elim_lowering_columns(part_columns *BB, part_columns *CC, set RAISE, set FREESET)
{
    set upper = set_or(cube.scratch[0], RAISE, FREESET);
    pcol_drop_disjoint(BB, upper);
    if (CC != 0)
        elim_candidates(CC, upper);
}

/*
 * essen_parts: an active OFF-set cube at distance 1 from RAISE is kept away
 * for good by keeping its parts in the separating variable low; it then no
 * longer constrains anything and is deactivated.  A cube at distance 0
 * means the cube being expanded already meets the OFF-set.
 */
void essen_parts_columns(part_columns *BB, part_columns *CC, set RAISE, set FREESET)
{
    set xlower = set_clear(cube.scratch[0], cube.num_parts);
    if (!pcol_lower(BB, RAISE, xlower, true))
        fatal(MSG_INTERNAL_NOT_ORTHOGONAL);
    if (!setp_empty(xlower)) {
        set_diff(FREESET, FREESET, xlower);
        elim_lowering_columns(BB, CC, RAISE, FREESET);
    }
}

/* essen_raising: a free part that no active OFF-set cube has cannot bring
   the result nearer to any of them, so it is raised at once. */
void essen_raising_columns(part_columns *BB, set RAISE, set FREESET)
{
    set xraise = cube.scratch[0];
    pcol_parts_present(BB, FREESET, xraise);
    set_diff(xraise, FREESET, xraise);
    set_or(RAISE, RAISE, xraise);
    set_diff(FREESET, FREESET, xraise);
}

bool feasibly_covered_columns(part_columns *BB, set q, set RAISE, set xlower)
{
    set target = set_or(cube.scratch[0], RAISE, q);
    set_clear(xlower, cube.num_parts);
    return pcol_lower(BB, target, xlower, false);
}

/*
 * select_feasible: the greedy covering step.  The candidates are the active
 * CC cubes; each round raises the parts that are free for the taking,
 * covers the candidates now inside RAISE, drops those that cannot be
 * covered any more (they stay active in CC for the steering step), and then
 * raises the candidate whose covering keeps the most other candidates
 * feasible: candidate i's lowering set holds the parts that covering it
 * forces low, and count(i) is the number of candidates disjoint from that
 * set.  Ties go to the candidate with fewer free parts, then to the earlier
 * one in the cover.  A covered candidate gets FLAG_COVERED and leaves open.
 */
static void select_feasible_columns(part_columns *BB, part_columns *CC, column_word *open,
                                    set RAISE, set FREESET, set COVERED_UNION, int *num_covered)
{
    set_family *F = CC->F;
    int ncand = 0;
    int *cand = VEL_ALLOC(int, CC->active_count > 0 ? CC->active_count : 1);
    for (int i = pcol_next_active(CC, 0); i >= 0; i = pcol_next_active(CC, i + 1))
        cand[ncand++] = i;
    set_family *lowering = sf_new(ncand, cube.num_parts);
    lowering->count = ncand;

    /* A round tests every candidate against the OFF-set's columns. */
    int round_work = work_units((long long)ncand * BB->words * cube.num_vars, WORK_COLUMN_WORDS);
    for (;;) {
        vel_check_interrupt_work(round_work);
        essen_raising_columns(BB, RAISE, FREESET);

        int kept = 0;
        for (int i = 0; i < ncand; i++) {
            if (!pcol_is_active(CC, cand[i]))
                continue;
            set q = GETSET(F, cand[i]);
            if (setp_implies(q, RAISE)) {
                (*num_covered)++;
                set_or(COVERED_UNION, COVERED_UNION, q);
                pcol_deactivate(CC, cand[i]);
                SET(q, FLAG_COVERED);
                expand_close_candidate(open, cand[i]);
            } else if (feasibly_covered_columns(BB, q, RAISE, GETSET(lowering, kept))) {
                cand[kept++] = cand[i];
            }
        }
        ncand = kept;
        if (ncand == 0)
            break;

        int best = 0, best_count = 0, best_size = 9999;
        for (int i = 0; i < ncand; i++) {
            set low = GETSET(lowering, i);
            int size = set_dist(GETSET(F, cand[i]), FREESET);
            int count = 0;
            for (int j = 0; j < ncand; j++)
                if (setp_disjoint(low, GETSET(F, cand[j])))
                    count++;
            if (count > best_count || (count == best_count && size < best_size)) {
                best = i;
                best_count = count;
                best_size = size;
            }
        }

        set_or(RAISE, RAISE, GETSET(F, cand[best]));
        set_diff(FREESET, FREESET, RAISE);
        essen_parts_columns(BB, CC, RAISE, FREESET);
    }

    sf_free(lowering);
    vel_free(cand);
}

/* The free part held by the most active candidates, the lowest one on a
   tie; -1 when FREESET is empty. */
static int most_frequent_columns(const part_columns *CC, set FREESET)
{
    const int np = cube.num_parts;
    int best_part = -1, best_count = -1;
    for (int k = 0; k < np; k++) {
        if (!set_is_member(FREESET, k))
            continue;
        int count = 0;
        for (int w = 0; w < CC->words; w++)
            count += column_ones(CC->active[w] & CC->has[(size_t)w * (size_t)np + k]);
        if (count > best_count) {
            best_part = k;
            best_count = count;
        }
    }
    return best_part;
}

/* Size of the covering problem a blocking row unravels into: the product of
   its part counts over the multiple-valued variables where it has more than
   one part.  The product saturates just above limit, so that rows with many
   values cannot overflow it. */
static int unravelled_rows(set row, int limit)
{
    int rows = 1;
    for (int v = cube.num_binary_vars; v < cube.num_vars; v++) {
        set mask = cube.var_part_mask[v];
        int k = 0;
        for (int w = cube.word_first[v]; w <= cube.word_last[v]; w++)
            k += count_ones(row[w] & mask[w]);
        if (k > 1) {
            if (rows > limit / k)
                return limit + 1;
            rows *= k;
        }
    }
    return rows;
}

/* The lowest part of FREESET; -1 when it is empty. */
static int lowest_free_part(set FREESET)
{
    for (int i = 0; i < cube.num_parts; i++)
        if (set_is_member(FREESET, i))
            return i;
    return -1;
}

/*
 * mincov: the remaining OFF-set cubes, each seen as the set of parts that
 * must all stay low (in some one variable where it and RAISE conflict) to
 * keep the result off it.  Unravelling the multiple-valued variables turns
 * that into rows of a covering problem: keeping one part of every row low
 * is enough.  When the problem is small enough its heuristic minimum cover
 * gives the parts to keep low and everything else free is raised; otherwise
 * one part, the lowest free one, is raised and the caller calls again.
 *
 * A row holds only free parts.  The parts of an OFF-set cube that were
 * lowered earlier stay low whatever is chosen, so they take no part in the
 * choice; left in, an unravelled row could be met by a part that is low
 * already while the solver, counting every part alike, kept a free part of
 * the same row low as well, and the result would not be prime.  No row is
 * empty: an active OFF-set cube meets RAISE plus FREESET, so it has free
 * parts in every variable in which it conflicts with RAISE.
 */
static void mincov_columns(part_columns *BB, set RAISE, set FREESET)
{
    set_family *B = sf_new(BB->active_count, cube.num_parts);
    for (int i = pcol_next_active(BB, 0); i >= 0; i = pcol_next_active(BB, i + 1)) {
        set row = GETSET(B, B->count++);
        set_clear(row, cube.num_parts);
        force_lower(row, GETSET(BB->F, i), RAISE);
        set_and(row, row, FREESET);
    }

    int rows = 0;
    set p, last;
    FOREACH_SET(B, p, last)
    {
        rows += unravelled_rows(p, EXPAND_MINCOV_LIMIT);
        if (rows > EXPAND_MINCOV_LIMIT)
            break;
    }

    if (rows <= EXPAND_MINCOV_LIMIT) {
        B = unravel(B, cube.num_binary_vars);
        set keep_low = do_sm_minimum_cover(B);
        set_diff(keep_low, FREESET, keep_low);
        set_or(RAISE, RAISE, keep_low);
        set_clear(FREESET, cube.num_parts);
        for (int w = 0; w < BB->words; w++)
            BB->active[w] = 0;
        BB->active_count = 0;
        sf_free(B);
        set_free(keep_low);
        return;
    }

    sf_free(B);
    int b = lowest_free_part(FREESET);
    set_insert(RAISE, b);
    set_diff(FREESET, FREESET, RAISE);
    essen_parts_columns(BB, 0, RAISE, FREESET);
}

/*
 * expand1_columns: the prime for the cube c, left in RAISE.  c gets
 * FLAG_PRIME at once so that it is not a candidate of its own expansion.
 * UPPER receives the largest cube any expansion of c could reach (after the
 * first essential lowering): a prime equal to it was the only choice.  The CC
 * cubes covered by the greedy step get FLAG_COVERED and are counted; the
 * steering step (raising the most frequent part) only aims at the cubes it
 * leaves and does not count them.  Every BB and CC cube is inactive at the
 * end.
 */
void expand1_columns(part_columns *BB, part_columns *CC, column_word *open, set RAISE,
                     set FREESET, set UPPER, set COVERED_UNION, set FIXED_LOW, int *num_covered,
                     set c)
{
    expand_take_cube(CC, open, c);
    pcol_activate_all(BB);
    setup_candidates(CC, open);

    *num_covered = 0;
    set_copy(COVERED_UNION, c);
    set_copy(RAISE, c);
    set_diff(FREESET, cube.all_parts, RAISE);

    if (!setp_empty(FIXED_LOW)) {
        set_diff(FREESET, FREESET, FIXED_LOW);
        elim_lowering_columns(BB, CC, RAISE, FREESET);
    }

    essen_parts_columns(BB, CC, RAISE, FREESET);
    set_or(UPPER, RAISE, FREESET);

    if (CC->active_count > 0) {
        select_feasible_columns(BB, CC, open, RAISE, FREESET, COVERED_UNION, num_covered);
        while (CC->active_count > 0) {
            int b = most_frequent_columns(CC, FREESET);
            set_insert(RAISE, b);
            set_remove(FREESET, b);
            essen_parts_columns(BB, CC, RAISE, FREESET);
        }
    }

    while (BB->active_count > 0)
        mincov_columns(BB, RAISE, FREESET);

    set_or(RAISE, RAISE, FREESET);
}

set_family *expand_walk(set_family *F, set_family *R, care_cover *K, int nonsparse)
{
    F = vel_run->use_random_order ? random_order(F) : mini_sort(F, ascend);

    int n = cube.num_parts;
    set RAISE = set_new(n), FREESET = set_new(n), UPPER = set_new(n);
    set COVERED_UNION = set_new(n), FIXED_LOW = set_new(n), FIXED = set_new(n);
    if (nonsparse) {
        for (int v = 0; v < cube.num_vars; v++)
            if (cube.var_sparse[v])
                set_or(FIXED_LOW, FIXED_LOW, cube.var_part_mask[v]);
    }

    set p, last;
    FOREACH_SET(F, p, last) RESET(p, FLAG_COVERED | FLAG_NONESSENTIAL);

    part_columns *BB = R != 0 ? pcol_new(R) : 0, *CC = pcol_new(F);
    column_word *open = expand_open_candidates(CC);
    bool expanded = false;
    /* The run's limit stops the walk between two cubes: the cubes grown so
       far and the others as they were still cover the function. */
    jmp_buf *outer = vel_limit_target(0);
    /* An expansion passes over the columns of both families a few times
       per variable. */
    int cube_work = work_units(
        (long long)((BB != 0 ? BB->words : 0) + CC->words) * cube.num_vars * EXPAND_PASSES,
        WORK_COLUMN_WORDS);
    for (int i = 0; i < F->count && !vel_limit_hit; i++) {
        p = GETSET(F, i);
        if (TESTP(p, FLAG_PRIME | FLAG_COVERED))
            continue;
        vel_check_interrupt_work(cube_work);
        int num_covered;
        if (BB != 0)
            expand1_columns(BB, CC, open, RAISE, FREESET, UPPER, COVERED_UNION, FIXED_LOW,
                            &num_covered, p);
        else
            expand1_care(K, CC, open, RAISE, FREESET, UPPER, COVERED_UNION, FIXED_LOW, FIXED,
                         &num_covered, p);
        expanded = true;
        set_parts(p, RAISE);
        pcol_put_cube(CC, i, p);
        SET(p, FLAG_PRIME);
        RESET(p, FLAG_COVERED);
        if (num_covered == 0 && !setp_equal(p, UPPER))
            SET(p, FLAG_NONESSENTIAL);
    }
    vel_limit_target(outer);
    /* R's marks as the last expansion left them: all inactive. */
    if (expanded && BB != 0)
        pcol_put_flags(BB);
    vel_free(open);
    if (BB != 0)
        pcol_free(BB);
    pcol_free(CC);

    int covered = 0;
    F->active_count = 0;
    FOREACH_SET(F, p, last)
    {
        if (TESTP(p, FLAG_COVERED)) {
            RESET(p, FLAG_ACTIVE);
            covered = 1;
        } else {
            SET(p, FLAG_ACTIVE);
            F->active_count++;
        }
    }
    if (covered)
        F = sf_inactive(F);

    set_free(RAISE);
    set_free(FREESET);
    set_free(UPPER);
    set_free(COVERED_UNION);
    set_free(FIXED_LOW);
    set_free(FIXED);
    return F;
}

set_family *expand(set_family *F, set_family *R, int nonsparse)
{
    return expand_walk(F, R, 0, nonsparse);
}

set_family *expand_in(set_family *F, set_family *D, set_family *R, int nonsparse)
{
    if (R != 0)
        return expand(F, R, nonsparse);
    set_family *C = sf_join(F, D);
    F = expand_care(F, C, nonsparse);
    sf_free(C);
    return F;
}
