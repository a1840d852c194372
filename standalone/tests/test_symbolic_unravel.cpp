/*
 * test_symbolic_unravel.cpp -- splitting multiple-valued cubes into cubes
 * of one value per variable.
 */
#include "test_pla_helpers.h"

namespace
{

// Checks the routines that split a cube holding several values of a variable into cubes that hold
// fewer. Each test first calls geometry(), which reads a small generated PLA so that the library's
// layout matches the test's shape. Covers are then built from text, split, and compared as text
// or, for random covers, as functions. The range form splits the listed variables down to single
// values, while the srmv form leaves full variables and the outputs whole. After a successful
// split the tests use only the returned family.
class SymbolicUnravel : public PlaTest
{
  protected:
    /* Set up the geometry of a shape through the reader. */
    void geometry(const Shape &s)
    {
        // The output counts as one more variable after the inputs, hence the + 1, and its size
        // ends the line.
        std::string t =
            ".mv " + std::to_string(s.input_vars() + 1) + " " + std::to_string(s.binary);
        for (int m : s.mv)
            t += " " + std::to_string(m);
        t += " " + std::to_string(s.outputs) + "\n";
        // One row that is full in every variable: shape {1, {3, 4}, 1} gives "- 111 1111 1".
        for (int v = 0; v < s.binary; v++)
            t += '-';
        for (int m : s.mv)
            t += " " + std::string(m, '1');
        t += " " + std::string(s.outputs, '1') + "\n";
        read_ok(t, TYPE_F | TYPE_D | TYPE_R);
        expect_geometry(s);
    }
};

TEST_F(SymbolicUnravel, OutputsOneAtATime)
{
    Shape s{2, {}, 3};
    geometry(s);
    set_family *F = make_cover(s, {"1- 101", "01 010"});
    // Both cubes get flags, though only the first is split: the second has a single output, and
    // its flags must be cleared all the same.
    SET(GETSET(F, 0), FLAG_PRIME);
    SET(GETSET(F, 1), FLAG_PRIME | FLAG_ACTIVE);
    F = unravel_range(F, 2, 2);
    EXPECT_EQ(cover_text(s, F), (std::vector<std::string>{"1- 100", "1- 001", "01 010"}));
    for (int i = 0; i < F->count; i++)
        EXPECT_EQ(GETSET(F, i)[0] & FLAG_MASK, 0u) << i;
    sf_free(F);
}

TEST_F(SymbolicUnravel, MixedRadixOrder)
{
    Shape s{1, {3, 4}, 1};
    geometry(s);
    // The first cube has 2 values in variable 1 and 3 in variable 2, so it gives 2 * 3 = 6 cubes,
    // with variable 2 varying fastest. The second has one value in each and stays one cube.
    set_family *F = make_cover(s, {"- 101 1101 1", "1 010 0010 1"});
    F = unravel(F, 1);
    EXPECT_EQ(cover_text(s, F), (std::vector<std::string>{
                                    "- 100 1000 1", "- 100 0100 1", "- 100 0001 1", "- 001 1000 1",
                                    "- 001 0100 1", "- 001 0001 1", "1 010 0010 1"}));
    sf_free(F);
}

TEST_F(SymbolicUnravel, ExpansionLimit)
{
    // Six ten-valued variables give 10^6 cubes, which is still accepted. Adding the two-valued
    // variable 6 makes 2 * 10^6, which is refused.
    Shape s{0, {10, 10, 10, 10, 10, 10, 2}, 1};
    geometry(s);
    std::string line;
    for (int v = 0; v < 6; v++)
        line += "1111111111 ";
    line += "11 1";
    set_family *F = make_cover(s, {line});
    F = unravel_range(F, 0, 5);
    ASSERT_EQ(F->count, 1000000);
    std::string first, last;
    for (int v = 0; v < 6; v++) {
        first += "1000000000 ";
        last += "0000000001 ";
    }
    EXPECT_EQ(cube_text(s, GETSET(F, 0)), first + "11 1");
    EXPECT_EQ(cube_text(s, GETSET(F, 999999)), last + "11 1");
    sf_free(F);

    /* One more doubling goes past the limit before anything is allocated. */
    set_family *volatile G = make_cover(s, {line});
    long before = vel_alloc_count();
    volatile bool jumped = false;
    testing::internal::CaptureStdout();
    // The error path comes back through longjmp, so locals that change after setjmp must be
    // volatile to keep a defined value. G is assigned only if the call returns; after the jump it
    // still points at the unsplit family, which is freed below.
    if (setjmp(ex_buf__) == 0)
        G = unravel_range(G, 0, 6);
    else
        jumped = true;
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(jumped);
    EXPECT_EQ(out, "velmin: unreasonable expansion in unravel\n");
    EXPECT_EQ(vel_alloc_count(), before);
    sf_free(G);
}

TEST_F(SymbolicUnravel, SingleRowSplitsPartialValuesOnly)
{
    Shape s{1, {4, 3}, 2};
    geometry(s);
    // The cubes give 2 + 1 + 2 + 4 = 9 results. Full variables (1111, 111) and the output pair 11
    // are not split.
    set_family *F = make_cover(
        s, {"1 0110 111 11", "- 1111 010 11", "0 1000 101 10", "0 1010 011 01"});
    SET(GETSET(F, 0), FLAG_PRIME);
    F = unravel_srmv(F);
    /* A cube split in two variables: the first one varies slowest. */
    EXPECT_EQ(cover_text(s, F),
              (std::vector<std::string>{"1 0100 111 11", "1 0010 111 11", "- 1111 010 11",
                                        "0 1000 100 10", "0 1000 001 10", "0 1000 010 01",
                                        "0 1000 001 01", "0 0010 010 01", "0 0010 001 01"}));
    /* The copies keep the header of their cube. */
    EXPECT_TRUE(TESTP(GETSET(F, 0), FLAG_PRIME));
    EXPECT_TRUE(TESTP(GETSET(F, 1), FLAG_PRIME));
    EXPECT_FALSE(TESTP(GETSET(F, 2), FLAG_PRIME));
    sf_free(F);
}

TEST_F(SymbolicUnravel, EveryCoverOfTheChain)
{
    Shape s{0, {3}, 1};
    geometry(s);
    sf_free(P->on_set);
    P->on_set = make_cover(s, {"110 1"});
    P->on_set->next_family = make_cover(s, {"011 1", "100 1"});
    P->on_set->next_family->next_family = make_cover(s, {"111 1"});
    sf_free(P->dc_set);
    P->dc_set = make_cover(s, {"101 1"});
    sf_free(P->off_set);
    P->off_set = make_cover(s, {"011 1"});
    // Only the on-set chain is asked for here. The dc-set cube 101 could be split too, so finding
    // it unchanged shows that the type argument is obeyed.
    unravel_srmv_PLA(P, TYPE_F);
    std::vector<std::vector<std::string>> chain;
    for (set_family *F = P->on_set; F != nullptr; F = F->next_family)
        chain.push_back(cover_text(s, F));
    EXPECT_EQ(chain, (std::vector<std::vector<std::string>>{
                         {"100 1", "010 1"}, {"010 1", "001 1", "100 1"}, {"111 1"}}));
    EXPECT_EQ(cover_text(s, P->dc_set), std::vector<std::string>{"101 1"});
    unravel_srmv_PLA(P, TYPE_D | TYPE_R);
    EXPECT_EQ(cover_text(s, P->dc_set), (std::vector<std::string>{"100 1", "001 1"}));
    EXPECT_EQ(cover_text(s, P->off_set), (std::vector<std::string>{"010 1", "001 1"}));
}

TEST_F(SymbolicUnravel, FunctionIsKept)
{
    Shape s{2, {3, 4}, 3};
    geometry(s);
    uint32_t x = 31;
    // Takes the high half of the generator's state, since the low bits of a power-of-two modulus
    // repeat with short periods. The fixed seed gives the same covers on every run.
    auto pick = [&](int n) {
        x = x * 1103515245u + 12345u;
        return (int)((x >> 16) % (uint32_t)n);
    };
    for (int trial = 0; trial < 30; trial++) {
        std::vector<std::string> lines;
        // The bound is drawn again before each pass, so the row count is between 1 and 5 but not
        // evenly spread.
        for (int k = 0; k < 1 + pick(5); k++) {
            std::string l;
            for (int v = 0; v < 2; v++)
                l += "01-"[pick(3)];
            // 3 + 4 + 3 characters for the two multiple-valued variables and the outputs, each 1
            // with odds of two in three. A variable may come out with no value at all, so the
            // checks below ask for at most one value, not exactly one.
            for (int j = 0; j < 10; j++)
                l += "011"[pick(3)];
            lines.push_back(l);
        }
        set_family *F = make_cover(s, lines);
        Fn f = fn_of_cover(s, F);
        // Splits a copy, because F itself is handed to unravel_srmv afterwards.
        set_family *R = unravel_range(sf_save(F), 2, 4);
        EXPECT_EQ(fn_of_cover(s, R), f);
        for (int i = 0; i < R->count; i++)
            for (int v = 2; v < 5; v++)
                EXPECT_LE(var_parts_in(GETSET(R, i), v), 1);
        sf_free(R);
        R = unravel_srmv(F);
        EXPECT_EQ(fn_of_cover(s, R), f);
        // Variable 4, the output, is left out here because this form does not split it.
        for (int i = 0; i < R->count; i++)
            for (int v = 2; v < 4; v++) {
                int used = var_parts_in(GETSET(R, i), v);
                EXPECT_TRUE(used <= 1 || used == s.size(v));
            }
        sf_free(R);
    }
}

} // namespace
