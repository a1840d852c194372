/*
 * The cube geometry: part and word ranges, masks and the tail word for
 * binary, multiple-valued and mixed layouts, and the setup's checks.
 */
#include "test_cube_helpers.h"

namespace {

using namespace cube_test;

// Checks the global cube geometry that cube_setup derives from num_vars, num_binary_vars and
// part_count. Most tests describe the variables in a Layout, build the geometry with
// setup_geometry and compare the globals with it, through expect_geometry or with numbers worked
// by hand. The others write the cube fields directly to reach negative, silly or oversized input.
// One geometry has to be torn down before the next is built, and part_count is freed separately
// because setdown_cube leaves it alone.
class CubeGeometry : public CubeTest {};

/* Every field of the geometry against the layout computed in the test. */
void expect_geometry(const Layout &g)
{
    // Stops here on a mismatch, because the loops below index the library's arrays by this count.
    ASSERT_EQ(cube.num_vars, g.vars());
    EXPECT_EQ(cube.num_parts, g.parts);
    EXPECT_EQ(cube.num_multi_vars, g.vars() - g.num_binary);
    // The output variable is the last multiple-valued one; a purely binary layout has none, shown
    // as -1.
    EXPECT_EQ(cube.output_var, g.vars() > g.num_binary ? g.vars() - 1 : -1);
    set binary = set_new(g.parts), mv = set_new(g.parts);
    for (int v = 0; v < g.vars(); v++) {
        int first = g.first[v], last = g.first[v] + g.count[v] - 1;
        EXPECT_EQ(cube.part_count[v], g.count[v]) << v;
        EXPECT_EQ(cube.part_first[v], first) << v;
        EXPECT_EQ(cube.part_last[v], last) << v;
        // Word 0 of a set is its header, so data words count from 1: part 40 lies in word 40 / 32
        // + 1 = 2.
        EXPECT_EQ(cube.word_first[v], first / 32 + 1) << v;
        EXPECT_EQ(cube.word_last[v], last / 32 + 1) << v;
        EXPECT_EQ(cube.var_sparse[v], v < g.num_binary ? 0 : 1) << v;
        // Looks at every part and not just the variable's range, so a stray bit outside it fails
        // too.
        for (int i = 0; i < g.parts; i++)
            EXPECT_EQ(bit(cube.var_part_mask[v], i), i >= first && i <= last) << v << " " << i;
        for (int i = first; i <= last; i++)
            put_bit(v < g.num_binary ? binary : mv, i, true);
    }
    EXPECT_EQ(words_of(cube.binary_part_mask), words_of(binary));
    EXPECT_EQ(words_of(cube.mv_part_mask), words_of(mv));
    // From here on the set stands for the full cube, no longer for the binary parts.
    set_fill(binary, g.parts);
    EXPECT_EQ(words_of(cube.all_parts), words_of(binary));
    EXPECT_TRUE(setp_empty(cube.no_parts));
    for (int i = 0; i < CUBE_SCRATCH_COUNT; i++) {
        ASSERT_NE(cube.scratch[i], nullptr);
        EXPECT_EQ(LOOP(cube.scratch[i]), SET_DATA_WORDS(g.parts));
    }
    for (int i = 0; i < g.parts; i++)
        EXPECT_EQ(cdata.zeros_per_part[i], 0);
    for (int v = 0; v < g.vars(); v++)
        EXPECT_EQ(cdata.zeros_per_var[v] + cdata.active_parts_per_var[v] + cdata.var_unate[v], 0);
    set_free(binary);
    set_free(mv);
}

TEST_F(CubeGeometry, ThreeInputsTwoOutputs)
{
    // Binary variables take parts 0 to 5 and the output variable parts 6 and 7.
    Layout g(3, {2});
    setup_geometry(g);
    expect_geometry(g);
    EXPECT_EQ(cube.num_parts, 8);
    EXPECT_EQ(cube.input_tail_word, 1);
    // Bits 0, 2 and 4: the first part of each binary variable.
    EXPECT_EQ(cube.input_tail_mask, 0x15u);
    EXPECT_EQ(cube.output_var, 3);
}

TEST_F(CubeGeometry, TailWordAndMask)
{
    // The tail word is the one holding the last binary part, and its mask marks the first part of
    // each binary variable there. With 20 binary variables parts 32 to 39 fall in word 2, giving
    // bits 0, 2, 4 and 6, or 0x55.
    struct {
        int binary;
        std::vector<int> mv;
        int tail_word;
        word_t tail_mask;
    } cases[] = {
        {5, {}, 1, 0x155u},           /* binary only */
        {16, {4}, 1, 0x55555555u},    /* the binary parts fill word 1 exactly */
        {17, {3}, 2, 0x1u},           /* variable 16 alone in word 2 */
        {20, {40, 5}, 2, 0x55u},      /* mixed, mv variable crossing words */
        {33, {5, 70}, 3, 0x1u},
        {0, {3, 40, 7}, -1, 0},       /* multiple-valued only */
        {0, {}, -1, 0},               /* no variables: an empty full cube */
    };
    for (auto &c : cases) {
        Layout g(c.binary, c.mv);
        setup_geometry(g);
        expect_geometry(g);
        EXPECT_EQ(cube.input_tail_word, c.tail_word) << c.binary;
        if (c.tail_word > 0) {
            EXPECT_EQ(cube.input_tail_mask, c.tail_mask) << c.binary;
        }
        // setup_geometry allocates a new part_count for each case, so the old one must go first or
        // it would leak.
        setdown_cube();
        VEL_FREE(cube.part_count);
    }
}

TEST_F(CubeGeometry, NegativePartCountCountsByMagnitude)
{
    cube.num_vars = 3;
    cube.num_binary_vars = 1;
    cube.part_count = VEL_ALLOC(int, 3);
    cube.part_count[0] = -9; /* overwritten with 2 */
    cube.part_count[1] = -5;
    cube.part_count[2] = 3;
    cube_setup();
    EXPECT_EQ(cube.part_count[0], 2);
    EXPECT_EQ(cube.part_count[1], -5) << "the reader's entry is left as it was";
    // Sizes add up as 2 + 5 + 3, so variable 1 spans parts 2 to 6 and variable 2 starts at 7.
    EXPECT_EQ(cube.num_parts, 10);
    EXPECT_EQ(cube.part_first[1], 2);
    EXPECT_EQ(cube.part_last[1], 6);
    EXPECT_EQ(cube.part_first[2], 7);
    EXPECT_EQ(set_ord(cube.var_part_mask[1]), 5);
}

TEST_F(CubeGeometry, SetdownReleasesAndNulls)
{
    long blocks = vel_alloc_count();
    Layout g(4, {50, 3});
    setup_geometry(g);
    setdown_cube();
    EXPECT_EQ(vel_alloc_count(), blocks + 1) << "only part_count remains";
    EXPECT_EQ(cube.all_parts, nullptr);
    EXPECT_EQ(cube.var_part_mask, nullptr);
    EXPECT_EQ(cube.scratch, nullptr);
    EXPECT_EQ(cube.part_first, nullptr);
    EXPECT_EQ(cdata.zeros_per_part, nullptr);
    EXPECT_EQ(cube.num_vars, 6) << "scalars stay";
    EXPECT_EQ(cube.num_parts, 61);
    setdown_cube(); /* nothing left to release */
}

/* A caller that changes num_vars before tearing the old geometry down must
   neither leak its masks nor release masks that were never made. */
TEST_F(CubeGeometry, SetdownAfterNumVarsChanged)
{
    Layout g(2, {3, 4});
    setup_geometry(g);
    // Folds the last variable into the one before: sizes 2, 2, 3, 4 become 2, 2, 7, hence 11 parts
    // ending at part 10.
    cube.part_count[2] += cube.part_count[3];
    cube.num_vars = 3;
    setdown_cube();
    cube_setup();
    EXPECT_EQ(cube.num_parts, 11);
    EXPECT_EQ(cube.part_last[2], 10);
}

TEST_F(CubeGeometry, SillySizesStopTheRun)
{
    cube.part_count = VEL_ALLOC(int, 4);
    cube.num_vars = 3;
    // Both values lie just outside the valid range of 0 to num_vars.
    for (int nb : {-1, 4}) {
        cube.num_binary_vars = nb;
        long blocks = vel_alloc_count();
        EXPECT_FATAL(cube_setup(), "cube size is silly, error in .i/.o or .mv");
        // The fatal exit jumps out of cube_setup, so a block allocated before the check would be
        // lost.
        EXPECT_EQ(vel_alloc_count(), blocks);
        EXPECT_EQ(cube.all_parts, nullptr);
    }
}

TEST_F(CubeGeometry, OversizedCubeStopsTheRun)
{
    cube.part_count = VEL_ALLOC(int, 3);
    cube.num_vars = 3;
    cube.num_binary_vars = 1;
    cube.part_count[1] = 2000000000;
    cube.part_count[2] = 2000000000; /* the sum overflows an int */
    long blocks = vel_alloc_count();
    EXPECT_FATAL(cube_setup(), "set of 4000000002 parts exceeds the limit of 32736");
    // 2 + 32733 + 2 is one part over the limit; dropping the last size to 1 below lands exactly on
    // it.
    cube.part_count[1] = SET_MAX_PARTS - 3;
    cube.part_count[2] = 2;
    EXPECT_FATAL(cube_setup(), "set of 32737 parts exceeds the limit of 32736");
    EXPECT_EQ(vel_alloc_count(), blocks);
    cube.part_count[2] = 1;
    cube_setup();
    EXPECT_EQ(cube.num_parts, SET_MAX_PARTS);
    EXPECT_EQ(LOOP(cube.all_parts), 1023);
}

TEST_F(CubeGeometry, ForgetZerosEverything)
{
    // vel_alloc_release_all frees blocks whoever owns them, so it may only run when nothing else
    // is live.
    if (vel_alloc_count() != 0)
        GTEST_SKIP() << "the wholesale release below needs a clean start";
    Layout g(3, {4});
    setup_geometry(g);
    sf_free(sf_new(2, g.parts));
    vel_alloc_release_all();
    // The globals still point at released memory here. They must be forgotten, not torn down, and
    // the fixture's later setdown_cube then finds only nulls.
    cube_forget();
    sf_forget();
    EXPECT_EQ(cube.part_count, nullptr);
    EXPECT_EQ(cube.all_parts, nullptr);
    EXPECT_EQ(cube.num_vars, 0);
    EXPECT_EQ(cube.num_parts, 0);
    EXPECT_EQ(cdata.zeros_per_part, nullptr);
    EXPECT_EQ(vel_alloc_count(), 0);
}

} // namespace
