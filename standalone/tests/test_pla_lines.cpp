/*
 * test_pla_lines.cpp -- the cube lines as written, kept when a read asks
 * for them: each line read to its end with its inputs and the code of every
 * output character, whether the lines say the function as written, the
 * comment "#.mvnames", and the empty function of a file without cube
 * lines.
 */
#include "test_pla_helpers.h"

#include "../../src/run/context.h"

#include <string>
#include <vector>

namespace
{

class PlaLines : public PlaTest
{
protected:
    void TearDown() override
    {
        vel_run->empty_function = 0;
        PlaTest::TearDown();
    }

    /* The input parts of kept line i, in the notation of cube_text. */
    std::string inputs(const Shape &s, int i)
    {
        std::string t = cube_text(s, GETSET(P->lines->inputs, i));
        return t.substr(0, t.rfind(' '));
    }

    /* The output characters of kept line i, from their codes. */
    std::string outputs(int nout, int i)
    {
        std::string t;
        for (int j = 0; j < nout; j++)
            t += "01-~"[P->lines->outputs[i * nout + j]];
        return t;
    }

    /* Every kept line as "inputs outputs". */
    std::vector<std::string> kept(const Shape &s)
    {
        std::vector<std::string> out;
        for (int i = 0; i < pla_lines_count(P->lines); i++)
            out.push_back(inputs(s, i) + " " + outputs(s.outputs, i));
        return out;
    }
};

/* Each line read to its end is kept as written, output characters by the
   reader's reading of them whatever the type stores (4 is 1, 3 is 0, 2 is
   -), in the order of the file: several cubes on one line, a cube over two
   lines and a cube of no minterm (which the sets drop) each count once; a
   line the reader ignores is not kept, even after its outputs began. */
TEST_F(PlaLines, EveryLineReadToItsEndIsKeptAsWritten)
{
    struct Case {
        const char *text;
        int type;
        Shape shape;
        std::vector<std::string> lines;
    };
    std::vector<Case> cases = {
        {".i 3\n.o 3\n1-0 14~\n?2- 3-2\n", TYPE_F | TYPE_D, {3, {}, 3}, {"1-0 11~", "?-- 0--"}},
        {".i 2\n.o 1\n11 1 00 0\n01\n 1\n", TYPE_F | TYPE_R, {2, {}, 1}, {"11 1", "00 0", "01 1"}},
        {".i 2\n.o 2\n11 1x\n1y 11\n10 ~~\n", TYPE_F | TYPE_D, {2, {}, 2}, {"10 ~~"}},
        {".mv 3 1 -3 1\n1 red 1\n0 - 0\n- ~ -\n", TYPE_F | TYPE_D | TYPE_R, {1, {3}, 1},
         {"1 100 1", "0 111 0", "- 000 -"}},
        {".mv 2 0 3 2\n100 10\n0 1 1 01\n", TYPE_F, {0, {3}, 2}, {"100 10", "011 01"}},
        {".i 2\n.o 0\n11\n0-\n", TYPE_F | TYPE_D, {2, {}, 0}, {"11 ", "0- "}},
    };
    for (const Case &c : cases) {
        ReadResult r = parse(c.text, READ_KEEP_LINES, c.type);
        ASSERT_EQ(r.rc, 1) << c.text << r.out;
        ASSERT_NE(P->lines, nullptr);
        EXPECT_EQ(kept(c.shape), c.lines) << c.text;
    }
}

/* Keeping the lines changes nothing the read gives: the same sets, the same
   console. */
TEST_F(PlaLines, KeepingTheLinesChangesNoSet)
{
    Shape s{2, {}, 2};
    const std::string text = ".i 2\n.o 2\n# note\n11 1-\n1x 11\n?0 10\n0- 4~\n.e\n";
    ReadResult plain = parse(text, 0);
    ASSERT_EQ(plain.rc, 1);
    EXPECT_EQ(P->lines, nullptr);
    std::vector<std::string> on = cover_text(s, P->on_set), dc = cover_text(s, P->dc_set);
    ReadResult kept_read = parse(text, READ_KEEP_LINES);
    ASSERT_EQ(kept_read.rc, 1);
    EXPECT_EQ(kept_read.out, plain.out);
    EXPECT_EQ(cover_text(s, P->on_set), on);
    EXPECT_EQ(cover_text(s, P->dc_set), dc);
    EXPECT_EQ(pla_lines_count(P->lines), 3);
}

/* The lines say the function as written unless the file says more than
   its lines: a .type after the first of them, a symbolic declaration, a
   state machine, or a type of more than sets. */
TEST_F(PlaLines, WhetherTheLinesSayTheFunction)
{
    struct Case {
        const char *text;
        int as_given;
    };
    std::vector<Case> cases = {
        {".i 2\n.o 1\n11 1\n", 1},
        {".i 2\n.o 1\n.type fr\n11 1\n00 0\n", 1},
        {".i 2\n.o 1\n.type r\n11 0\n", 1},
        {".i 2\n.o 1\n11 1\n.type fr\n00 0\n", 0},
        {".i 2\n.o 1\n11 1\n.type fd\n", 0},
        {".i 2\n.o 1\n.symbolic 0 1 ; a b c d ;\n11 1\n", 0},
        {".i 2\n.o 1\n.type fc\n11 1\n", 0},
        {".i 2\n.o 1\n.type eqn\n11 1\n", 0},
        {".mv 4 0 2 2 2 1\n.vosk\n10 10 01 1\n", 0},
    };
    for (const Case &c : cases) {
        ReadResult r = parse(c.text, READ_KEEP_LINES);
        ASSERT_EQ(r.rc, 1) << c.text << r.out;
        EXPECT_EQ(pla_lines_as_given(P), c.as_given) << c.text;
    }
    ReadResult r = parse(".i 2\n.o 1\n11 1\n", 0);
    ASSERT_EQ(r.rc, 1);
    EXPECT_EQ(pla_lines_as_given(P), 0) << "no lines kept";
}

/* The last comment "#.mvnames" is kept from its "." (to a NUL byte, as a name),
   and other comments are not; without the lines kept, none is. */
TEST_F(PlaLines, TheLastMvnamesCommentIsKept)
{
    const std::string text = "#.mvnames a b\n.mv 3 1 2 1\n#.mvnamesx c d\n# .mvnames e\n1 10 1\n";
    ASSERT_EQ(parse(text, READ_KEEP_LINES).rc, 1);
    ASSERT_NE(P->lines->mvnames, nullptr);
    EXPECT_STREQ(P->lines->mvnames, ".mvnamesx c d");
    ASSERT_EQ(parse(".i 1\n.o 1\n#.mvname a\n1 1\n", READ_KEEP_LINES).rc, 1);
    EXPECT_EQ(P->lines->mvnames, nullptr);
    ASSERT_EQ(parse(text, 0).rc, 1);
    EXPECT_EQ(P->lines, nullptr);
}

/* A file with its sizes and no cube line is refused, unless the run's
   empty_function asks for it: then it reads as the function with no cube,
   its OFF-set the whole space.  Without its sizes it is refused anyway. */
TEST_F(PlaLines, AFileWithoutCubeLinesUnderEmptyFunction)
{
    Shape s{2, {}, 1};
    for (const char *text : {".i 2\n.o 1\n.e\n", ".i 2\n.o 1\n.p 0\n.e\n", ".i 2\n.o 1\n"}) {
        vel_run->empty_function = 0;
        EXPECT_EQ(read(text).rc, -1) << text;
        vel_run->empty_function = 1;
        ReadResult r = read(text);
        ASSERT_EQ(r.rc, 1) << text << r.out;
        EXPECT_EQ(P->on_set->count, 0);
        EXPECT_EQ(P->dc_set->count, 0);
        EXPECT_EQ(cover_text(s, P->off_set), std::vector<std::string>{"-- 1"}) << text;
    }
    for (const char *text : {".i 2\n.e\n", "# nothing\n", ""}) {
        ReadResult r = read(text);
        EXPECT_TRUE(r.rc == -1 || r.fatal) << text;
    }
}

} // namespace
