/*
 * Part columns: every answer checked against the per-variable reference on
 * random families of several geometries, with families of 1 to 200 cubes
 * (one column word, exactly one, just over one, several), random active
 * marks, cubes empty in some variable, and cubes rewritten in place; and
 * the cofactor built on them against the plain cofactor.
 */
#include "test_cube_helpers.h"

#include "../../src/cube/columns.h"
#include "../../src/unate/unate.h"

namespace {

class CubeColumns : public CubeTest {};

// Two-part variables come first, `binary` of them, followed by one variable per entry of `mv` with
// that many parts. {17, {3}} therefore has 17 * 2 + 3 = 37 parts.
struct GeometryCase {
    int binary;
    std::vector<int> mv;
};

// The part counts place variables differently against 32-bit words. {16, {4}} fills one word
// exactly with binary variables, while {33, {5, 70}} has a 70-part variable that must span several
// words. {1, {1, 33}} holds a one-part variable, which can be either full or empty and nothing
// between.
const GeometryCase geometries[] = {
    {5, {}}, {17, {3}}, {0, {3, 40, 7}}, {20, {40, 5}}, {16, {4}}, {33, {5, 70}}, {1, {1, 33}},
};

const int family_sizes[] = {1, 63, 64, 65, 200};

/* The reference lowering of T by the active cubes at distance 1. */
bool ref_lower(const Layout &g, set_family *F, const std::vector<bool> &active, set T,
               std::vector<bool> &lower, std::vector<bool> &at_one)
{
    lower.assign(g.parts, false);
    at_one.assign(F->count, false);
    for (int i = 0; i < F->count; i++) {
        // Inactive cubes are skipped before their distance is taken, so one that meets T cannot
        // turn the answer to false.
        if (!active[i])
            continue;
        set p = GETSET(F, i);
        int d = ref_dist(g, p, T);
        // One active cube that meets T in each variable ends the lowering. The two output vectors
        // are then half filled, so a caller may read them only after a true result.
        if (d == 0)
            return false;
        if (d != 1)
            continue;
        // At distance 1 exactly one variable has no common part, so the loops below add the cube's
        // parts of that variable alone. If T has part 0 and the cube part 1 of binary variable 0,
        // part 1 is lowered.
        at_one[i] = true;
        for (int v = 0; v < g.vars(); v++)
            if (!ref_meet(g, p, T, v))
                for (int k = g.first[v]; k < g.first[v] + g.count[v]; k++)
                    lower[k] = lower[k] || bit(p, k);
    }
    return true;
}

std::vector<bool> active_of(const part_columns *C)
{
    // The marks are read from the columns, not from the flags in the cube headers, because the two
    // may differ until pcol_put_flags runs.
    std::vector<bool> a(C->count);
    for (int i = 0; i < C->count; i++)
        a[i] = pcol_is_active(C, i);
    return a;
}

int count_true(const std::vector<bool> &v)
{
    int n = 0;
    for (bool b : v)
        n += b;
    return n;
}

// The vector `active` is the model of the marks. It is carried through the 20 trials of a round
// together with C, so later trials run on columns already thinned out and rewritten by earlier
// ones.
TEST_F(CubeColumns, AnswersMatchTheReference)
{
    Rng rng(77);
    for (auto &gc : geometries) {
        Layout g(gc.binary, gc.mv);
        setup_geometry(g);
        for (int n : family_sizes) {
            for (int round = 0; round < 6; round++) {
                int full = 30 + rng.below(60);
                // Rounds 2 and 5 keep the cubes as random_cube made them, which may leave a
                // variable empty. The other rounds start from full cubes and restrict single
                // variables.
                bool with_empty = round % 3 == 2;
                set_family *F = sf_new(n, g.parts);
                std::vector<bool> active(n);
                for (int i = 0; i < n; i++) {
                    set p = random_cube(rng, g, with_empty ? full : 100);
                    if (!with_empty) {
                        /* full variables, then random non-empty restrictions */
                        for (int v = 0; v < g.vars(); v++) {
                            if (rng.chance(full))
                                continue;
                            // The part `keep` is set whatever the random draw says, so a
                            // restricted variable cannot end up empty.
                            int keep = g.first[v] + rng.below(g.count[v]);
                            for (int k = g.first[v]; k < g.first[v] + g.count[v]; k++)
                                put_bit(p, k, k == keep || rng.chance(40));
                        }
                    }
                    active[i] = rng.chance(80);
                    if (active[i])
                        p[0] |= FLAG_ACTIVE;
                    sf_addset(F, p);
                    set_free(p);
                }
                // The count is set by hand from the model before the columns are built, since
                // C->active_count is compared with it next.
                F->active_count = count_true(active);

                part_columns *C = pcol_new(F);
                ASSERT_EQ(C->active_count, F->active_count);
                ASSERT_EQ(active_of(C), active);

                for (int t = 0; t < 20; t++) {
                    set T = random_cube(rng, g, 40 + rng.below(60));
                    std::vector<bool> lower, at_one;
                    bool ok = ref_lower(g, F, active, T, lower, at_one);

                    set got = set_new(g.parts);
                    // The last argument is false here, so the marks must survive the call. The
                    // same T may be lowered again further down with true.
                    ASSERT_EQ(pcol_lower(C, T, got, false), ok) << "n " << n << " t " << t;
                    if (ok) {
                        for (int k = 0; k < g.parts; k++)
                            ASSERT_EQ(bit(got, k), lower[k]) << "part " << k;
                    }
                    ASSERT_EQ(active_of(C), active) << "a test without deactivate keeps them";

                    bool meets = false;
                    for (int i = 0; i < n; i++)
                        meets = meets || (active[i] && ref_dist(g, GETSET(F, i), T) == 0);
                    ASSERT_EQ(pcol_any_meets(C, T), meets);

                    /* cubes not inside T */
                    pcol_plan_outside(C, T);
                    // The word calls take no cube, so T reaches them through the plan made just
                    // before. The index of a cube is split into word and bit, and the loop stops
                    // at n, leaving spare bits of the last word unchecked.
                    for (int w = 0; w < C->words; w++) {
                        column_word x = pcol_outside_word(C, w);
                        for (int b = 0; b < COLUMN_BITS && COLUMN_BITS * w + b < n; b++) {
                            int i = COLUMN_BITS * w + b;
                            bool inside = true;
                            // A cube is inside T when each of its parts is in T, so a cube without
                            // parts counts as inside.
                            for (int k = 0; k < g.parts; k++)
                                inside = inside && (!bit(GETSET(F, i), k) || bit(T, k));
                            // An inactive cube must read 0 even when it sticks out of T.
                            ASSERT_EQ((x >> b) & 1u, (column_word)(active[i] && !inside));
                        }
                    }

                    /* cubes containing T */
                    pcol_plan_inside(C, T);
                    for (int w = 0; w < C->words; w++) {
                        column_word x = pcol_containing_word(C, w);
                        for (int b = 0; b < COLUMN_BITS && COLUMN_BITS * w + b < n; b++) {
                            int i = COLUMN_BITS * w + b;
                            bool contains = true;
                            // The roles are swapped against the test above: now each part of T
                            // must be in the cube.
                            for (int k = 0; k < g.parts; k++)
                                contains = contains && (!bit(T, k) || bit(GETSET(F, i), k));
                            ASSERT_EQ((x >> b) & 1u, (column_word)(active[i] && contains));
                        }
                    }

                    /* parts of T some active cube holds */
                    set present = set_new(g.parts);
                    pcol_parts_present(C, T, present);
                    for (int k = 0; k < g.parts; k++) {
                        bool want = false;
                        for (int i = 0; i < n; i++)
                            want = want || (active[i] && bit(T, k) && bit(GETSET(F, i), k));
                        ASSERT_EQ(bit(present, k), want) << "part " << k;
                    }

                    /* the deactivating forms */
                    if (t % 2 == 0 && ok) {
                        // The same T is lowered again with deactivate set. Cubes at distance 1
                        // must lose their mark and those further away keep it; the lowered parts
                        // were already compared above.
                        set_clear(got, g.parts);
                        ASSERT_EQ(pcol_lower(C, T, got, true), ok);
                        if (ok) {
                            for (int i = 0; i < n; i++)
                                active[i] = active[i] && !at_one[i];
                        }
                    } else {
                        // This branch takes the odd trials and also the even ones in which some
                        // active cube meets T. Cubes with any variable disjoint from T lose their
                        // mark.
                        pcol_drop_disjoint(C, T);
                        for (int i = 0; i < n; i++)
                            active[i] = active[i] && ref_dist(g, GETSET(F, i), T) == 0;
                    }
                    ASSERT_EQ(active_of(C), active);
                    ASSERT_EQ(C->active_count, count_true(active));
                    int first = -1;
                    // Walking downwards leaves the lowest active index in `first`, or -1 when no
                    // cube is active, which is also what pcol_next_active must return then.
                    for (int i = n - 1; i >= 0; i--)
                        if (active[i])
                            first = i;
                    ASSERT_EQ(pcol_next_active(C, 0), first);

                    /* rewrite a cube in place: the columns follow it */
                    int i = rng.below(n);
                    // The record in F is changed first and then handed to the columns. `active`
                    // stays as it is, so the rewrite must not alter the cube's mark, whether it
                    // was set or not.
                    set q = random_cube(rng, g, 50);
                    set_copy(GETSET(F, i), q);
                    pcol_put_cube(C, i, GETSET(F, i));
                    set_free(q);

                    set_free(present);
                    set_free(got);
                    set_free(T);
                }

                // The trials changed marks in C; this call carries them back into the headers and
                // the active count of F, and both are checked against the model.
                pcol_put_flags(C);
                for (int i = 0; i < n; i++)
                    ASSERT_EQ(TESTP(GETSET(F, i), FLAG_ACTIVE) != 0, active[i]);
                ASSERT_EQ(F->active_count, count_true(active));
                // Cubes that started inactive are switched on as well, so the count must be n and
                // not the number active at the start.
                pcol_activate_all(C);
                ASSERT_EQ(count_true(active_of(C)), n);
                ASSERT_EQ(C->active_count, n);
                pcol_free(C);
                sf_free(F);
            }
        }
        setdown_cube();
        VEL_FREE(cube.part_count);
    }
}

TEST_F(CubeColumns, CofactorByColumnsIsTheCofactor)
{
    Rng rng(5);
    for (auto &gc : geometries) {
        Layout g(gc.binary, gc.mv);
        setup_geometry(g);
        for (int n : family_sizes) {
            set_family *A = sf_new(n, g.parts), *B = sf_new(n, g.parts);
            for (int i = 0; i < 2 * n; i++) {
                set p = random_cube(rng, g, 60);
                // The first n cubes go to A and the rest to B, so the list spans two families and
                // its columns cover 2 * n cubes.
                sf_addset(i < n ? A : B, p);
                set_free(p);
            }
            cube_list T = cube2list(A, B);
            part_columns *C = cubelist_columns(T);
            for (int t = 0; t < 30; t++) {
                /* members of the list itself (left out by identity) and
                   other cubes */
                set own = t % 3 == 0 ? GETSET(A, rng.below(n)) : 0;
                set p = own != 0 ? own : random_cube(rng, g, 50);
                cube_list want = cofactor(T, p), got = cofactor_by_columns(T, C, p);
                ASSERT_EQ(CUBELIST_COUNT(got), CUBELIST_COUNT(want));
                // Pointers are compared, so both cofactors must list the same records in the same
                // order, not merely cubes with equal parts.
                for (int k = 0; k < CUBELIST_COUNT(want); k++)
                    ASSERT_EQ(CUBELIST_FIRST(got)[k], CUBELIST_FIRST(want)[k]);
                ASSERT_EQ(words_of(got[0]), words_of(want[0]));
                cubelist_free(want);
                cubelist_free(got);
                if (own == 0)
                    set_free(p);
            }
            pcol_free(C);
            // The list points into A and B, so it is released ahead of the two families.
            cubelist_free(T);
            sf_free(A);
            sf_free(B);
        }
        setdown_cube();
        VEL_FREE(cube.part_count);
    }
}

} // namespace
