/*
 * test_pla_write.cpp -- the PLA writer: its exact text, the names it gives
 * unnamed parts, and round trips (what it writes reads back to the same
 * function).
 */
#include "test_pla_helpers.h"

#include <cstring>

namespace
{

class PlaWrite : public PlaTest
{
  protected:
    void set_name(int j, const char *name)
    {
        vel_free(P->label[j]);
        P->label[j] = name ? pla_strdup(name) : nullptr;
    }
};

TEST_F(PlaWrite, BinaryOnSetFile)
{
    /* The reader drops cubes without a minterm, so the "?" of the second
       cube is made by hand. */
    read_ok(".i 3\n.o 2\n1-0 10\n011 01\n");
    set_remove(GETSET(P->on_set, 1), 0);
    EXPECT_EQ(write(TYPE_F), ".i 3\n.o 2\n.p 2\n1 - 0 1 0 \n? 1 1 0 1 \n.e\n");
}

TEST_F(PlaWrite, AllThreeSets)
{
    read_ok(".i 2\n.o 2\n1- 1-\n01 -0\n", TYPE_F | TYPE_D | TYPE_R);
    EXPECT_EQ(write(TYPE_F | TYPE_D | TYPE_R), ".type fdr\n.i 2\n.o 2\n.p 4\n"
                                               "1 - 1 ~ \n"
                                               "1 - ~ - \n"
                                               "0 1 - ~ \n"
                                               "0 1 ~ 0 \n"
                                               ".end\n");
    EXPECT_EQ(write(TYPE_F | TYPE_R), ".type fr\n.i 2\n.o 2\n.p 2\n1 - 1 ~ \n0 1 ~ 0 \n.end\n");
}

TEST_F(PlaWrite, NamesAndPhase)
{
    read_ok(".i 2\n.o 3\n.ilb a b\n.ob x y z\n.phase 101\n11 111\n");
    EXPECT_EQ(write(TYPE_F),
              ".i 2\n.o 3\n.ilb a b\n.ob x y z\n#.phase 101\n.p 1\n1 1 1 1 1 \n.e\n");
}

TEST_F(PlaWrite, MultipleValuedInputsByName)
{
    read_ok(".mv 4 2 3 2\n10 010 10\n01 111 01\n");
    EXPECT_EQ(write(TYPE_F), ".mv 4 2 -3 -2\n.label var=2 0 1 2\n.p 2\n"
                             "1 0 1 1 0 \n0 1 - 0 1 \n.e\n");
    vel_run->single_row_mv = 0;
    EXPECT_EQ(write(TYPE_F), ".mv 4 2 3 2\n.label var=2 0 1 2\n.p 2\n10010 10\n01111 01\n.e\n");
}

TEST_F(PlaWrite, ValuesWithoutAUsableName)
{
    read_ok(".mv 3 1 4 1\n.label var=1 a a - 1\n1 1000 1\n1 0100 1\n0 0010 1\n0 0010 1\n");
    /* A value-less cube, which the reader would drop. */
    set_remove(GETSET(P->on_set, 3), 4);
    /* The second "a" and the reserved "-" get names made from their
       positions: "1" is already the fourth value's, so the second becomes
       "1_1"; the third becomes "2". */
    std::string text = write(TYPE_F);
    EXPECT_EQ(text, ".mv 3 1 -4 -1\n.label var=1 a 1_1 2 1\n.p 4\n"
                    "1 a 1 \n1 1_1 1 \n0 2 1 \n0 ~ 1 \n.e\n");
}

TEST_F(PlaWrite, UnnamedNeighboursGetNames)
{
    read_ok(".mv 5 3 3 2\n.ilb a b c\n.label var=3 lo mid hi\n.ob x y\n111 100 11\n");
    set_name(0, nullptr);
    set_name(1, nullptr);
    set_name(4, nullptr);
    set_name(5, nullptr);
    set_name(7, nullptr);
    set_name(10, nullptr);
    EXPECT_EQ(write(TYPE_F), ".mv 5 3 -3 -2\n.ilb 0 b 2\n.ob x 1\n.label var=3 lo 1 hi\n.p 1\n"
                             "1 1 1 lo 1 1 \n.e\n");
    EXPECT_STREQ(P->label[0], "0.bar");
    /* Without names at all nothing is invented for the binary inputs or
       the outputs. */
    read_ok(".i 2\n.o 2\n11 11\n");
    EXPECT_EQ(write(TYPE_F), ".i 2\n.o 2\n.p 1\n1 1 1 1 \n.e\n");
}

TEST_F(PlaWrite, NoInputListWithoutBinaryInputs)
{
    /* Without binary inputs, the second bit of a cube is a value of the
       first multiple-valued variable: no ".ilb" line. */
    read_ok(".mv 2 0 3 1\n.label var=0 p q r\n010 1\n");
    EXPECT_EQ(write(TYPE_F), ".mv 2 0 -3 -1\n.label var=0 p q r\n.p 1\nq 1 \n.e\n");
}

/* ---- round trips -------------------------------------------------------- */

struct Lcg {
    uint32_t x;
    int below(int n)
    {
        x = x * 1103515245u + 12345u;
        return (int)((x >> 16) % (uint32_t)n);
    }
};

/* A random file for a shape: named values for every multiple-valued input
   when `named`, random names for some parts, random cube lines. */
std::string random_file(const Shape &s, Lcg &rng, bool named)
{
    std::string t = ".mv " + std::to_string(s.input_vars() + 1) + " " + std::to_string(s.binary);
    for (int m : s.mv)
        t += " " + std::to_string(named ? -m : m);
    t += " " + std::to_string(s.outputs) + "\n";
    if (s.binary > 0 && rng.below(2)) {
        t += ".ilb";
        for (int v = 0; v < s.binary; v++)
            t += " in" + std::to_string(v);
        t += "\n";
    }
    if (rng.below(2)) {
        t += ".ob";
        for (int o = 0; o < s.outputs; o++)
            t += " out" + std::to_string(o);
        t += "\n";
    }
    static const char *names[] = {"red", "green", "blue", "-x", "7", "0", "ANYx", "b"};
    int lines = 1 + rng.below(8);
    for (int l = 0; l < lines; l++) {
        for (int v = 0; v < s.binary; v++)
            t += "01-"[rng.below(3)];
        for (int v = s.binary; v < s.input_vars(); v++) {
            t += ' ';
            if (named)
                t += rng.below(5) == 0 ? "-" : names[rng.below(s.size(v))];
            else
                for (int j = 0; j < s.size(v); j++)
                    t += "011"[rng.below(3)];
        }
        t += ' ';
        for (int o = 0; o < s.outputs; o++)
            t += "01-~"[rng.below(4)];
        t += "\n";
    }
    return t;
}

TEST_F(PlaWrite, WhatIsWrittenReadsBackToTheSameFunction)
{
    std::vector<Shape> shapes = {Shape{3, {}, 2}, Shape{2, {3}, 2}, Shape{1, {2, 4}, 2},
                                 Shape{0, {5}, 3}, Shape{2, {8}, 1}};
    Lcg rng{2024};
    for (int row_mv = 0; row_mv < 2; row_mv++)
        for (const Shape &s : shapes)
            for (int trial = 0; trial < 10; trial++) {
                bool named = !s.mv.empty() && trial % 2 == 0;
                std::string text = random_file(s, rng, named);
                vel_run->single_row_mv = row_mv;
                for (int out_type : {TYPE_F, TYPE_F | TYPE_D | TYPE_R}) {
                    read_ok(text, TYPE_F | TYPE_D);
                    if (vel_run->single_row_mv)
                        unravel_srmv_PLA(P, out_type);
                    Fn on = fn_of_cover(s, P->on_set);
                    Fn dc = fn_of_cover(s, P->dc_set);
                    Fn off = fn_of_cover(s, P->off_set);
                    std::string written = write(out_type);
                    std::vector<std::string> labels;
                    for (int j = 0; j < cube.num_parts; j++)
                        labels.push_back(P->label[j] ? P->label[j] : "(none)");

                    /* A file of no cube at all reads as no ON-set. */
                    if (written.find(".p 0\n") != std::string::npos)
                        continue;
                    std::string out = read_ok(written, TYPE_F | TYPE_D);
                    EXPECT_EQ(out, "") << written;
                    expect_geometry(s);
                    EXPECT_EQ(fn_of_cover(s, P->on_set), on) << text << "---\n" << written;
                    if (out_type != TYPE_F) {
                        EXPECT_EQ(fn_of_cover(s, P->dc_set), dc) << text << "---\n" << written;
                        EXPECT_EQ(fn_of_cover(s, P->off_set), off) << text << "---\n" << written;
                    }
                    /* The names come back too; the binary ".bar" names and
                       unnamed groups stay as they were. */
                    for (int j = 0; j < cube.num_parts; j++)
                        EXPECT_EQ(P->label[j] ? P->label[j] : "(none)", labels[j])
                            << "part " << j << "\n"
                            << written;
                }
            }
}

} // namespace
