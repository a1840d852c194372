/*
 * test_pla_read.cpp -- the cube-line reader and the keywords of the PLA
 * reader: what each stores, prints and counts.
 */
#include "test_pla_helpers.h"

#include "../../src/run/stats.h"
#include <cstring>

namespace
{

class PlaRead : public PlaTest
{
};

/* ---- cube lines ------------------------------------------------------ */

TEST_F(PlaRead, SeparatorsDoNotChangeTheCube)
{
    Shape s{3, {}, 1};
    for (const char *line : {"1-0 1\n", "1 - 0 | 1\n", "1-0|1\n", "1\t-0\t1\n"}) {
        read_ok(std::string(".i 3\n.o 1\n") + line);
        expect_geometry(s);
        EXPECT_EQ(cover_text(s, P->on_set), std::vector<std::string>{"1-0 1"}) << line;
        EXPECT_EQ(P->dc_set->count, 0);
    }
}

TEST_F(PlaRead, OutputCharactersByType)
{
    Shape s{1, {}, 3};
    struct Case {
        int type;
        const char *outputs;
        std::vector<std::string> on, dc, off;
    };
    /* need flags 0: nothing is derived, so every set is what the line
       stored. */
    std::vector<Case> cases = {
        {TYPE_F | TYPE_D, "1-0", {"1 100"}, {"1 010"}, {}},
        {TYPE_F | TYPE_R, "1-0", {"1 100"}, {}, {"1 001"}},
        {TYPE_F | TYPE_D | TYPE_R, "4-3", {"1 100"}, {"1 010"}, {"1 001"}},
        {TYPE_F | TYPE_D | TYPE_R, "2~1", {"1 001"}, {"1 100"}, {}},
        {TYPE_EQUATIONS, "1-0", {}, {}, {}},
        {TYPE_F | TYPE_D | TYPE_R, "~~~", {}, {}, {}},
    };
    for (const Case &c : cases) {
        ReadResult r = read(std::string(".i 1\n.o 3\n1 ") + c.outputs + "\n", c.type, 0, 0);
        ASSERT_EQ(r.rc, 1) << r.out;
        EXPECT_EQ(cover_text(s, P->on_set), c.on) << c.outputs << " type " << c.type;
        EXPECT_EQ(cover_text(s, P->dc_set), c.dc) << c.outputs << " type " << c.type;
        EXPECT_EQ(cover_text(s, P->off_set), c.off) << c.outputs << " type " << c.type;
    }
}

/* A cube holding no minterm is dropped with a warning naming its line,
   whichever set it was meant for and whatever makes it empty; the other
   cubes of the file stay. */
TEST_F(PlaRead, CubesHoldingNoMintermAreDropped)
{
    struct Case {
        const char *text;
        int type;
        std::vector<std::string> on, dc, off;
        const char *warning;
    };
    Shape b{2, {}, 1};
    std::vector<Case> cases = {
        {".i 2\n.o 1\n?1 1\n", TYPE_F | TYPE_D, {}, {}, {}, "#3"},
        {".i 2\n.o 1\n11 1\n\n?? -\n", TYPE_F | TYPE_D, {"11 1"}, {}, {}, "#5"},
        {".i 2\n.o 1\n0?\n1\n10 0\n", TYPE_F | TYPE_R, {}, {}, {"10 1"}, "#3"},
    };
    for (const Case &c : cases) {
        ReadResult r = read(c.text, c.type, 0, 0);
        ASSERT_EQ(r.rc, 1) << r.out;
        EXPECT_EQ(cover_text(b, P->on_set), c.on) << c.text;
        EXPECT_EQ(cover_text(b, P->dc_set), c.dc) << c.text;
        EXPECT_EQ(cover_text(b, P->off_set), c.off) << c.text;
        std::string w = std::string("warning): the cube of input line ") + c.warning +
                        " holds no minterm and is dropped\n";
        EXPECT_NE(r.out.find(w), std::string::npos) << r.out;
    }
    /* A multiple-valued input with no value, written by name ("~") or by
       parts ("000"). */
    Shape m{1, {3}, 1};
    for (const char *text : {".mv 3 1 -3 1\n1 ~ 1\n0 a 1\n", ".mv 3 1 3 1\n1 000 1\n0 100 1\n"}) {
        ReadResult r = read(text, TYPE_F | TYPE_D, 0, 0);
        ASSERT_EQ(r.rc, 1) << r.out;
        EXPECT_EQ(cover_text(m, P->on_set), std::vector<std::string>{"0 100 1"}) << text;
        EXPECT_NE(r.out.find("input line #2 holds no minterm"), std::string::npos) << r.out;
    }
}

TEST_F(PlaRead, ContinuedCubesWarnOncePerFile)
{
    Shape s{2, {}, 1};
    std::string out = read_ok(".i 2\n.o 1\n10\n1\n01\n1\n0-\n\n1\n");
    EXPECT_EQ(out, "product term(s) span more than one line (warning only), first at line 3\n");
    EXPECT_EQ(cover_text(s, P->on_set), (std::vector<std::string>{"10 1", "01 1", "0- 1"}));
    /* Line numbers count the continuation lines: the bad line is line 10. */
    out = read_ok(".i 2\n.o 1\n10\n1\n01\n1\n0-\n\n1\nxx 1\n");
    EXPECT_NE(out.find("warning): input line #10 ignored\nx 1\n"), std::string::npos) << out;
}

TEST_F(PlaRead, BadLinesAreReportedEchoedAndDropped)
{
    Shape s{2, {}, 1};
    struct Case {
        const char *line;
        const char *message;
    };
    std::vector<Case> cases = {
        {"1x 1", "warning): input line #3 ignored\n 1\n"},
        {"c1 1", "warning): input line #3 ignored\n1 1\n"},
        {"11 c", "QCA 'c' term not yet supported.\nwarning): input line #3 ignored\n\n"},
        {"11 5 tail", "warning): input line #3 ignored\n tail\n"},
    };
    for (const Case &c : cases) {
        std::string out = read_ok(std::string(".i 2\n.o 1\n") + c.line + "\n00 1\n");
        EXPECT_EQ(out, c.message) << c.line;
        EXPECT_EQ(cover_text(s, P->on_set), std::vector<std::string>{"00 1"}) << c.line;
    }
    /* The end of the file inside a cube drops it too. */
    std::string out = read_ok(".i 2\n.o 1\n00 1\n11");
    EXPECT_EQ(out, "warning): input line #4 ignored\n\n");
    EXPECT_EQ(cover_text(s, P->on_set), std::vector<std::string>{"00 1"});
}

TEST_F(PlaRead, MultipleValuedInputsByCharacters)
{
    Shape s{1, {3}, 2};
    read_ok(".mv 3 1 3 2\n1 101 11\n0|0 1 0|01\n");
    expect_geometry(s);
    EXPECT_EQ(cover_text(s, P->on_set), (std::vector<std::string>{"1 101 11", "0 010 01"}));
}

TEST_F(PlaRead, ValueNamesTakeFreePartsInOrder)
{
    Shape s{0, {3}, 1};
    std::string out = read_ok(".mv 2 0 -3 1\na 1\nb 1\na 1\nc 1\nd 1\n");
    EXPECT_EQ(out, "declared size of variable 0 (counting from variable 0) is too small\n"
                   "warning): input line #6 ignored\n 1\n");
    EXPECT_EQ(cover_text(s, P->on_set),
              (std::vector<std::string>{"100 1", "010 1", "100 1", "001 1"}));
    EXPECT_STREQ(P->label[0], "a");
    EXPECT_STREQ(P->label[1], "b");
    EXPECT_STREQ(P->label[2], "c");
    /* The sizes are made positive after the parse. */
    EXPECT_EQ(cube.part_count[0], 3);
}

TEST_F(PlaRead, AnyAndTildeInNamedVariables)
{
    Shape s{1, {3}, 1};
    /* "~" leaves the cube without a minterm: it is dropped. */
    read_ok(".mv 3 1 -3 1\n1 - 1\n0 ANY 1\n1 ~ 1\n0\n  x 1\n");
    EXPECT_EQ(cover_text(s, P->on_set), (std::vector<std::string>{"1 111 1", "0 111 1", "0 100 1"}));
}

TEST_F(PlaRead, WindowsLineEndsReadLikeNewlines)
{
    Shape s{2, {}, 2};
    std::string unix_text = "# one\n.i 2\n.o 2\n.ilb a b\n10 1-\n0-\n 01\nzz 11\n.e\n";
    std::string dos_text;
    for (char c : unix_text) {
        if (c == '\n')
            dos_text += '\r';
        dos_text += c;
    }
    std::string out_unix = read_ok(unix_text);
    std::vector<std::string> on = cover_text(s, P->on_set);
    std::vector<std::string> dc = cover_text(s, P->dc_set);
    std::string out_dos = read_ok(dos_text);
    EXPECT_EQ(out_dos, out_unix);
    /* The newline that ends the .ilb names is taken as white space and not
       counted, so the bad line (physically the eighth) is reported as 7. */
    EXPECT_EQ(out_unix, "# one\nproduct term(s) span more than one line (warning only), first at "
                        "line 5\n"
                        "warning): input line #7 ignored\nz 11\n");
    EXPECT_EQ(cover_text(s, P->on_set), on);
    EXPECT_EQ(cover_text(s, P->dc_set), dc);
    EXPECT_STREQ(P->label[1], "a");
    EXPECT_STREQ(P->label[3], "b");
}

TEST_F(PlaRead, GarbageBytesGiveWarningsNotCrashes)
{
    /* NUL bytes, control characters and high bytes in cube lines and
       keywords: the reader warns and goes on. */
    std::string text = ".i 2\n.o 1\n11 1\n";
    text += std::string("\0\x01\xff 1\n", 6);
    text += std::string(".\xfe\xff\0x\n", 6);
    text += "00 1\n";
    ReadResult r = read(text);
    ASSERT_FALSE(r.fatal) << r.out;
    ASSERT_EQ(r.rc, 1);
    Shape s{2, {}, 1};
    EXPECT_EQ(cover_text(s, P->on_set), (std::vector<std::string>{"11 1", "00 1"}));
    EXPECT_NE(r.out.find("warning): input line #4 ignored\n"), std::string::npos);

    /* Random bytes after a valid header never crash or hang. */
    uint32_t x = 12345;
    for (int trial = 0; trial < 200; trial++) {
        std::string t = trial % 2 ? ".mv 4 1 -3 3 2\n" : ".i 3\n.o 2\n";
        for (int k = 0; k < 120; k++) {
            x = x * 1103515245u + 12345u;
            int pick = (x >> 16) % 24;
            const char *alphabet = "01-~?|. #\n\t\rabc;=()";
            t += pick < 20 ? alphabet[pick] : (char)((x >> 8) & 0xff);
        }
        r = read(t);
        if (r.fatal || r.rc != 1)
            continue;
        /* Whatever was stored is a well-formed cover of the geometry. */
        for (set_family *F : {P->on_set, P->dc_set, P->off_set}) {
            ASSERT_EQ(F->sf_size, cube.num_parts);
            for (int i = 0; i < F->count; i++) {
                set c = GETSET(F, i);
                for (int j = cube.num_parts; j < 32 * LOOP(c); j++)
                    ASSERT_FALSE(part_of(c, j)) << t;
            }
        }
    }
}

TEST_F(PlaRead, LongWordsAndNames)
{
    std::string name(100000, 'n');
    std::string out = read_ok(".i 1\n.o 1\n.ilb " + name + "\n." + name + "\n1 1\n");
    EXPECT_STREQ(P->label[1], name.c_str());
    /* The echo of the unknown keyword stops at ECHO_LIMIT characters. */
    EXPECT_EQ(out, "." + name.substr(0, ECHO_LIMIT - 1) + " ... (90002 more characters not shown)\n");

    /* A value name of 100 000 characters in a cube line. */
    read_ok(".mv 2 0 -2 1\n" + name + " 1\nb 1\n");
    EXPECT_STREQ(P->label[0], name.c_str());
    EXPECT_STREQ(P->label[1], "b");
}

/* ---- comments and unknown keywords ---------------------------------- */

/* Echoed lines keep every byte up to ECHO_LIMIT characters (NUL bytes and
   high bytes included) and are cut after it, with the count of what was
   cut; the line after a cut one is echoed whole. */
TEST_F(PlaRead, EchoedLinesAreBoundedAndOtherwiseExact)
{
    std::string fill(ECHO_LIMIT - 1, 'x');
    std::string odd = std::string("# a\0b\xff\x01 c", 10);
    struct Case {
        std::string line, echo;
    };
    std::vector<Case> cases = {
        {odd, odd + "\n"},
        {"#" + fill, "#" + fill + "\n"},
        {"#" + fill + "yz", "#" + fill + " ... (2 more characters not shown)\n"},
        {".k" + fill, ".k" + fill.substr(1) + " ... (2 more characters not shown)\n"},
        {"1" + fill + fill + " 1",
         "warning): input line #3 ignored\n" + std::string(ECHO_LIMIT, 'x') +
             " ... (9999 more characters not shown)\n"},
    };
    for (const Case &c : cases) {
        std::string out = read_ok(".i 1\n.o 1\n" + c.line + "\n# next\n1 1\n");
        EXPECT_TRUE(out == c.echo + "# next\n") << c.line.substr(0, 20) << ": " << out.size()
                                                 << " bytes printed, " << c.echo.size() + 7
                                                 << " expected";
    }
}

TEST_F(PlaRead, CommentsAreEchoedWhenAsked)
{
    std::string text = "# first comment\n.i 2\n.o 1\n10 1 # after a cube\n#last";
    EXPECT_EQ(read_ok(text), "# first comment\n# after a cube\n#last\n");
    vel_run->echo_comments = 0;
    EXPECT_EQ(read_ok(text), "");
    Shape s{2, {}, 1};
    EXPECT_EQ(cover_text(s, P->on_set), std::vector<std::string>{"10 1"});
}

TEST_F(PlaRead, UnknownKeywordsAreEchoedAndSkipped)
{
    std::string text = ".i 2\n.o 1\n.foo bar  baz\n.foo\n11 1\n.qux\t x\n00 1\n";
    EXPECT_EQ(read_ok(text), ".foo bar  baz\n.foo \n.qux  x\n");
    Shape s{2, {}, 1};
    EXPECT_EQ(cover_text(s, P->on_set), (std::vector<std::string>{"11 1", "00 1"}));
    vel_run->echo_unknown_commands = 0;
    EXPECT_EQ(read_ok(text), "");
    EXPECT_EQ(cover_text(s, P->on_set), (std::vector<std::string>{"11 1", "00 1"}));
    /* The line counter follows the skipped lines. */
    EXPECT_EQ(read_ok(".i 2\n.o 1\n.foo\n.foo a\nx\n"), "warning): input line #5 ignored\n\n");
}

/* A word is compared whole, NUL bytes included: ".i<NUL>" is no ".i" but
   an unknown keyword, echoed byte for byte and skipped with its line.  A
   name is its text before the NUL. */
TEST_F(PlaRead, WordsHoldingANulByteAreNoKeywords)
{
    const std::string nul(1, '\0');
    struct Case {
        std::string text;
        std::string console; /* everything printed */
        bool fatal;
    };
    std::vector<Case> cases = {
        {".i" + nul + " 2\n.o 1\n11 1\n",
         ".i" + nul + " 2\nvelmin: .o cannot appear before .i\n", true},
        {". i" + nul + "\n.o 1\n", ".i" + nul + " \nvelmin: .o cannot appear before .i\n", true},
        {".i 2\n.o 1\n.e" + nul + "\n11 1\n", ".e" + nul + " \n", false},
        {".i 2\n.o 1\n.type f" + nul + "\n11 1\n", "velmin: unknown type in .type command\n",
         true},
        {".i 2\n.o 1\n.symbolic 0 1 ;" + nul + " ; ;\n11 1\n", "velmin: error reading .symbolic\n",
         true},
        {".i 2\n.o 1\n.ilb a" + nul + "x b\n11 1\n", "", false},
    };
    for (const Case &c : cases) {
        ReadResult r = read(c.text);
        EXPECT_EQ(r.fatal, c.fatal) << c.text;
        EXPECT_EQ(r.out, c.console) << c.text;
        if (!c.fatal) {
            EXPECT_EQ(cover_text(Shape{2, {}, 1}, P->on_set), std::vector<std::string>{"11 1"})
                << c.text;
        }
    }
    /* The last case: the name of input 0 is the text before its NUL. */
    EXPECT_STREQ(P->label[1], "a");
    EXPECT_STREQ(P->label[0], "a.bar");
    EXPECT_STREQ(P->label[3], "b");
}

/* A UTF-8 byte order mark before the first line reads as if absent; not at
   the very start, or incomplete, it is what it always was: bytes of a cube
   line. */
TEST_F(PlaRead, ByteOrderMarkAtTheStartIsSkipped)
{
    const std::string bom = "\xEF\xBB\xBF";
    /* Every cube of the three sets, one bit per part. */
    auto sets_text = [&]() {
        Shape bits{0, {}, cube.num_parts};
        std::vector<std::string> t;
        for (set_family *F : {P->on_set, P->dc_set, P->off_set})
            for (const std::string &c : cover_text(bits, F))
                t.push_back(c);
        return t;
    };
    std::vector<std::string> texts = {
        ".i 2\n.o 1\n10 1\n01 1\n", "# first\n.i 2\n.o 2\n1- 1-\n", ".i 2\r\n.o 1\r\n10 1\r\n",
        ".mv 2 0 -2 1\na 1\nb 0\n", "   .i 1\n.o 1\n1 1\n",        "11 1\n",
        "",
    };
    for (const std::string &text : texts) {
        ReadResult plain = read(text);
        std::vector<std::string> sets = plain.rc == 1 ? sets_text() : std::vector<std::string>{};
        ReadResult marked = read(bom + text);
        EXPECT_EQ(marked.fatal, plain.fatal) << text;
        EXPECT_EQ(marked.rc, plain.rc) << text;
        EXPECT_EQ(marked.out, plain.out) << text;
        if (marked.rc == 1) {
            EXPECT_EQ(sets_text(), sets) << text;
        }
    }
    const std::string no_size = "velmin: unknown PLA size, need .i/.o or .mv\n";
    std::vector<std::string> not_marks = {
        "\xEF.i 1\n.o 1\n1 1\n", "\xEF\xBB.i 1\n.o 1\n1 1\n",   "\xEF\xBB", "\xEF",
        "\xEF\xBF\xBB.i 1\n.o 1\n1 1\n", bom + bom + ".i 1\n.o 1\n1 1\n",
        "\n" + bom + ".i 1\n.o 1\n1 1\n",
    };
    for (const std::string &text : not_marks) {
        ReadResult r = read(text);
        EXPECT_TRUE(r.fatal) << text;
        EXPECT_EQ(r.out, no_size) << text;
    }
    /* After the sizes, the mark is a bad cube line like any other. */
    ReadResult r = read(".i 1\n.o 1\n" + bom + "1 1\n0 1\n");
    EXPECT_EQ(r.rc, 1);
    EXPECT_EQ(r.out, "warning): input line #3 ignored\n" + bom.substr(1) + "1 1\n");
    EXPECT_EQ(cover_text(Shape{1, {}, 1}, P->on_set), std::vector<std::string>{"0 1"});
}

/* ---- sizes ----------------------------------------------------------- */

TEST_F(PlaRead, RepeatedSizeKeywords)
{
    /* A second .i before .o wins; the first array is released. */
    read_ok(".i 5\n.i 2\n.o 1\n11 1\n");
    expect_geometry(Shape{2, {}, 1});
    EXPECT_EQ(read_ok(".i 2\n.o 1\n.i 3\n.o 4\n.mv 3 1 2 2\n11 1\n"),
              "extra .i ignored\nextra .o ignored\nextra .mv ignored\n");
    expect_geometry(Shape{2, {}, 1});
    /* The rest of the ignored keyword's line is skipped. */
    Shape s{2, {}, 1};
    EXPECT_EQ(cover_text(s, P->on_set), std::vector<std::string>{"11 1"});
}

TEST_F(PlaRead, MvDeclaresBinaryMultipleValuedAndNamedVariables)
{
    Shape s{2, {3}, 5};
    EXPECT_EQ(read_ok(".mv 4 2 3 -5\n10 011 1-0~1\n"), "");
    expect_geometry(s);
    EXPECT_EQ(cover_text(s, P->on_set), std::vector<std::string>{"10 011 10001"});
    EXPECT_EQ(cube.part_count[3], 5);
}

TEST_F(PlaRead, EndKeywordsStopTheParse)
{
    Shape s{1, {}, 1};
    for (const char *end : {".e", ".end"}) {
        read_ok(std::string(".i 1\n.o 1\n1 1\n") + end + "\n0 1\n.i garbage\n");
        EXPECT_EQ(cover_text(s, P->on_set), std::vector<std::string>{"1 1"}) << end;
    }
    /* .p is read and ignored, with or without a number. */
    read_ok(".i 1\n.o 1\n.p 7\n1 1\n0 1\n.p\n");
    EXPECT_EQ(cover_text(s, P->on_set), (std::vector<std::string>{"1 1", "0 1"}));
}

/* ---- .type ------------------------------------------------------------ */

TEST_F(PlaRead, EveryTypeWord)
{
    struct Case {
        const char *word;
        int value;
    };
    std::vector<Case> cases = {
        {"f", 1},     {"r", 4},       {"d", 2},      {"fd", 3},     {"fr", 5},
        {"dr", 6},    {"fdr", 7},     {"fc", 257},   {"rc", 260},   {"dc", 258},
        {"fdc", 259}, {"frc", 261},   {"drc", 262},  {"fdrc", 263}, {"quintle", 8},
        {"eqn", 16},  {"dorvex", 16}, {"vosk", 128}, {"cons", 256}, {"scons", 512},
    };
    int rows = 0;
    while (pla_types[rows].key != nullptr)
        rows++;
    EXPECT_EQ(rows, 20);
    for (const Case &c : cases) {
        ReadResult r = read(std::string(".i 1\n.o 1\n.type ") + c.word + "\n1 1\n", 3, 0, 0);
        ASSERT_EQ(r.rc, 1) << c.word << r.out;
        EXPECT_EQ(P->pla_type, c.value) << c.word;
    }
}

TEST_F(PlaRead, TypeInForceWhenEachLineIsRead)
{
    Shape s{1, {}, 1};
    ReadResult r = read(".i 1\n.o 1\n1 1\n.type r\n0 0\n1 1\n", 3, 0, 0);
    ASSERT_EQ(r.rc, 1);
    EXPECT_EQ(P->pla_type, TYPE_R);
    EXPECT_EQ(cover_text(s, P->off_set), std::vector<std::string>{"0 1"});
    /* The final type is R: the ON-set read before .type is replaced by the
       complement of the OFF-set. */
    EXPECT_EQ(fn_of_cover(s, P->on_set), fn_not(fn_of_cover(s, P->off_set)));
}

/* ---- names ------------------------------------------------------------ */

TEST_F(PlaRead, InputAndOutputNames)
{
    read_ok(".i 2\n.o 2\n.ilb a\n b\n.ob x y\n11 11\n");
    const char *expect[] = {"a.bar", "a", "b.bar", "b", "x", "y"};
    for (int j = 0; j < 6; j++)
        EXPECT_STREQ(P->label[j], expect[j]) << j;
    /* Repeated names replace (and release) the earlier ones. */
    read_ok(".i 2\n.o 2\n.ilb a b\n.ilb c d\n.ob x y\n.ob u v\n.label var=0 p q\n11 11\n");
    const char *again[] = {"p", "q", "d.bar", "d", "u", "v"};
    for (int j = 0; j < 6; j++)
        EXPECT_STREQ(P->label[j], again[j]) << j;
}

/* Names need not be distinct: inputs sharing a name, and an output named
   as an input, are read, written and read back as they are, to the same
   function.  Only .symbolic and .pair look a name up, and they take its
   first part. */
TEST_F(PlaRead, NamesThatRepeatReadBackAsTheyAre)
{
    Shape s{2, {}, 2};
    read_ok(".i 2\n.o 2\n.ilb a a\n.ob a a\n1- 10\n01 01\n");
    Fn on = fn_of_cover(s, P->on_set);
    EXPECT_EQ(on, fn_of_text(s, {"1- 10", "01 01"}));
    std::string written = write(TYPE_F);
    EXPECT_NE(written.find(".ilb a a\n.ob a a\n"), std::string::npos) << written;
    read_ok(written);
    EXPECT_EQ(fn_of_cover(s, P->on_set), on) << written;
    const char *expect[] = {"a.bar", "a", "a.bar", "a", "a", "a"};
    for (int j = 0; j < 6; j++)
        EXPECT_STREQ(P->label[j], expect[j]) << j;
    int var = -1, part = -1;
    EXPECT_EQ(label_index(P, "a", &var, &part), 1);
    EXPECT_EQ(var, 0);
    EXPECT_EQ(part, 1);
}

TEST_F(PlaRead, LabelNamesTheValuesOfAVariable)
{
    read_ok(".mv 3 1 3 2\n.label var=1 lo mid hi\n.label  var=2 f g\n1 100 11\n");
    const char *expect[] = {nullptr, nullptr, "lo", "mid", "hi", "f", "g"};
    for (int j = 0; j < 7; j++) {
        if (expect[j] == nullptr)
            EXPECT_EQ(P->label[j], nullptr) << j;
        else
            EXPECT_STREQ(P->label[j], expect[j]) << j;
    }
}

TEST_F(PlaRead, LabelIndexByNameOrNumber)
{
    read_ok(".i 2\n.o 2\n.ob x y\n11 11\n");
    int var = -1, part = -1;
    /* Names only for the outputs: entry 0 is none, so words are numbers. */
    EXPECT_EQ(label_index(P, "3", &var, &part), 1);
    EXPECT_EQ(var, 3);
    EXPECT_EQ(part, 3);
    EXPECT_EQ(label_index(P, "x", &var, &part), 0);
    read_ok(".mv 3 1 3 2\n.ilb a\n.label var=1 lo mid hi\n.ob x y\n1 100 11\n");
    EXPECT_EQ(label_index(P, "hi", &var, &part), 1);
    EXPECT_EQ(var, 1);
    EXPECT_EQ(part, 2);
    EXPECT_EQ(label_index(P, "y", &var, &part), 1);
    EXPECT_EQ(var, 2);
    EXPECT_EQ(part, 1);
    EXPECT_EQ(label_index(P, "a.bar", &var, &part), 1);
    EXPECT_EQ(var, 0);
    EXPECT_EQ(part, 0);
    EXPECT_EQ(label_index(P, "3", &var, &part), 0);
}

/* ---- .phase and .pair --------------------------------------------------- */

TEST_F(PlaRead, PhaseClearsTheOutputsOfPhaseZero)
{
    Shape s{1, {}, 4};
    std::string out = read_ok(".i 1\n.o 4\n.phase \t0110\n.phase 1111\n1 1111\n");
    EXPECT_EQ(out, "extra .phase ignored\n");
    ASSERT_NE(P->phase, nullptr);
    EXPECT_EQ(cube_text(s, P->phase), "- 0110");
}

TEST_F(PlaRead, PairsByNameAndByNumber)
{
    read_ok(".i 4\n.o 1\n.ilb a b c d\n.pair 2 (a b) (c\n d)\n.pair 1 (a b)\n1111 1\n");
    ASSERT_NE(P->pair, nullptr);
    ASSERT_EQ(P->pair->count, 2);
    EXPECT_EQ(P->pair->first_var[0], 1);
    EXPECT_EQ(P->pair->second_var[0], 2);
    EXPECT_EQ(P->pair->first_var[1], 3);
    EXPECT_EQ(P->pair->second_var[1], 4);
    std::string out = read_ok(".i 2\n.o 1\n.pair 1 (0 1)\n.pair 1 (1 0)\n11 1\n");
    EXPECT_EQ(out, "extra .pair ignored\n");
    ASSERT_EQ(P->pair->count, 1);
    EXPECT_EQ(P->pair->first_var[0], 1);
    EXPECT_EQ(P->pair->second_var[0], 2);
    read_ok(".i 2\n.o 1\n.pair 0\n11 1\n");
    EXPECT_EQ(P->pair->count, 0);
}

/* ---- declarations --------------------------------------------------- */

TEST_F(PlaRead, SymbolicDeclarationsAreKeptInFileOrder)
{
    /* Declarations over no cube line are read but never mapped. */
    ReadResult r = read(".i 4\n.o 2\n.ilb a b c d\n.ob x y\n"
                        ".symbolic a b ; s0 s1\n s2 s3 ;\n.symbolic c ; ;\n"
                        ".symbolic-output x y ; r0 ;\n");
    EXPECT_EQ(r.rc, -1);
    ASSERT_NE(P->symbolic, nullptr);
    symbolic_decl *d = P->symbolic;
    EXPECT_EQ(d->member_count, 2);
    EXPECT_EQ(d->members->var, 0);
    EXPECT_EQ(d->members->part, 1);
    EXPECT_EQ(d->members->next->var, 1);
    EXPECT_EQ(d->name_count, 4);
    EXPECT_STREQ(d->names->name, "s0");
    EXPECT_STREQ(d->names->next->next->next->name, "s3");
    ASSERT_NE(d->next, nullptr);
    EXPECT_EQ(d->next->member_count, 1);
    EXPECT_EQ(d->next->members->var, 2);
    EXPECT_EQ(d->next->name_count, 0);
    EXPECT_EQ(d->next->next, nullptr);
    ASSERT_NE(P->symbolic_output, nullptr);
    EXPECT_EQ(P->symbolic_output->member_count, 2);
    EXPECT_EQ(P->symbolic_output->members->var, 4);
    EXPECT_EQ(P->symbolic_output->members->part, 0);
    EXPECT_EQ(P->symbolic_output->members->next->part, 1);
    EXPECT_EQ(P->symbolic_output->name_count, 1);
}

/* ---- .vosk ------------------------------------------------------------- */

TEST_F(PlaRead, StateMachineFoldsTheNextStateIntoTheOutputs)
{
    /* One input, present state and next state of two named states, one
       output.  Read with type fdr so that nothing is derived. */
    ReadResult r =
        read(".mv 4 1 -2 -2 1\n.vosk\n0 s0 s1 1\n1 s1 s0 0\n- s1 - 1\n", TYPE_F | TYPE_D | TYPE_R);
    ASSERT_EQ(r.rc, 1) << r.out;
    EXPECT_EQ(r.out, "");
    /* After the fold: input, present state (2), outputs = next state (2)
       followed by the output. */
    Shape s{1, {2}, 3};
    expect_geometry(s);
    EXPECT_EQ(cover_text(s, P->on_set),
              (std::vector<std::string>{"0 10 011", "1 01 100", "- 01 001"}));
    EXPECT_EQ(cover_text(s, P->off_set),
              (std::vector<std::string>{"0 10 100", "1 01 011", "- 01 110"}));
    EXPECT_STREQ(P->label[2], "s0");
    EXPECT_STREQ(P->label[3], "s1");
    EXPECT_STREQ(P->label[4], "s0");
    EXPECT_STREQ(P->label[5], "s1");
    EXPECT_EQ(P->label[6], nullptr);
}

TEST_F(PlaRead, StateMachineShapeIsChecked)
{
    const char *message = " with .vosk option, third to last and second\n"
                          "to last variables must be the same size.\n";
    std::vector<std::string> files = {
        ".mv 4 1 -2 -3 1\n.vosk\n0 s0 s1 1\n",
        ".i 2\n.o 1\n.vosk\n01 1\n",
        ".mv 3 1 2 2\n.vosk\n1 10 11\n",
        ".mv 3 0 2 3 1\n.vosk\n10 011 1\n",
        ".i 0\n.o 1\n.vosk\n1\n",
    };
    for (const std::string &f : files) {
        ReadResult r = read(f);
        EXPECT_FALSE(r.fatal) << f;
        EXPECT_EQ(r.rc, -1) << f;
        EXPECT_NE(r.out.find(message), std::string::npos) << f << r.out;
    }
    /* A next-state name never lands beyond its variable: the present
       state is larger, so the third name does not fit the next state. */
    ReadResult r = read(".mv 4 1 -3 -2 1\n.vosk\n0 a b 1\n1 b c 1\n");
    EXPECT_EQ(r.rc, -1);
    EXPECT_NE(r.out.find("declared size of variable 2 (counting from variable 0) is too small\n"),
              std::string::npos)
        << r.out;
}

/* ---- timing ---------------------------------------------------------- */

class PlaReadTrace : public PlaTest
{
};

TEST_F(PlaReadTrace, TimedStepsOfTheRead)
{
    init_runtime();
    std::string text = ".i 3\n.o 2\n.symbolic 0 1 ; ;\n.symbolic-output 0 ; ;\n1-0 11\n";
    /* Without trace only the complement after the output mapping is
       counted. */
    long compl_calls = total_calls[TIME_COMPL];
    long read_calls = total_calls[TIME_READ];
    EXPECT_EQ(read_ok(text), "");
    EXPECT_EQ(total_calls[TIME_COMPL], compl_calls + 1);
    EXPECT_EQ(total_calls[TIME_READ], read_calls);

    vel_run->trace = 1;
    std::string out = read_ok(text);
    const char *steps[] = {"# READ       \tTime was ", "# COMPL      \tTime was ",
                           "# MAP-INPUT  \tTime was ", "# MAP-OUTPUT \tTime was ",
                           "# COMPL      \tTime was "};
    size_t at = 0;
    for (const char *step : steps) {
        size_t found = out.find(step, at);
        EXPECT_NE(found, std::string::npos) << step << "\n" << out;
        if (found != std::string::npos)
            at = found + 1;
    }
    EXPECT_EQ(total_calls[TIME_READ], read_calls + 1);
}

} // namespace
