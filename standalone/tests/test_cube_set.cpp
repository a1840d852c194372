/*
 * Bit sets: layout, header rules, and every whole-set operation against a
 * part-by-part reference.
 */
#include "test_cube_helpers.h"

namespace {

using namespace cube_test;

// Checks the bit set representation and the operations on it. Word 0 is a header with the word
// count in its low ten bits, flags, and a stamp from bit 16 up; the parts follow in the data
// words. Some tests pin exact words and headers, while OperationsMatchReference compares random
// sets with results worked out part by part. No geometry is built, and each test frees its own
// sets, since the fixture compares the allocation count at the end.
class CubeSet : public CubeTest {};

TEST_F(CubeSet, BitCountTableCountsOnes)
{
    // Counts the ones of each byte value by shifting; index 7, for instance, must give 3.
    for (int i = 0; i < 256; i++) {
        int n = 0;
        for (int b = 0; b < 8; b++)
            n += (i >> b) & 1;
        EXPECT_EQ(bit_count[i], n) << i;
    }
}

TEST_F(CubeSet, LayoutAndAllocationSize)
{
    // Even a set of zero parts has one data word. The size check adds the header, so 33 parts take
    // 2 + 1 words, or 12 bytes.
    struct {
        int parts, words;
    } cases[] = {{0, 1}, {1, 1}, {32, 1}, {33, 2}, {64, 2}, {65, 3}, {SET_MAX_PARTS, 1023}};
    for (auto c : cases) {
        size_t before = vel_alloc_bytes();
        set s = set_new(c.parts);
        EXPECT_EQ(vel_alloc_bytes() - before, (size_t)(c.words + 1) * 4) << c.parts;
        EXPECT_EQ(s[0], (word_t)c.words) << c.parts;
        for (int w = 1; w <= c.words; w++)
            EXPECT_EQ(s[w], 0u);
        set_free(s);
    }

    /* part i is bit i % 32 of data word i / 32 + 1 */
    set s = set_new(100);
    // Parts 0 and 31 are the two ends of word 1 and part 32 opens word 2. Part 99 is bit 99 % 32 =
    // 3 of word 99 / 32 + 1 = 4, hence 0x8.
    set_insert(s, 0);
    set_insert(s, 31);
    set_insert(s, 32);
    set_insert(s, 99);
    EXPECT_EQ(s[1], 0x80000001u);
    EXPECT_EQ(s[2], 0x00000001u);
    EXPECT_EQ(s[4], 0x00000008u);
    EXPECT_TRUE(set_is_member(s, 99));
    EXPECT_FALSE(set_is_member(s, 98));
    set_remove(s, 31);
    EXPECT_EQ(s[1], 0x00000001u);
    set_free(s);
}

TEST_F(CubeSet, FillSetsOnlyThePartsThatExist)
{
    // Bits past the last part must stay clear, or counts and comparisons made on whole words would
    // include them. For 70 parts the third word has only 6 bits in use, 0x3f.
    struct {
        int parts;
        std::vector<word_t> words;
    } cases[] = {{0, {0x0u}},
                 {1, {0x1u}},
                 {31, {0x7fffffffu}},
                 {32, {0xffffffffu}},
                 {33, {0xffffffffu, 0x1u}},
                 {64, {0xffffffffu, 0xffffffffu}},
                 {70, {0xffffffffu, 0xffffffffu, 0x3fu}}};
    for (auto &c : cases) {
        set s = set_new(c.parts);
        // Puts a flag and a stamp in the header first, so that a fill which kept them would fail
        // the check below.
        s[0] |= FLAG_PRIME | (7u << 16);
        set_fill(s, c.parts);
        EXPECT_EQ(s[0], (word_t)c.words.size()) << "fill rewrites the header";
        EXPECT_EQ(words_of(s), c.words) << c.parts;
        EXPECT_EQ(set_ord(s), c.parts);
        s[0] |= FLAG_ACTIVE;
        set_clear(s, c.parts);
        EXPECT_EQ(s[0], (word_t)c.words.size()) << "clear rewrites the header";
        EXPECT_TRUE(setp_empty(s));
        set_free(s);
    }
}

TEST_F(CubeSet, HeaderRules)
{
    set a = make_set(40, {1, 35});
    set b = make_set(40, {2, 35});
    set r = make_set(40, {});
    // Source and destination get different flags and stamps, so it shows which header the result
    // took.
    a[0] |= FLAG_ACTIVE | (9u << 16);
    r[0] |= FLAG_PRIME | (5u << 16);

    /* two- and three-operand operations keep the destination's flags and
       stamp, taking only the word count from the first source */
    set (*binary_ops[])(set, set, set) = {set_and, set_or, set_diff, set_xor};
    for (auto op : binary_ops) {
        r[0] = FLAG_PRIME | (5u << 16);
        op(r, a, b);
        // The 2 is the word count, as 40 parts need two data words.
        EXPECT_EQ(r[0], FLAG_PRIME | (5u << 16) | 2u);
    }
    r[0] = FLAG_PRIME | (5u << 16);
    set_merge(r, a, b, b);
    EXPECT_EQ(r[0], FLAG_PRIME | (5u << 16) | 2u);
    r[0] = FLAG_PRIME | (5u << 16);
    set_andp(r, a, b);
    EXPECT_EQ(r[0], FLAG_PRIME | (5u << 16) | 2u);

    /* OR into a flagged cube that is also the first source keeps its flags */
    set_or(a, a, b);
    EXPECT_EQ(a[0], FLAG_ACTIVE | (9u << 16) | 2u);

    /* copy and save take the whole header */
    set_copy(r, a);
    EXPECT_EQ(r[0], a[0]);
    set s = set_save(a);
    EXPECT_EQ(s[0], a[0]);
    EXPECT_EQ(words_of(s), words_of(a));

    /* equality ignores headers */
    EXPECT_TRUE(setp_equal(r, s));
    // Cuts r down to a bare word count while s keeps its flag and stamp, so the headers really
    // differ.
    r[0] = 2;
    EXPECT_TRUE(setp_equal(r, s));

    set_free(a);
    set_free(b);
    set_free(r);
    set_free(s);
}

TEST_F(CubeSet, SaveAllocatesByWordCount)
{
    set a = make_set(33, {32});
    size_t before = vel_alloc_bytes();
    set s = set_save(a);
    // set_save is given no part count and sizes the copy from the header: two data words plus the
    // header.
    EXPECT_EQ(vel_alloc_bytes() - before, 3u * 4);
    // Part 32 sits in the last data word, which a copy one word short would lose.
    EXPECT_TRUE(set_is_member(s, 32));
    set_free(a);
    set_free(s);
}

/* Every operation against the part-by-part definition, on widths around
   the word boundaries. */
TEST_F(CubeSet, OperationsMatchReference)
{
    // The fixed seed makes a failing round repeat exactly.
    Rng rng(11);
    for (int n : {1, 2, 31, 32, 33, 63, 64, 65, 100, 1000}) {
        for (int round = 0; round < 40; round++) {
            // Ranges from 0 to 100 percent, so empty and completely full sets turn up as well.
            int density = rng.below(101);
            set a = set_new(n), b = set_new(n), m = set_new(n), r = set_new(n);
            for (int i = 0; i < n; i++) {
                put_bit(a, i, rng.chance(density));
                put_bit(b, i, rng.chance(density));
                put_bit(m, i, rng.chance(50));
            }
            // Independent random sets of any width are seldom equal or nested, so some rounds
            // force it. Where both conditions hold, as in round 0, the subset step comes last and
            // wins.
            if (round % 5 == 0)
                set_copy(b, a);
            if (round % 7 == 0)
                set_and(b, a, m); /* b a subset of a */

            int ord = 0, common = 0;
            bool any_common = false, a_in_b = true, equal = true, empty = true;
            for (int i = 0; i < n; i++) {
                ord += bit(a, i);
                common += bit(a, i) && bit(b, i);
                any_common |= bit(a, i) && bit(b, i);
                a_in_b &= !bit(a, i) || bit(b, i);
                equal &= bit(a, i) == bit(b, i);
                empty &= !bit(a, i);
            }
            EXPECT_EQ(set_ord(a), ord);
            // set_dist counts the parts the two sets have in common.
            EXPECT_EQ(set_dist(a, b), common);
            EXPECT_EQ(setp_disjoint(a, b), !any_common);
            EXPECT_EQ(setp_implies(a, b), a_in_b);
            EXPECT_EQ(setp_equal(a, b), equal);
            EXPECT_EQ(setp_empty(a), empty);

            struct {
                const char *name;
                set (*op)(set, set, set);
                bool (*ref)(bool, bool);
            } ops[] = {
                {"and", set_and, [](bool x, bool y) { return x && y; }},
                {"or", set_or, [](bool x, bool y) { return x || y; }},
                {"diff", set_diff, [](bool x, bool y) { return x && !y; }},
                {"xor", set_xor, [](bool x, bool y) { return x != y; }},
            };
            for (auto &o : ops) {
                // Each operation returns its destination. As r still holds the previous result, a
                // word left unwritten would show up.
                EXPECT_EQ(o.op(r, a, b), r);
                for (int i = 0; i < n; i++)
                    ASSERT_EQ(bit(r, i), o.ref(bit(a, i), bit(b, i))) << o.name << " part " << i;
            }
            // A part comes from a where m has it and from b elsewhere.
            set_merge(r, a, b, m);
            for (int i = 0; i < n; i++)
                ASSERT_EQ(bit(r, i), bit(m, i) ? bit(a, i) : bit(b, i)) << "merge part " << i;
            // Besides storing the intersection, set_andp reports whether it is non-empty.
            EXPECT_EQ(set_andp(r, a, b), any_common);
            for (int i = 0; i < n; i++)
                ASSERT_EQ(bit(r, i), bit(a, i) && bit(b, i));

            // The 32 spare entries past n are compared too, so a count added beyond the last part
            // would be noticed.
            std::vector<int> count(n + 32, 0), expect(n + 32, 0);
            // Adds the weight 3 to the entry of each member and leaves the others at zero.
            set_adjcnt(a, count.data(), 3);
            for (int i = 0; i < n; i++)
                expect[i] = bit(a, i) ? 3 : 0;
            EXPECT_EQ(count, expect);

            set_free(a);
            set_free(b);
            set_free(m);
            set_free(r);
        }
    }
}

TEST_F(CubeSet, BitIndexFindsLowestBit)
{
    // Zero has no lowest bit, which is reported as -1.
    EXPECT_EQ(bit_index(0), -1);
    EXPECT_EQ(bit_index(0x80000000u), 31);
    for (int k = 0; k < 32; k++) {
        EXPECT_EQ(bit_index((word_t)1 << k), k);
        // With every bit from k upwards set, the answer must still be k, not a higher one.
        EXPECT_EQ(bit_index(0xffffffffu << k), k);
    }
}

TEST_F(CubeSet, OversizedSetStopsTheRun)
{
    // The largest set fills 1023 words of 32 parts, and 1023 is the highest count ten header bits
    // can hold.
    set s = set_new(SET_MAX_PARTS);
    EXPECT_EQ(LOOP(s), 1023);
    set_fill(s, SET_MAX_PARTS);
    EXPECT_EQ(set_ord(s), SET_MAX_PARTS);
    set_free(s);
    // One part more would need a 1024th word, so set_new has to stop instead of writing a count
    // that does not fit.
    EXPECT_FATAL(set_new(SET_MAX_PARTS + 1), "set of 32737 parts exceeds the limit of 32736");
}

} // namespace
