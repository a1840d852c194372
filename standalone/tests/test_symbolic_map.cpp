/*
 * test_symbolic_map.cpp -- .symbolic and .symbolic-output: the new
 * variables and outputs, their labels, the phase, and the function, checked
 * against the function of the file as read without the declarations.
 */
#include "test_pla_helpers.h"

#include <cstring>

namespace
{

class SymbolicMap : public PlaTest
{
};

TEST_F(SymbolicMap, InputsBecomeOneHotValues)
{
    read_ok(".i 3\n.o 1\n.ilb a b c\n.symbolic a b ; s0 s1 s2 s3 ;\n1-0 1\n");
    Shape s{1, {4}, 1};
    expect_geometry(s);
    EXPECT_EQ(cover_text(s, P->on_set), std::vector<std::string>{"0 0011 1"});
    EXPECT_EQ(fn_of_cover(s, P->off_set), fn_not(fn_of_cover(s, P->on_set)));
    const char *labels[] = {"c.bar", "c", "s0", "s1", "s2", "s3", nullptr};
    for (int j = 0; j < 7; j++) {
        if (labels[j] == nullptr)
            EXPECT_EQ(P->label[j], nullptr) << j;
        else
            EXPECT_STREQ(P->label[j], labels[j]) << j;
    }
    /* The names now belong to the label array only. */
    EXPECT_EQ(P->symbolic->names->name, nullptr);
}

TEST_F(SymbolicMap, SharedInputIsRemovedOnce)
{
    read_ok(".i 4\n.o 1\n.symbolic 0 1 ; ;\n.symbolic 1 2 ; x ;\n0110 1\n");
    Shape s{1, {4, 4}, 1};
    expect_geometry(s);
    /* (a, b) = (0, 1) is value 1 of the first new variable, (b, c) = (1, 1)
       value 3 of the second; d stays. */
    EXPECT_EQ(cover_text(s, P->on_set), std::vector<std::string>{"0 0100 0001 1"});
    const char *labels[] = {"X0", "X1", "X2", "X3", "x", "X1", "X2", "X3"};
    for (int j = 0; j < 8; j++)
        EXPECT_STREQ(P->label[2 + j], labels[j]) << j;
}

struct Lcg {
    uint32_t x;
    int below(int n)
    {
        x = x * 1103515245u + 12345u;
        return (int)((x >> 16) % (uint32_t)n);
    }
};

/* Random cube lines over 4 binary inputs and 3 outputs. */
std::string random_lines(Lcg &rng, int n, const char *outputs)
{
    std::string t;
    for (int l = 0; l < n; l++) {
        for (int v = 0; v < 4; v++)
            t += "01--"[rng.below(4)];
        t += ' ';
        for (int o = 0; o < 3; o++)
            t += outputs[rng.below((int)strlen(outputs))];
        t += '\n';
    }
    return t;
}

TEST_F(SymbolicMap, InputMappingKeepsTheFunction)
{
    Shape old_shape{4, {}, 3};
    Shape s{2, {4}, 3};
    Lcg rng{5};
    for (int trial = 0; trial < 20; trial++) {
        std::string body = random_lines(rng, 1 + rng.below(6), "01-~");
        read_ok(".i 4\n.o 3\n" + body);
        Fn on = fn_of_cover(old_shape, P->on_set);
        Fn dc = fn_of_cover(old_shape, P->dc_set);
        Fn off = fn_of_cover(old_shape, P->off_set);

        /* Members: inputs 1 and 3; inputs 0 and 2 stay as binary 0 and 1. */
        read_ok(".i 4\n.o 3\n.symbolic 1 3 ; ;\n" + body);
        expect_geometry(s);
        Fn new_on = fn_of_cover(s, P->on_set);
        Fn new_dc = fn_of_cover(s, P->dc_set);
        Fn new_off = fn_of_cover(s, P->off_set);
        for (int m = 0; m < minterm_count(s); m++) {
            int b0 = minterm_value(s, m, 0), b2 = minterm_value(s, m, 1);
            int k = minterm_value(s, m, 2);
            int old_m = b0 * 8 + (k >> 1) * 4 + b2 * 2 + (k & 1);
            for (int o = 0; o < 3; o++) {
                EXPECT_EQ(new_on[m * 3 + o], on[old_m * 3 + o]) << body;
                EXPECT_EQ(new_dc[m * 3 + o], dc[old_m * 3 + o]) << body;
                EXPECT_EQ(new_off[m * 3 + o], off[old_m * 3 + o]) << body;
            }
        }
    }
}

TEST_F(SymbolicMap, OutputsBecomeOneHotOutputs)
{
    Shape old_shape{4, {}, 3};
    /* Four new outputs in front of the remaining old output 2. */
    Shape s{4, {}, 5};
    Lcg rng{9};
    for (int trial = 0; trial < 20; trial++) {
        std::string body = random_lines(rng, 1 + rng.below(6), "01~");
        read_ok(".i 4\n.o 3\n" + body);
        Fn on = fn_of_cover(old_shape, P->on_set);

        /* Without input names (label 0 none) members are given by number. */
        read_ok(".i 4\n.o 3\n.ob x y z\n.symbolic-output 0 1 ; p q r ;\n" + body);
        expect_geometry(s);
        Fn new_on = fn_of_cover(s, P->on_set);
        for (int m = 0; m < minterm_count(s); m++) {
            int k = on[m * 3 + 0] * 2 + on[m * 3 + 1];
            bool any = on[m * 3 + 0] || on[m * 3 + 1] || on[m * 3 + 2];
            for (int v = 0; v < 4; v++)
                EXPECT_EQ(new_on[m * 5 + v], v == k && any) << body << "minterm " << m;
            EXPECT_EQ(new_on[m * 5 + 4], on[m * 3 + 2]) << body;
        }
        EXPECT_EQ(P->dc_set->count, 0);
        /* The OFF-set is computed again from the mapped ON-set. */
        EXPECT_EQ(fn_of_cover(s, P->off_set), fn_not(new_on));
        const char *labels[] = {"p", "q", "r", "X3", "z"};
        for (int j = 0; j < 5; j++)
            EXPECT_STREQ(P->label[8 + j], labels[j]);
    }
}

TEST_F(SymbolicMap, OutputMappingStartsFromTheCareSetWithDontCares)
{
    /* With a DC-set the ON-set is first replaced by everything outside the
       DC-set and the OFF-set: here "1-" (from "0-" given as ON-set).  Output
       0 is 0 on "00" (the OFF-set) and 1 on "1-", so only new output 1 is
       asserted, on "1-"; "00" lies outside the ON-set. */
    Shape t{2, {}, 2};
    read_ok(".i 2\n.o 1\n.type fdr\n.symbolic-output 0 ; ;\n0- 1\n01 -\n00 0\n");
    expect_geometry(t);
    EXPECT_EQ(fn_of_cover(t, P->on_set), fn_of_text(t, {"1- 01"}));
    EXPECT_EQ(fn_of_cover(t, P->dc_set), fn_of_text(t, {}));
}

TEST_F(SymbolicMap, DeclarationWithoutMembersAddsOneOutput)
{
    Shape s{2, {}, 3};
    read_ok(".i 2\n.o 2\n.symbolic-output ; ;\n1- 10\n01 01\n");
    expect_geometry(s);
    EXPECT_EQ(fn_of_cover(s, P->on_set), fn_of_text(s, {"1- 110", "01 101"}));
    EXPECT_STREQ(P->label[4], "X0");
}

TEST_F(SymbolicMap, PhaseFollowsTheMapping)
{
    read_ok(".i 3\n.o 2\n.phase 01\n.symbolic 0 1 ; ;\n111 11\n");
    Shape s{1, {4}, 2};
    expect_geometry(s);
    EXPECT_EQ(cube_text(s, P->phase), "- 1111 01");

    read_ok(".i 2\n.o 3\n.phase 100\n.symbolic-output 0 1 ; ;\n11 111\n");
    Shape t{2, {}, 5};
    expect_geometry(t);
    EXPECT_EQ(cube_text(t, P->phase), "-- 11110");
}

} // namespace
