/*
 * Cube distance, lowering, consensus and the activity tests, on hand cases
 * and against a per-variable reference on random cubes of several
 * geometries (binary only, multiple-valued only, mixed, a tail word of one
 * variable, a multiple-valued variable across word boundaries).
 */
#include <cstring>

#include "test_cube_helpers.h"

namespace {

using namespace cube_test;

class CubeDistance : public CubeTest {};

/* A cube over binary variables only: '0', '1', '-' (both), '~' (none). */
set binary_cube(const char *text)
{
    int n = (int)strlen(text);
    set c = set_new(2 * n);
    for (int v = 0; v < n; v++) {
        // Variable v owns parts 2v for value 0 and 2v + 1 for value 1, so "0-" becomes {0, 2, 3}
        // and '~' sets neither part.
        if (text[v] == '0' || text[v] == '-')
            put_bit(c, 2 * v, true);
        if (text[v] == '1' || text[v] == '-')
            put_bit(c, 2 * v + 1, true);
    }
    return c;
}

TEST_F(CubeDistance, TwoBinaryVariables)
{
    setup_geometry(Layout(2, {}));
    struct {
        const char *a, *b;
        int dist;
        // Where the variables meet, the consensus takes their common parts, otherwise the parts of
        // both. "0-" with "-1" meets twice and gives "01"; "0-" with "1-" misses in variable 0,
        // which becomes '-'.
        const char *consensus;
        const char *lowered; /* force_lower into an empty cube */
    } cases[] = {
        {"0-", "1-", 1, "--", "0~"},
        {"01", "10", 2, "--", "01"},
        {"0-", "-1", 0, "01", "~~"},
        {"~-", "--", 1, "--", "~~"},
        {"--", "--", 0, "--", "~~"},
    };
    for (auto &c : cases) {
        set a = binary_cube(c.a), b = binary_cube(c.b);
        set want_cons = binary_cube(c.consensus), want_low = binary_cube(c.lowered);
        set r = set_new(4);
        EXPECT_EQ(cdist0(a, b), c.dist == 0) << c.a << " " << c.b;
        // cdist01 stops counting at 2. No row goes beyond that, so the same expected value serves
        // both distance functions.
        EXPECT_EQ(cdist01(a, b), c.dist) << c.a << " " << c.b;
        EXPECT_EQ(cdist(a, b), c.dist) << c.a << " " << c.b;
        consensus(r, a, b);
        EXPECT_EQ(words_of(r), words_of(want_cons)) << c.a << " " << c.b;
        // force_lower adds parts to what r already holds, so the consensus has to be wiped out
        // first.
        set_clear(r, 4);
        force_lower(r, a, b);
        EXPECT_EQ(words_of(r), words_of(want_low)) << c.a << " " << c.b;
        for (set s : {a, b, want_cons, want_low, r})
            set_free(s);
    }
}

TEST_F(CubeDistance, ActiveVariable)
{
    setup_geometry(Layout(2, {}));
    // The index is returned when exactly one variable is not full, otherwise -1. "01" has two such
    // variables, and in "-~" the empty variable counts as not full.
    struct {
        const char *a;
        int active;
    } cases[] = {{"--", -1}, {"0-", 0}, {"-1", 1}, {"01", -1}, {"-~", 1}};
    for (auto &c : cases) {
        set a = binary_cube(c.a);
        EXPECT_EQ(cactive(a), c.active) << c.a;
        set_free(a);
    }
}

TEST_F(CubeDistance, ConflictInTheTailWordOnly)
{
    // Seventeen binary variables need 34 parts: 32 fill the first data word, and variable 16 sits
    // alone in the second with parts 32 and 33.
    setup_geometry(Layout(17, {}));
    set a = binary_cube("-----------------");
    set b = binary_cube("----------------1");
    set_remove(a, 33); /* variable 16 of a is 0 */
    EXPECT_FALSE(cdist0(a, b));
    EXPECT_EQ(cdist01(a, b), 1);
    EXPECT_EQ(cdist(a, b), 1);
    EXPECT_EQ(cactive(a), 16);
    set_free(a);
    set_free(b);
}

TEST_F(CubeDistance, MultipleValuedVariableAcrossWords)
{
    /* one binary variable, then a 40-part variable in parts 2..41 (words 1
       and 2) */
    setup_geometry(Layout(1, {40}));
    set a = make_set(42, {0, 1, 5, 40});
    set b = make_set(42, {0, 1, 6, 40});
    EXPECT_EQ(cdist(a, b), 0) << "they meet in word 2";
    set_remove(b, 40);
    // Without part 40 the long variable holds {5, 40} in a and {6} in b. It misses in both of its
    // words but must be counted once, not once per word.
    EXPECT_EQ(cdist(a, b), 0 + 1);
    set_insert(b, 5);
    EXPECT_EQ(cdist(a, b), 0) << "they meet in word 1";
    set r = set_new(42);
    // Part 5 is taken out again so that the long variable misses. The consensus then joins {5, 40}
    // and {6}, while the binary variable keeps its common parts 0 and 1.
    set_remove(b, 5);
    consensus(r, a, b);
    set want = make_set(42, {0, 1, 5, 6, 40});
    EXPECT_EQ(words_of(r), words_of(want));
    EXPECT_EQ(cactive(a), 1);
    for (set s : {a, b, r, want})
        set_free(s);
}

struct GeometryCase {
    int binary;
    std::vector<int> mv;
};

const GeometryCase geometries[] = {
    {5, {}}, {17, {3}}, {0, {3, 40, 7}}, {20, {40, 5}}, {16, {4}}, {33, {5, 70}}, {1, {1, 33}},
};

TEST_F(CubeDistance, RandomCubesMatchReference)
{
    Rng rng(2024);
    for (auto &gc : geometries) {
        Layout g(gc.binary, gc.mv);
        setup_geometry(g);
        set r = set_new(g.parts);
        for (int round = 0; round < 3000; round++) {
            int full = 40 + rng.below(60);
            set a = random_cube(rng, g, full), b = random_cube(rng, g, full);
            set c = random_cube(rng, g, rng.below(100));
            // Flags and random upper bits are put into the headers to show that they do not leak
            // into distances or results.
            a[0] |= FLAG_PRIME | (rng.next() << 16);
            b[0] |= FLAG_COVERED;
            int d = ref_dist(g, a, b);
            ASSERT_EQ(cdist(a, b), d) << "geometry " << gc.binary << " round " << round;
            ASSERT_EQ(cdist01(a, b), d < 2 ? d : 2);
            ASSERT_EQ(cdist0(a, b), d == 0);

            consensus(r, a, b);
            // The consensus writes a fresh header holding the word count and nothing of the flags
            // of a or b.
            EXPECT_EQ(r[0], (word_t)SET_DATA_WORDS(g.parts));
            for (int v = 0; v < g.vars(); v++) {
                bool meet = ref_meet(g, a, b, v);
                for (int i = g.first[v]; i < g.first[v] + g.count[v]; i++)
                    ASSERT_EQ(bit(r, i), meet ? bit(a, i) && bit(b, i) : bit(a, i) || bit(b, i))
                        << "consensus, variable " << v;
            }

            // r starts as a copy of c with a flag set. force_lower must leave that header alone
            // and keep the parts of c, adding a's parts in the variables where a and b miss each
            // other.
            set_copy(r, c);
            r[0] |= FLAG_ACTIVE;
            word_t header = r[0];
            EXPECT_EQ(force_lower(r, a, b), r);
            EXPECT_EQ(r[0], header);
            for (int v = 0; v < g.vars(); v++) {
                bool meet = ref_meet(g, a, b, v);
                for (int i = g.first[v]; i < g.first[v] + g.count[v]; i++)
                    ASSERT_EQ(bit(r, i), bit(c, i) || (!meet && bit(a, i))) << "force_lower, variable " << v;
            }

            int not_full = 0, which = -1;
            bool common = false, row_full = true;
            // r becomes a joined with c, and q below b joined with c. ccommon asks for a variable
            // in which neither is full, full_row for r being full in each variable, while cactive
            // looks at a alone.
            set_or(r, a, c);
            set q = set_new(g.parts);
            set_or(q, b, c);
            for (int v = 0; v < g.vars(); v++) {
                if (!ref_full(g, a, v)) {
                    not_full++;
                    which = v;
                }
                common |= !ref_full(g, r, v) && !ref_full(g, q, v);
                row_full &= ref_full(g, r, v);
            }
            ASSERT_EQ(cactive(a), not_full == 1 ? which : -1);
            ASSERT_EQ(ccommon(a, b, c), common);
            ASSERT_EQ(full_row(a, c), row_full);
            set_free(q);
            set_free(a);
            set_free(b);
            set_free(c);
        }
        /* full_row is true for a cube and its complement */
        set a = random_cube(rng, g, 50), c = set_new(g.parts);
        set_diff(c, cube.all_parts, a);
        EXPECT_TRUE(full_row(a, c));
        if (g.parts > 0) {
            // The last part is removed from both cubes. Their union then lacks it, so the last
            // variable is no longer full and the answer must change.
            set_remove(c, g.parts - 1);
            set_remove(a, g.parts - 1);
            EXPECT_FALSE(full_row(a, c));
        }
        set_free(a);
        set_free(c);
        set_free(r);
        // The geometry is global state in `cube`, so it is taken down before the next case sets up
        // its own.
        setdown_cube();
        VEL_FREE(cube.part_count);
    }
}

} // namespace
