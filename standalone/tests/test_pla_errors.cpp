/*
 * test_pla_errors.cpp -- malformed PLA files: every fatal message of the
 * reader and of the mappings it runs, and the files that yield no record.
 */
#include "test_pla_helpers.h"

namespace
{

// Feeds short PLA texts to the reader and checks how each read ends: with a given fatal message,
// with -1 and a record without covers, or without a fatal error. The tests go through read of the
// base class, which releases the previous record, captures the console and turns the jump of a
// fatal error into a flag. After a fatal read the blocks are already released and P is null, so
// the allocation count must equal start_blocks, taken in SetUp. After other reads the record stays
// in P until the next read or TearDown releases it.
class PlaErrors : public PlaTest
{
};

// A null message marks a text that must be read without a fatal error; otherwise message is the
// fatal text without its "velmin: " prefix and newline.
struct bad_file {
    const char *text;
    const char *message;
};

// A binary input takes two parts and an output one. So .i 16369 needs 32738 parts before any
// output is declared, and .i 16000 with .o 737 needs 32737, one above the limit.
const char *too_large = "PLA too large: a cube cannot hold more than 32736 parts";

TEST_F(PlaErrors, EachFatalMessage)
{
    // Several rows end without a newline, so that the end of the file falls inside a keyword's
    // arguments. Sizes 20000 and -20000 cancel in a signed sum, yet the file must be refused;
    // -2147483648 has no positive int counterpart. The last row declares only 41 parts, but its 16
    // symbolic inputs encode 2^16 = 65536 values, so the limit is met in the mapping and not in
    // the parse.
    std::vector<bad_file> cases = {
        {"1 1\n", "unknown PLA size, need .i/.o or .mv"},
        {".i 2\n.o 1\n.i 3\n", nullptr},
        {".i x\n", "error reading .i"},
        {".i\n", "error reading .i"},
        {".o 1\n", ".o cannot appear before .i"},
        {".i 2\n.o x\n", "error reading .o"},
        {".i 2\n.mv 3 1 2 2\n", "cannot mix .i and .mv"},
        {".mv x\n", "error reading .mv"},
        {".mv 3\n", "error reading .mv"},
        {".mv 3 1 4\n", "error reading .mv"},
        {".mv 3 1 4 y\n", "error reading .mv"},
        {".mv 3 -1 2 2\n", "num_binary_vars (second field of .mv) cannot be negative"},
        {".mv 3 3\n", "num_vars (1st field of .mv) must exceed num_binary_vars (2nd field of .mv)"},
        {".mv 2 4\n", "num_vars (1st field of .mv) must exceed num_binary_vars (2nd field of .mv)"},
        {".i 2\n.o 1\n.type -fd\n", "unknown type in .type command"},
        {".i 2\n.o 1\n.type fdx\n", "unknown type in .type command"},
        {".ilb a b\n", "PLA size must be declared before .ilb or .ob"},
        {".i 2\n.ob a\n", "PLA size must be declared before .ilb or .ob"},
        {".label var=0 a b\n", "PLA size must be declared before .label"},
        {".i 2\n.o 1\n.label x\n", "Error reading labels"},
        {".i 2\n.o 1\n.label var=\n", "Error reading labels"},
        {".i 2\n.o 1\n.label var=3 a\n", "Error reading labels"},
        {".i 2\n.o 1\n.label var=-1 a\n", "Error reading labels"},
        {".i 2\n.o 1\n.label var=99999999999 a\n", "Error reading labels"},
        {".i 2\n.o 1\n.symbolic z ; ;\n", "error reading .symbolic"},
        {".i 2\n.o 1\n.symbolic 0 1 ; a b\n", "error reading .symbolic"},
        {".i 2\n.o 1\n.symbolic 0 1", "error reading .symbolic"},
        {".i 2\n.o 2\n.symbolic-output 0 ; x", "error reading .symbolic-output"},
        {".i 2\n.o 2\n.symbolic-output q ; ;", "error reading .symbolic-output"},
        {".phase 01\n", "PLA size must be declared before .phase"},
        {".i 1\n.o 2\n.phase 0x\n", "only 0 or 1 allowed in phase description"},
        {".i 1\n.o 4\n.phase 01 10\n", "only 0 or 1 allowed in phase description"},
        {".i 1\n.o 2\n.phase 0", "only 0 or 1 allowed in phase description"},
        {".i 2\n.o 1\n.pair x\n", "syntax error in .pair"},
        {".i 2\n.o 1\n.pair -1\n", "syntax error in .pair"},
        {".i 2\n.o 1\n.pair 1 (q 1)\n", "syntax error in .pair"},
        {".i 2\n.o 1\n.pair 1 (0 q)\n", "syntax error in .pair"},
        {".i 2\n.o 1\n.pair 2000000000 (0 1)\n", "syntax error in .pair"},
        {".i 2\n.o 1\n.ilb a b\n.pair 3 (a b)", "syntax error in .pair"},
        /* Sizes are checked before anything is allocated for them. */
        {".i -1\n.o 1\n", "number of inputs (.i) cannot be negative"},
        {".i 2000000000\n.o 1\n", too_large},
        {".i 16369\n", too_large},
        {".i 2\n.o -1\n", "number of outputs (.o) cannot be negative"},
        {".i 16000\n.o 737\n", too_large},
        {".i 2\n.o 2000000000\n", too_large},
        {".mv 2000000000 0\n", too_large},
        {".mv 20003 20000 4 4 4\n", too_large},
        {".mv 2 0 40000 1\n", too_large},
        {".mv 3 0 -2147483648 1 1\n", too_large},
        {".mv 3 0 20000 -20000 1\n", too_large},
        /* The mappings run after the parse. */
        {".i 2\n.o 1\n.symbolic 2 ; ;\n11 1\n", ".symbolic requires binary variables"},
        {".i 2\n.o 1\n.symbolic -1 ; ;\n11 1\n", ".symbolic requires binary variables"},
        {".mv 3 1 3 1\n.symbolic 1 ; ;\n1 111 1\n", ".symbolic requires binary variables"},
        /* A cube without a minterm is dropped where it is read, so the
           mapping never meets it. */
        {".i 2\n.o 1\n.symbolic 0 ; ;\n?1 1\n", nullptr},
        {".i 2\n.o 2\n.symbolic-output 2 ; ;\n11 11\n", "symbolic-output index out of range"},
        {".i 2\n.o 2\n.symbolic-output -1 ; ;\n11 11\n", "symbolic-output index out of range"},
        {".i 20\n.o 1\n.symbolic 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 ; ;\n"
         "00000000000000000000 1\n",
         too_large},
    };
    for (const bad_file &c : cases) {
        ReadResult r = read(c.text);
        // The return code is left unchecked here: a text with sizes but no cube line gives -1
        // without being fatal.
        if (c.message == nullptr) {
            EXPECT_FALSE(r.fatal) << c.text;
            continue;
        }
        EXPECT_TRUE(r.fatal) << c.text;
        /* The fatal line is the last thing printed. */
        std::string line = std::string("velmin: ") + c.message + "\n";
        // Only the end of the output is compared, since warnings or echoed lines may come before
        // the fatal one. The size test must come first: with shorter output the unsigned
        // subtraction would wrap and compare would throw.
        EXPECT_TRUE(r.out.size() >= line.size() &&
                    r.out.compare(r.out.size() - line.size(), line.size(), line) == 0)
            << c.text << "\nprinted: " << r.out;
        EXPECT_EQ(vel_alloc_count(), start_blocks) << c.text;
    }
}

TEST_F(PlaErrors, FilesWithoutCubesYieldNoRecord)
{
    // In the third text the cube line follows .e, where the parse has already stopped, so it
    // counts as a file without cubes.
    for (const char *text :
         {"", ".i 2\n.o 1\n", ".i 2\n.o 1\n.e\n11 1\n", "# only\n", ".i 2\n.o 1\n.end\n"}) {
        ReadResult r = read(text);
        EXPECT_FALSE(r.fatal) << text;
        EXPECT_EQ(r.rc, -1) << text;
        /* The record was stored before the parse: the caller owns it. */
        EXPECT_NE(P, nullptr) << text;
        EXPECT_EQ(P->on_set, nullptr);
    }
}

TEST_F(PlaErrors, NothingIsLeftAfterAFailedRead)
{
    /* A failure deep in the parse, after labels, pairs and declarations were
       allocated: the wholesale release leaves nothing, and the next read
       starts from a clean geometry. */
    ReadResult r = read(".i 2\n.o 1\n.ilb a b\n.pair 1 (a b)\n.symbolic a ; x ;\n11 1\n.phase 2\n");
    // The failure comes from the 2 in .phase, after the cube line has been stored. The test stops
    // here if the read was not fatal, because the record would then still be allocated and the
    // count below would mean nothing.
    ASSERT_TRUE(r.fatal);
    EXPECT_EQ(vel_alloc_count(), start_blocks);
    // The second geometry is smaller, 3 parts instead of 5, so sizes kept from the failed read
    // would show up in expect_geometry.
    read_ok(".i 1\n.o 1\n1 1\n");
    expect_geometry(Shape{1, {}, 1});
}

} // namespace
