/*
 * test_pla_derive.cpp -- the sets read_pla derives by complementation,
 * checked against a minterm reference built from the random cube lines
 * themselves.
 */
#include "test_pla_helpers.h"

namespace
{

// Compares the ON-, DC- and OFF-sets that a read leaves in P with a reference worked out from the
// same random lines. random_pla builds the text and, beside it, the parts each line gives to each
// of the three sets. The reference complements these as minterm functions, without using the
// covers under test, and both sides are compared as functions, so the choice of cubes does not
// matter. Further tests set the need flags and the default type by hand.
class PlaDerive : public PlaTest
{
};

struct Lcg {
    uint32_t x;
    int below(int n)
    {
        // Unsigned arithmetic wraps without harm. The upper bits are taken because the low ones
        // repeat quickly; n must be above 0.
        x = x * 1103515245u + 12345u;
        return (int)((x >> 16) % (uint32_t)n);
    }
};

/* A random PLA body for a shape, and the three sets its lines give under
   every type (before anything is derived). */
struct RandomPla {
    std::string header;
    std::string body;
    std::vector<PartVec> on, dc, off;
};

std::string sizes_header(const Shape &s)
{
    if (s.mv.empty())
        return ".i " + std::to_string(s.binary) + "\n.o " + std::to_string(s.outputs) + "\n";
    // The variable count includes the outputs as one variable, so two binary inputs, one
    // three-valued input and two outputs give ".mv 4 2 3 2".
    std::string h = ".mv " + std::to_string(s.input_vars() + 1) + " " + std::to_string(s.binary);
    for (int m : s.mv)
        h += " " + std::to_string(m);
    return h + " " + std::to_string(s.outputs) + "\n";
}

RandomPla random_pla(const Shape &s, Lcg &rng, int lines)
{
    RandomPla r;
    r.header = sizes_header(s);
    for (int l = 0; l < lines; l++) {
        PartVec in(s.parts());
        std::string text;
        for (int v = 0; v < s.binary; v++) {
            char c = "01--"[rng.below(4)];
            // Part 2v stands for value 0 and part 2v + 1 for value 1: a 0 sets only the first, a 1
            // only the second, and a dash sets both.
            in[2 * v] = c != '1';
            in[2 * v + 1] = c != '0';
            text += c;
        }
        for (int v = s.binary; v < s.input_vars(); v++) {
            text += ' ';
            for (int j = s.first(v); j < s.first(v) + s.size(v); j++) {
                // Each value is present two times out of three. A row may come out all zero, and
                // the line then adds no minterm to any set.
                in[j] = rng.below(3) != 0;
                text += in[j] ? '1' : '0';
            }
        }
        text += ' ';
        PartVec on = in, dc = in, off = in;
        for (int o = 0; o < s.outputs; o++) {
            // The three covers share the input parts and differ in the outputs. A "~" puts the
            // output in none of them, whatever the type.
            char c = "01-~"[rng.below(4)];
            text += c;
            on[s.output_first() + o] = c == '1';
            dc[s.output_first() + o] = c == '-';
            off[s.output_first() + o] = c == '0';
        }
        r.on.push_back(on);
        r.dc.push_back(dc);
        r.off.push_back(off);
        r.body += text + "\n";
    }
    return r;
}

const char *type_word(int type)
{
    // The numbers are sums of TYPE_F = 1, TYPE_D = 2 and TYPE_R = 4. Callers pass only 1, 3, 4, 5,
    // 6 and 7, and the default stands for 7.
    switch (type) {
    case 1:
        return "f";
    case 3:
        return "fd";
    case 4:
        return "r";
    case 5:
        return "fr";
    case 6:
        return "dr";
    default:
        return "fdr";
    }
}

std::vector<Shape> shapes()
{
    return {Shape{3, {}, 2}, Shape{2, {3}, 2}, Shape{1, {2, 3}, 3}, Shape{0, {4}, 2},
            Shape{4, {}, 1}};
}

TEST_F(PlaDerive, MissingSetIsTheComplementOfTheOthers)
{
    Lcg rng{7};
    for (const Shape &s : shapes())
        for (int trial = 0; trial < 8; trial++) {
            RandomPla r = random_pla(s, rng, 1 + rng.below(7));
            // A function has one entry for each pair of input minterm and output.
            Fn none(minterm_count(s) * s.outputs, 0);
            for (int type : {1, 3, 4, 5, 6, 7}) {
                // A set that the type does not name is ignored in the lines, even where their
                // characters would fill it.
                Fn on = type & TYPE_F ? fn_of_parts(s, r.on) : none;
                Fn dc = type & TYPE_D ? fn_of_parts(s, r.dc) : none;
                Fn off = type & TYPE_R ? fn_of_parts(s, r.off) : none;
                // Only the set that the type leaves out is derived. Type 7 names all three, so
                // they are compared as written, overlaps and gaps included.
                if (type == 1 || type == 3)
                    off = fn_not(fn_or(on, dc));
                else if (type == 5)
                    dc = fn_not(fn_or(on, off));
                else if (type == 4 || type == 6)
                    on = fn_not(fn_or(dc, off));
                read_ok(r.header + ".type " + type_word(type) + "\n" + r.body);
                expect_geometry(s);
                ASSERT_EQ(P->pla_type, type);
                EXPECT_EQ(fn_of_cover(s, P->on_set), on) << r.body << "type " << type;
                EXPECT_EQ(fn_of_cover(s, P->dc_set), dc) << r.body << "type " << type;
                EXPECT_EQ(fn_of_cover(s, P->off_set), off) << r.body << "type " << type;
            }
        }
}

TEST_F(PlaDerive, NeedFlagsPosAndPhase)
{
    Shape s{3, {}, 2};
    Lcg rng{11};
    RandomPla r = random_pla(s, rng, 5);
    std::string text = r.header + r.body;
    Fn on = fn_of_parts(s, r.on), dc = fn_of_parts(s, r.dc);
    Fn empty(on.size(), 0);

    /* Without need_off_set an FD file keeps the OFF-set it read: none. */
    ReadResult res = read(text, TYPE_F | TYPE_D, 1, 0);
    // The last two arguments are the need flags, first for the DC-set and then for the OFF-set.
    ASSERT_EQ(res.rc, 1);
    EXPECT_EQ(fn_of_cover(s, P->off_set), empty);
    EXPECT_EQ(P->off_set->count, 0);

    /* A phase or a symbolic output asks for the OFF-set anyway. */
    res = read(r.header + ".phase 10\n" + r.body, TYPE_F | TYPE_D, 1, 0);
    ASSERT_EQ(res.rc, 1);
    // The expected OFF-set is that of the lines as written, so the read does not exchange the sets
    // of the output whose phase is 0.
    EXPECT_EQ(fn_of_cover(s, P->off_set), fn_not(fn_or(on, dc)));

    /* Without need_dc_set an FR file keeps its DC-set: none. */
    res = read(r.header + ".type fr\n" + r.body, TYPE_F | TYPE_D, 0, 1);
    EXPECT_EQ(P->dc_set->count, 0);
    /* An R file gets its ON-set whatever the flags say. */
    res = read(r.header + ".type r\n" + r.body, TYPE_F | TYPE_D, 0, 0);
    EXPECT_EQ(fn_of_cover(s, P->on_set), fn_not(fn_of_parts(s, r.off)));
}

TEST_F(PlaDerive, TypeArgumentIsTheDefault)
{
    Shape s{2, {}, 1};
    // The text has no .type line, so the argument decides that the line with output 0 goes into
    // the OFF-set.
    ReadResult r = read(".i 2\n.o 1\n1- 1\n0- 0\n", TYPE_F | TYPE_R, 1, 1);
    ASSERT_EQ(r.rc, 1);
    EXPECT_EQ(P->pla_type, TYPE_F | TYPE_R);
    // In the reference text a 1 marks an output as belonging to the set, here the OFF-set. The two
    // cubes fill the space, so the derived DC-set is empty.
    EXPECT_EQ(fn_of_cover(s, P->off_set), fn_of_text(s, {"0- 1"}));
    EXPECT_EQ(fn_of_cover(s, P->dc_set), fn_of_text(s, {}));
}

} // namespace
