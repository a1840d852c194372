/*
 * test_pla_fixtures.cpp -- the hand-written PLA files of fixtures/: how each
 * reads, whether it is consistent, and that the consistent ones survive a
 * write and a second read with the same three sets.
 */
#include "test_pla_helpers.h"

#include <cstdio>

namespace
{

// Reads the PLA files kept beside the tests and compares the return code, everything printed and
// the verdict of check_consistency with a table. A file that is read and found consistent is then
// unravelled, written out and read again, and must give the same geometry and the same three
// functions. The remaining tests pin down single files by their exact functions and labels, as the
// round trip alone would not notice a first read that is wrong in a repeatable way.
class PlaFixtures : public PlaTest
{
  protected:
    static std::string path(const char *name)
    {
        // The files are found relative to this source, not to the working directory. If the path
        // has no slash, rfind gives npos, adding 1 wraps it to 0, and the path starts at
        // "fixtures/".
        std::string here = __FILE__;
        return here.substr(0, here.rfind('/') + 1) + "fixtures/" + name;
    }

    static std::string contents(const char *name)
    {
        // Binary mode hands the carriage returns and the byte order mark to the reader unchanged.
        FILE *fp = fopen(path(name).c_str(), "rb");
        EXPECT_NE(fp, nullptr) << path(name);
        // EXPECT_NE records the failure but does not stop the test, so the null pointer has to be
        // caught here.
        if (fp == nullptr)
            return "";
        std::string s = file_text(fp);
        fclose(fp);
        return s;
    }
};

struct fixture_case {
    const char *file;
    int rc;              /* 1, -1, or 0 for a fatal error */
    const char *console; /* everything the read prints */
    int inconsistent;    /* check_consistency with verbose 1 */
};

TEST_F(PlaFixtures, EachFileReadsAsExpected)
{
    std::vector<fixture_case> cases = {
        {"full_adder.pla", 1, "# A one-bit full adder: sum and carry of a, b and carry-in.\n", 0},
        {"mv_named.pla", 1,
         "# A traffic light controller: one binary input (car waiting), the light\n"
         "# colour as a named three-valued input, two outputs.\n",
         0},
        {"fr_type.pla", 1, "# ON-set and OFF-set given; the DC-set is what neither names.\n", 0},
        {"symbolic_inputs.pla", 1,
         "# Inputs s1 s0 encode one of four states; the mapping turns them into one\n"
         "# four-valued variable named by the state names.\n",
         0},
        {"symbolic_outputs.pla", 1,
         "# Outputs c1 c0 encode a symbolic output; the mapping gives one output per\n"
         "# code, in front of the remaining output.\n",
         0},
        {"state_machine.pla", 1,
         "# A two-state machine: input, present state, next state, output.\n", 0},
        {"crlf.pla", 1, "# Windows line ends.\n", 0},
        {"bom.pla", 1, "# Saved by an editor that starts its files with a byte order mark.\n", 0},
        {"keywords.pla", 1,
         "# Every sort of line the reader takes in.\n.mystery keyword echoed\n"
         "# a comment after a cube\n"
         "product term(s) span more than one line (warning only), first at line 8\n",
         0},
        {"overlap_fr.pla", 1, "# ON-set and OFF-set meet in 11.\n", 1},
        {"unspecified_fdr.pla", 1, "# All three sets given, but 00 is in none of them.\n", 1},
        {"huge_inputs.pla", 0,
         "# A size no cube can hold.\n"
         "velmin: PLA too large: a cube cannot hold more than 32736 parts\n",
         0},
    };
    for (const fixture_case &c : cases) {
        // The text is read into memory first, so the file is closed before the reader can stop
        // with a fatal error.
        std::string text = contents(c.file);
        ReadResult r = read(text);
        // After a fatal error there is no return code to compare, so r.rc is checked only for the
        // other files.
        EXPECT_EQ(r.fatal, c.rc == 0) << c.file;
        if (c.rc != 0) {
            EXPECT_EQ(r.rc, c.rc) << c.file;
        }
        EXPECT_EQ(r.out, c.console) << c.file;
        // The steps below need a complete record in P.
        if (r.rc != 1)
            continue;
        int result = 0;
        std::string out = console([&] { result = check_consistency(P, 1); });
        EXPECT_EQ(result, c.inconsistent) << c.file << out;
        if (result != 0)
            continue;

        /* Write all three sets (unravelled as the entry does) and read them
           back: the same function under the same geometry. */
        unravel_srmv_PLA(P, TYPE_F | TYPE_D | TYPE_R);
        int parts = cube.num_parts;
        std::vector<Fn> sets;
        Shape s{cube.num_binary_vars, {}, 0};
        // The last variable is the output and is left out of the loop. In a file with one binary
        // input, a three-valued input and two outputs, the middle variable has parts 2 to 4, so
        // its size is 4 - 2 + 1 = 3.
        for (int v = cube.num_binary_vars; v < cube.num_vars - 1; v++)
            s.mv.push_back(cube.part_last[v] - cube.part_first[v] + 1);
        // The sizes must be in s.mv before this, since the first output part comes after all input
        // parts. In the same example that is 7 - 5 = 2 outputs.
        s.outputs = parts - s.output_first();
        // The functions are computed before the second read, which replaces the covers in P and
        // sets the geometry anew.
        for (set_family *F : {P->on_set, P->dc_set, P->off_set})
            sets.push_back(fn_of_cover(s, F));
        std::string written = write(TYPE_F | TYPE_D | TYPE_R);
        /* Nothing but the phase comment is printed on the second read. */
        vel_run->echo_comments = 0;
        EXPECT_EQ(read_ok(written), "") << c.file;
        // The next file's comments must be echoed again, as its expected console text contains
        // them.
        vel_run->echo_comments = 1;
        expect_geometry(s);
        // Functions are compared rather than cubes, because unravelling may split a cube without
        // changing what the set covers.
        EXPECT_EQ(fn_of_cover(s, P->on_set), sets[0]) << c.file << "\n" << written;
        EXPECT_EQ(fn_of_cover(s, P->dc_set), sets[1]) << c.file << "\n" << written;
        EXPECT_EQ(fn_of_cover(s, P->off_set), sets[2]) << c.file << "\n" << written;
    }
}

TEST_F(PlaFixtures, FullAdderFunction)
{
    read_ok(contents("full_adder.pla"));
    Shape s{3, {}, 2};
    // The first output is the sum, present for an odd number of ones, and the second is the carry,
    // present for two or more. Thus 001 gives 10, 011 gives 01 and 111 gives both.
    EXPECT_EQ(fn_of_cover(s, P->on_set), fn_of_text(s, {"001 10", "010 10", "011 01", "100 10",
                                                        "101 01", "110 01", "111 11"}));
    // Together the two lists name each of the 16 pairs of input and output once, so nothing is
    // left for the DC-set.
    EXPECT_EQ(fn_of_cover(s, P->off_set), fn_of_text(s, {"000 11", "001 01", "010 01", "011 10",
                                                         "100 01", "101 10", "110 10"}));
}

TEST_F(PlaFixtures, ByteOrderMarkReadsAsIfAbsent)
{
    ReadResult r = read(contents("bom.pla"));
    ASSERT_EQ(r.rc, 1) << r.out;
    Shape s{2, {}, 1};
    EXPECT_EQ(fn_of_cover(s, P->on_set), fn_of_text(s, {"10 1", "01 1"}));
    // Labels are indexed by part. The name of a binary input is found at its odd part, so "a" is
    // at 1, and the two inputs take parts 0 to 3, which puts the output "f" at 4.
    EXPECT_STREQ(P->label[1], "a");
    EXPECT_STREQ(P->label[4], "f");
}

TEST_F(PlaFixtures, NamedValuesAndStates)
{
    read_ok(contents("mv_named.pla"));
    Shape s{1, {3}, 2};
    EXPECT_EQ(fn_of_cover(s, P->on_set), fn_of_text(s, {"1 100 01", "- 010 10", "1 001 01"}));
    EXPECT_EQ(fn_of_cover(s, P->dc_set), fn_of_text(s, {"0 001 10"}));
    // The binary input takes parts 0 and 1, so the three value names start at part 2, in the order
    // of the columns in the cubes above.
    EXPECT_STREQ(P->label[2], "red");
    EXPECT_STREQ(P->label[3], "green");
    EXPECT_STREQ(P->label[4], "yellow");

    read_ok(contents("state_machine.pla"));
    // The three outputs are the two next states followed by the machine's own output. So 1 10 011
    // reads: with input 1 in the first state, go to the second and output 1.
    Shape t{1, {2}, 3};
    EXPECT_EQ(fn_of_cover(t, P->on_set),
              fn_of_text(t, {"0 10 100", "1 10 011", "0 01 011", "1 01 100"}));
}

} // namespace
