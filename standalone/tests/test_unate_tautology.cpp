/*
 * Tautology and the containment of a cube in a cover on hand-made cases:
 * each decided by a different step of the recursion.
 */
#include "test_unate_reference.h"

using namespace unate_test;

namespace {

class UnateTautology : public CubeTest {};

set cube_of(const char *text)
{
    set c = set_new(cube.num_parts);
    for (int v = 0; text[v] != 0; v++) {
        if (text[v] != '1')
            set_insert(c, 2 * v);
        if (text[v] != '0')
            set_insert(c, 2 * v + 1);
    }
    return c;
}

set_family *cover_of(const std::vector<const char *> &cubes)
{
    set_family *F = sf_new((int)cubes.size(), cube.num_parts);
    for (const char *t : cubes) {
        set c = cube_of(t);
        sf_addset(F, c);
        set_free(c);
    }
    return F;
}

TEST_F(UnateTautology, BinaryCases)
{
    struct taut_case {
        const char *what;
        int vars;
        std::vector<const char *> cover;
        int tautology;
    };
    std::vector<taut_case> cases = {
        {"no members", 2, {}, 0},
        {"the full cube", 2, {"01", "--"}, 1},
        {"one active variable", 2, {"0-", "1-"}, 1},
        {"unate", 2, {"0-", "-0"}, 0},
        {"a part never covered", 2, {"0-", "01"}, 0},
        {"one split", 2, {"00", "01", "1-"}, 1},
        {"one split, one point missing", 2, {"00", "1-"}, 0},
        {"unate reduction to one active variable", 3, {"0--", "1--", "-0-", "--1"}, 1},
        {"unate reduction to an uncovered part", 3, {"0-0", "1--", "-0-"}, 0},
        {"components, neither holds", 6, {"10----", "01----", "--10--", "--01--", "----10", "----01"},
         0},
        {"components, the first holds", 8,
         {"00------", "01------", "1-------", "--10----", "--01----", "----10--", "----01--",
          "------10", "------01"},
         1},
        {"components, the second holds", 6,
         {"10----", "01----", "--0---", "--1---", "---0--", "---1--", "----0-", "----1-"}, 1},
        {"lightly used variable", 3, {"1--", "-1-", "--1", "000"}, 1},
        {"single members hold both values of a variable", 3, {"0--", "1--", "-10", "-01"}, 1},
        {"single members leave a cube the others cover", 3, {"0--", "-0-", "11-"}, 1},
        {"single members leave a cube the others miss", 3, {"0--", "-0-", "111", "-00"}, 0},
    };
    for (const taut_case &k : cases) {
        setup_geometry(Layout(k.vars, {}));
        set_family *F = cover_of(k.cover);
        EXPECT_EQ(tautology(cube1list(F)), k.tautology) << k.what;
        sf_free(F);
        setdown_cube();
        VEL_FREE(cube.part_count);
    }
}

TEST_F(UnateTautology, EmptyListWithFullCofactorIsNotATautology)
{
    setup_geometry(Layout(2, {3}));
    set_family *F = sf_new(0, cube.num_parts);
    cube_list T = cube1list(F);
    set_copy(T[0], cube.all_parts);
    EXPECT_EQ(tautology(T), 0);
    sf_free(F);
}

TEST_F(UnateTautology, SpecialCasesLeaveAnUndecidedListToTheCaller)
{
    /* Every variable of {11-, 00-, 1-0, 0-1, -10, -01} has two zeros on
       each value and no member has a single active variable: 4 >= 6 / 2,
       so the list is left for a split with cdata valid. */
    setup_geometry(Layout(3, {}));
    set_family *F = cover_of({"11-", "00-", "1-0", "0-1", "-10", "-01"});
    cube_list T = cube1list(F);
    ASSERT_EQ(taut_special_cases(T), 2);
    EXPECT_EQ(CUBELIST_COUNT(T), 6);
    EXPECT_EQ(cdata.best_var, 0);
    EXPECT_EQ(cdata.unate_var_count, 0);
    cubelist_free(T);

    /* The unate reduction shrinks the list in place: in {0--, 1--, -0-,
       --1} variables 1 and 2 are unate; dropping the cubes that restrict
       them leaves one active variable. */
    sf_free(F);
    F = cover_of({"0--", "1--", "-0-", "--1"});
    T = cube1list(F);
    EXPECT_EQ(taut_special_cases(T), 1);
    sf_free(F);

    /* Members with a single active variable that hold both values of
       variable 0 decide the list at once. */
    F = cover_of({"0--", "1--", "-10", "-01"});
    T = cube1list(F);
    EXPECT_EQ(taut_special_cases(T), 1);
    sf_free(F);

    /* Components over disjoint variables, with no single active variable
       in any member, left undecided by a split of the best variable (4
       zeros < 10 / 2): the third one holds. */
    setdown_cube();
    VEL_FREE(cube.part_count);
    setup_geometry(Layout(8, {}));
    F = cover_of({"10------", "01------", "--10----", "--01----", "----00--", "----01--",
                  "----10--", "----11--", "------10", "------01"});
    T = cube1list(F);
    EXPECT_EQ(taut_special_cases(T), 1);
    sf_free(F);
}

TEST_F(UnateTautology, MultipleValuedCases)
{
    /* One three-valued variable and one binary variable. */
    Layout g(1, {3});
    setup_geometry(g);
    struct mv_case {
        const char *what;
        std::vector<std::vector<int>> cover;
        int tautology;
    };
    std::vector<mv_case> cases = {
        {"values split over cubes", {{0, 1, 2, 3}, {0, 1, 4}}, 1},
        {"one value missing", {{0, 1, 2}, {0, 1, 3}}, 0},
        {"binate in both", {{0, 2, 3}, {0, 4}, {1, 2}, {1, 3, 4}}, 1},
        {"binate, a point missing", {{0, 2, 3}, {1, 2}, {1, 3, 4}}, 0},
        {"single members hold every value", {{0, 1, 2}, {0, 1, 3, 4}, {0, 3}, {1, 2, 4}}, 1},
        {"single members leave values the others miss", {{0, 1, 2}, {0, 3}, {1, 4}}, 0},
    };
    for (const mv_case &k : cases) {
        set_family *F = sf_new(4, g.parts);
        for (const std::vector<int> &parts : k.cover) {
            set c = set_new(g.parts);
            for (int i : parts)
                put_bit(c, i, true);
            sf_addset(F, c);
            set_free(c);
        }
        EXPECT_EQ(tautology(cube1list(F)), k.tautology) << k.what;
        sf_free(F);
    }
}

TEST_F(UnateTautology, CubeContainmentLeavesOutTheCubeItself)
{
    setup_geometry(Layout(2, {}));
    set_family *F = cover_of({"1-", "1-", "-1"});
    cube_list T = cube1list(F);
    set p = GETSET(F, 0);
    EXPECT_EQ(cube_is_covered(T, p), 1) << "the copy covers it";
    F->count = 1; /* only p itself */
    cubelist_free(T);
    T = cube1list(F);
    EXPECT_EQ(cube_is_covered(T, p), 0) << "p itself is left out";
    cubelist_free(T);

    F->count = 3;
    T = cube1list(F);
    set q = cube_of("11");
    set r = cube_of("0-");
    set s = cube_of("01");
    EXPECT_EQ(cube_is_covered(T, q), 1);
    EXPECT_EQ(cube_is_covered(T, r), 0);
    EXPECT_EQ(cube_is_covered(T, s), 1);
    EXPECT_EQ(CUBELIST_COUNT(T), 3) << "the list is kept";
    cubelist_free(T);
    set_free(q);
    set_free(r);
    set_free(s);
    sf_free(F);
}

} // namespace
