/*
 * Cube lists, cofactors, variable statistics, the split of a variable and
 * the split of a list into components.
 */
#include <algorithm>

#include "test_unate_reference.h"

using namespace unate_test;

namespace {

class UnateCofactor : public CubeTest {};

/* A family of the current geometry from cubes given as part lists. */
set_family *family_of(std::initializer_list<std::initializer_list<int>> cubes)
{
    set_family *F = sf_new((int)cubes.size(), cube.num_parts);
    for (auto parts : cubes) {
        set c = make_set(cube.num_parts, parts);
        sf_addset(F, c);
        set_free(c);
    }
    return F;
}

std::vector<set> members_of(cube_list T)
{
    std::vector<set> out;
    for (set *pp = T + 2; *pp != nullptr; pp++)
        out.push_back(*pp);
    return out;
}

TEST_F(UnateCofactor, ListLayoutAndUnlist)
{
    setup_geometry(Layout(2, {3}));
    set_family *A = family_of({{0, 2, 4}, {1, 3, 5}});
    set_family *B = family_of({{0, 1, 2, 6}});
    set_family *C = family_of({{1, 2, 3, 4, 5, 6}, {0, 3, 6}});

    cube_list T = cube3list(A, B, C);
    std::vector<set> expect = {GETSET(A, 0), GETSET(A, 1), GETSET(B, 0), GETSET(C, 0),
                               GETSET(C, 1)};
    EXPECT_EQ(members_of(T), expect);
    EXPECT_EQ(CUBELIST_COUNT(T), 5);
    EXPECT_EQ((set *)T[1], T + 8) << "slot 1 points just past the null";
    EXPECT_TRUE(setp_empty(T[0]));

    /* cofactor cube = all parts of variable 0: every unlisted cube has
       variable 0 full, the rest as it was, and a bare header. */
    set_or(T[0], T[0], cube.var_part_mask[0]);
    SET(GETSET(A, 0), FLAG_PRIME);
    set_family *U = cubeunlist(T);
    ASSERT_EQ(U->count, 5);
    for (int i = 0; i < 5; i++) {
        set u = GETSET(U, i);
        EXPECT_EQ(u[0], (word_t)LOOP(cube.all_parts)) << "header of slot " << i;
        for (int k = 0; k < cube.num_parts; k++)
            EXPECT_EQ(bit(u, k), k < 2 || bit(expect[i], k)) << "slot " << i << " part " << k;
    }
    sf_free(U);
    cubelist_free(T);

    T = cube2list(A, C);
    expect = {GETSET(A, 0), GETSET(A, 1), GETSET(C, 0), GETSET(C, 1)};
    EXPECT_EQ(members_of(T), expect);
    cubelist_free(T);
    T = cube1list(B);
    EXPECT_EQ(CUBELIST_COUNT(T), 1);
    cubelist_free(T);
    sf_free(A);
    sf_free(B);
    sf_free(C);
}

TEST_F(UnateCofactor, CofactorLeavesOutItselfButKeepsACopy)
{
    setup_geometry(Layout(2, {}));
    /* *10*, a copy of it, *0-*, *-0* */
    set_family *F = family_of({{1, 2}, {1, 2}, {0, 2, 3}, {0, 1, 2}});
    cube_list T = cube1list(F);
    set p = GETSET(F, 0);
    cube_list R = cofactor(T, p);
    std::vector<set> expect = {GETSET(F, 1), GETSET(F, 3)};
    EXPECT_EQ(members_of(R), expect);
    /* slot 0 = the parts outside p: {0, 3} */
    EXPECT_EQ(words_of(R[0]), std::vector<word_t>{0x9u});
    cubelist_free(R);
    cubelist_free(T);
    sf_free(F);
}

TEST_F(UnateCofactor, CofactorMatchesReferenceOnRandomLists)
{
    Layout g(17, {5, 37});
    setup_geometry(g);
    Rng rng(11);
    for (int trial = 0; trial < 200; trial++) {
        set_family *F = random_cover(rng, g, 1 + rng.below(10), 40);
        cube_list T = cube1list(F);
        set c = random_proper_cube(rng, g, 85);
        set_copy(T[0], c);
        set_free(c);
        bool own = rng.chance(30);
        set p = own ? GETSET(F, rng.below(F->count)) : random_proper_cube(rng, g, 50);

        cube_list R = cofactor(T, p);
        std::vector<set> expect;
        for (set q : members_of(T))
            if (q != p && ref_dist(g, q, p) == 0)
                expect.push_back(q);
        EXPECT_EQ(members_of(R), expect);
        for (int i = 0; i < g.parts; i++)
            EXPECT_EQ(bit(R[0], i), bit(T[0], i) || !bit(p, i));
        cubelist_free(R);

        /* scofactor by the cube p restricted to one variable */
        int v = rng.below(g.vars());
        set q = set_new(g.parts);
        for (int i = 0; i < g.parts; i++)
            put_bit(q, i, (i >= g.first[v] && i < g.first[v] + g.count[v]) ? bit(p, i) : true);
        R = scofactor(T, q, v);
        expect.clear();
        for (set m : members_of(T))
            if (ref_meet(g, m, q, v))
                expect.push_back(m);
        EXPECT_EQ(members_of(R), expect) << "variable " << v;
        for (int i = 0; i < g.parts; i++)
            EXPECT_EQ(bit(R[0], i), bit(T[0], i) || !bit(q, i));
        cubelist_free(R);
        set_free(q);

        if (!own)
            set_free(p);
        cubelist_free(T);
        sf_free(F);
    }
}

TEST_F(UnateCofactor, ScofactorTestsOnlyItsVariable)
{
    setup_geometry(Layout(3, {}));
    /* p = *-0-* over three variables: keep a member unconstrained in
       variable 1 and one with the value 0 there, drop one whose variable-1
       parts are all outside p. */
    set_family *F = family_of({{0, 2, 3, 4}, {0, 1, 3, 4, 5}, {1, 2, 4}});
    set p = make_set(6, {0, 1, 2, 4, 5});
    cube_list T = cube1list(F);
    cube_list R = scofactor(T, p, 1);
    std::vector<set> expect = {GETSET(F, 0), GETSET(F, 2)};
    EXPECT_EQ(members_of(R), expect);
    EXPECT_EQ(words_of(R[0]), std::vector<word_t>{0x8u});
    cubelist_free(R);
    cubelist_free(T);
    set_free(p);
    sf_free(F);

    /* A member used as the splitting cube is left out, an equal copy is
       kept. */
    F = family_of({{0, 1, 2, 4, 5}, {0, 1, 2, 4, 5}, {0, 1, 3, 4, 5}});
    T = cube1list(F);
    R = scofactor(T, GETSET(F, 0), 1);
    EXPECT_EQ(members_of(R), std::vector<set>{GETSET(F, 1)});
    cubelist_free(R);
    cubelist_free(T);
    sf_free(F);
}

TEST_F(UnateCofactor, MassiveCountOfTwoBinaryVariables)
{
    setup_geometry(Layout(2, {}));
    set_family *F = family_of({{1, 2, 3}, {0, 3}}); /* *1-*, *01* */
    cube_list T = cube1list(F);
    EXPECT_EQ(massive_count(T), 0);
    EXPECT_EQ(std::vector<int>(cdata.zeros_per_part, cdata.zeros_per_part + 4),
              (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(cdata.active_parts_per_var[0], 2);
    EXPECT_EQ(cdata.active_parts_per_var[1], 1);
    EXPECT_EQ(cdata.var_unate[0], 0);
    EXPECT_EQ(cdata.var_unate[1], 1);
    EXPECT_EQ(cdata.zeros_per_var[0], 2);
    EXPECT_EQ(cdata.zeros_per_var[1], 1);
    EXPECT_EQ(cdata.active_var_count, 2);
    EXPECT_EQ(cdata.unate_var_count, 1);

    /* Once cofactored by the full cube every member is full. */
    set_copy(T[0], cube.all_parts);
    EXPECT_EQ(massive_count(T), 0);
    EXPECT_EQ(cdata.active_var_count, 0);
    EXPECT_EQ(cdata.unate_var_count, 0);
    EXPECT_EQ(cdata.zeros_per_var[1], 0);
    cubelist_free(T);
    sf_free(F);
}

/* The selection rule restated over counts read bit by bit. */
int reference_best(const Layout &g, const std::vector<int> &zeros)
{
    int best = -1, most_active = 0, most_zeros = 0, most_balanced = 32000;
    for (int v = 0; v < g.vars(); v++) {
        int active = 0, sum = 0, largest = 0;
        for (int i = g.first[v]; i < g.first[v] + g.count[v]; i++) {
            active += zeros[i] > 0;
            sum += zeros[i];
            largest = std::max(largest, zeros[i]);
        }
        int balance = v < g.num_binary ? largest : active;
        bool take = active > most_active ||
                    (active == most_active &&
                     (sum > most_zeros || (sum == most_zeros && balance < most_balanced)));
        if (take) {
            best = v;
            most_active = active;
            most_zeros = sum;
            most_balanced = balance;
        }
    }
    return best;
}

TEST_F(UnateCofactor, MassiveCountMatchesReference)
{
    Layout g(17, {3, 35});
    setup_geometry(g);
    Rng rng(5);
    for (int trial = 0; trial < 300; trial++) {
        set_family *F = random_cover(rng, g, rng.below(9), rng.below(90));
        cube_list T = cube1list(F);
        set c = random_proper_cube(rng, g, 80);
        set_copy(T[0], c);
        set_free(c);
        std::vector<int> zeros(g.parts, 0);
        for (set q : members_of(T))
            for (int i = 0; i < g.parts; i++)
                zeros[i] += !bit(q, i) && !bit(T[0], i);

        int best = massive_count(T);
        EXPECT_EQ(std::vector<int>(cdata.zeros_per_part, cdata.zeros_per_part + g.parts), zeros);
        int active_vars = 0, unate_vars = 0;
        for (int v = 0; v < g.vars(); v++) {
            int active = 0, sum = 0;
            for (int i = g.first[v]; i < g.first[v] + g.count[v]; i++) {
                active += zeros[i] > 0;
                sum += zeros[i];
            }
            EXPECT_EQ(cdata.zeros_per_var[v], sum);
            EXPECT_EQ(cdata.active_parts_per_var[v], active);
            EXPECT_EQ(cdata.var_unate[v], active == 1 ? 1 : 0);
            active_vars += active > 0;
            unate_vars += active == 1;
        }
        EXPECT_EQ(cdata.active_var_count, active_vars);
        EXPECT_EQ(cdata.unate_var_count, unate_vars);
        EXPECT_EQ(best, reference_best(g, zeros));
        EXPECT_EQ(cdata.best_var, best);
        cubelist_free(T);
        sf_free(F);
    }
}

TEST_F(UnateCofactor, MassiveCountTieBreaks)
{
    struct tie_case {
        const char *what;
        int binary;
        std::vector<int> mv;
        std::vector<std::vector<int>> members;
        int best;
    };
    std::vector<tie_case> cases = {
        /* zeros var0 (1, 1), var1 (1, 2), var2 (2, 2): all binate, var2
           has the most zeros. */
        {"most zeros", 3, {}, {{0, 2, 5}, {1, 2, 5}, {0, 1, 3, 4}, {0, 1, 2, 3, 4}}, 2},
        /* var1 (1, 2) and var2 (2, 1): a full tie, the lower wins. */
        {"full tie", 3, {}, {{0, 2, 5}, {1, 2, 5}, {0, 1, 3, 4}}, 1},
        /* var0 inactive, var1 (1, 3) and var2 (2, 2): equal sums, var2 is
           more balanced. */
        {"balance", 3, {}, {{0, 1, 2, 5}, {0, 1, 2, 5}, {0, 1, 2, 4}, {0, 1, 3, 4}}, 2},
        /* var0 binary with two active parts against a four-valued var1
           with four: activity first. */
        {"activity", 1, {4}, {{0, 2, 3, 4, 5}, {1, 2, 3}, {0, 1, 4, 5}}, 1},
        /* Two three-valued variables, zeros (3, 1, 0) and (2, 2, 0): a
           multiple-valued variable's balance is its active count, so they
           tie and the lower wins (the larger count would pick var1). */
        {"mv balance", 0, {3, 3}, {{1, 2, 4, 5}, {1, 2, 4, 5}, {1, 2, 3, 5}, {0, 2, 3, 5}}, 0},
    };
    for (const tie_case &k : cases) {
        setup_geometry(Layout(k.binary, k.mv));
        set_family *F = sf_new(4, cube.num_parts);
        for (const std::vector<int> &m : k.members) {
            set c = set_new(cube.num_parts);
            for (int i : m)
                put_bit(c, i, true);
            sf_addset(F, c);
            set_free(c);
        }
        cube_list T = cube1list(F);
        EXPECT_EQ(massive_count(T), k.best) << k.what;
        EXPECT_EQ(cdata.best_var, k.best) << k.what;
        cubelist_free(T);
        sf_free(F);
        setdown_cube();
        VEL_FREE(cube.part_count);
    }
}

TEST_F(UnateCofactor, SplitOfAVariable)
{
    struct split_case {
        const char *what;
        int var;
        std::vector<int> in_cofactor; /* parts already in slot 0 */
        std::vector<int> left, right;
    };
    /* Variables: 0, 1 binary (parts 0-3), 2 with five values (4-8),
       3 with two values (9-10). */
    std::vector<split_case> cases = {
        {"binary, both free", 0, {}, {0}, {1}},
        {"binary, one in cofactor", 1, {2}, {}, {3}},
        {"five free values", 2, {}, {4, 5}, {6, 7, 8}},
        {"five values, two in cofactor", 2, {4, 7}, {5}, {6, 8}},
        {"one free value", 3, {9}, {}, {10}},
        {"no free value", 3, {9, 10}, {}, {}},
    };
    setup_geometry(Layout(2, {5, 2}));
    for (const split_case &k : cases) {
        cube_list T = VEL_ALLOC(set, 3);
        T[0] = set_new(cube.num_parts);
        cubelist_terminate(T, T + 2);
        for (int i : k.in_cofactor)
            set_insert(T[0], i);
        cdata.best_var = k.var;
        set cl = set_new(cube.num_parts), cr = set_new(cube.num_parts);
        EXPECT_EQ(binate_split_select(T, cl, cr), k.var) << k.what;
        int lo = cube.part_first[k.var], hi = cube.part_last[k.var];
        for (int i = 0; i < cube.num_parts; i++) {
            bool inside = i >= lo && i <= hi;
            bool want_l = !inside || std::count(k.left.begin(), k.left.end(), i) > 0;
            bool want_r = !inside || std::count(k.right.begin(), k.right.end(), i) > 0;
            EXPECT_EQ(bit(cl, i), want_l) << k.what << ": left part " << i;
            EXPECT_EQ(bit(cr, i), want_r) << k.what << ": right part " << i;
        }
        set_free(cl);
        set_free(cr);
        cubelist_free(T);
    }
}

TEST_F(UnateCofactor, PartitionIntoComponents)
{
    setup_geometry(Layout(3, {}));
    /* *1--* and *-1-* share no active variable. */
    set_family *F = family_of({{1, 2, 3, 4, 5}, {0, 1, 3, 4, 5}});
    cube_list T = cube1list(F);
    cube_list A = nullptr, B = nullptr;
    ASSERT_EQ(cubelist_partition(T, &A, &B), 1);
    EXPECT_EQ(members_of(A), std::vector<set>{GETSET(F, 0)});
    EXPECT_EQ(members_of(B), std::vector<set>{GETSET(F, 1)});
    EXPECT_NE(A[0], T[0]) << "each part gets its own cofactor cube";
    EXPECT_TRUE(setp_equal(A[0], T[0]));
    EXPECT_TRUE(setp_equal(B[0], T[0]));
    cubelist_free(A);
    cubelist_free(B);
    cubelist_free(T);
    sf_free(F);

    /* *11-* and *-1-* share variable 1. */
    F = family_of({{1, 3, 4, 5}, {0, 1, 3, 4, 5}});
    T = cube1list(F);
    A = B = nullptr;
    EXPECT_EQ(cubelist_partition(T, &A, &B), 0);
    EXPECT_EQ(A, nullptr);
    EXPECT_EQ(B, nullptr);
    cubelist_free(T);
    sf_free(F);

    /* *1--*, *--1*, *1-0*, *-1-*: the third member links the first two,
       but only after the second was passed over, so a second pass is
       needed; the fourth shares nothing and is split off. */
    F = family_of({{1, 2, 3, 4, 5}, {0, 1, 2, 3, 5}, {1, 2, 3, 4}, {0, 1, 3, 4, 5}});
    T = cube1list(F);
    ASSERT_EQ(cubelist_partition(T, &A, &B), 1);
    EXPECT_EQ(members_of(A), (std::vector<set>{GETSET(F, 0), GETSET(F, 1), GETSET(F, 2)}));
    EXPECT_EQ(members_of(B), std::vector<set>{GETSET(F, 3)});
    cubelist_free(A);
    cubelist_free(B);
    cubelist_free(T);
    sf_free(F);

    /* The cofactor cube decides activity: *10-* and *0-1* share variable
       0, unless variable 0 is in the cofactor cube. */
    F = family_of({{1, 2, 4, 5}, {0, 2, 3, 5}});
    T = cube1list(F);
    EXPECT_EQ(cubelist_partition(T, &A, &B), 0);
    set_or(T[0], T[0], cube.var_part_mask[0]);
    ASSERT_EQ(cubelist_partition(T, &A, &B), 1);
    EXPECT_EQ(members_of(A), std::vector<set>{GETSET(F, 0)});
    EXPECT_EQ(members_of(B), std::vector<set>{GETSET(F, 1)});
    cubelist_free(A);
    cubelist_free(B);
    cubelist_free(T);
    sf_free(F);
}

TEST_F(UnateCofactor, PartitionSplitsFunctionIntoIndependentSums)
{
    /* On random lists: when a split is reported, no variable is active in
       both parts, and the parts' members are T's, marked and unmarked. */
    Layout g(6, {4});
    setup_geometry(g);
    Rng rng(23);
    int splits = 0;
    for (int trial = 0; trial < 300; trial++) {
        set_family *F = random_cover(rng, g, 2 + rng.below(5), 80);
        cube_list T = cube1list(F);
        cube_list A = nullptr, B = nullptr;
        int n = cubelist_partition(T, &A, &B);
        std::vector<set> all = members_of(T);
        /* The component of the first member, grown by search over "shares
           a variable that is not full in either". */
        std::vector<bool> in(all.size(), false);
        in[0] = true;
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t i = 0; i < all.size(); i++)
                for (size_t j = 0; j < all.size() && !in[i]; j++)
                    for (int v = 0; v < g.vars() && in[j] && !in[i]; v++)
                        if (!ref_full(g, all[i], v) && !ref_full(g, all[j], v))
                            in[i] = grew = true;
        }
        std::vector<set> component;
        for (size_t i = 0; i < all.size(); i++)
            if (in[i])
                component.push_back(all[i]);
        EXPECT_EQ(n == 0, component.size() == all.size());
        if (n == 0) {
            for (set q : all)
                EXPECT_TRUE(TESTP(q, FLAG_COVERED));
        } else {
            splits++;
            std::vector<set> a = members_of(A), b = members_of(B);
            EXPECT_EQ((int)b.size(), n);
            EXPECT_EQ(a.size() + b.size(), all.size());
            EXPECT_EQ(a, component);
            for (set q : a)
                EXPECT_TRUE(TESTP(q, FLAG_COVERED));
            for (set q : b)
                EXPECT_FALSE(TESTP(q, FLAG_COVERED));
            for (int v = 0; v < g.vars(); v++) {
                bool in_a = false, in_b = false;
                for (set q : a)
                    in_a |= !ref_full(g, q, v);
                for (set q : b)
                    in_b |= !ref_full(g, q, v);
                EXPECT_FALSE(in_a && in_b) << "variable " << v << " in both parts";
            }
            cubelist_free(A);
            cubelist_free(B);
        }
        cubelist_free(T);
        sf_free(F);
    }
    EXPECT_GT(splits, 20);
}

} // namespace
