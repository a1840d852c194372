/*
 * The orderings of sets and the stable pointer sort.
 */
#include <algorithm>

#include "test_cube_helpers.h"

namespace {

using namespace cube_test;

// Checks the set comparators and set_sort. The comparators are tried on hand-made pairs and then
// on random ones against ref_words and ref_descend, which read one part at a time. set_sort is
// compared with std::stable_sort on keys that tie, then run with descend. d1_order also reads
// cube.scratch[0], so its tests build a geometry and store the mask there before calling it.
class CubeOrder : public CubeTest {};

/* Compares a and b as numbers whose most significant bit is the highest
   part: -1 when a is larger. */
int ref_words(const word_t *a, const word_t *b, int parts)
{
    // Goes from the highest part down, so the first difference decides whatever the lower parts
    // hold.
    for (int i = parts - 1; i >= 0; i--)
        if (bit(a, i) != bit(b, i))
            return bit(a, i) ? -1 : 1;
    return 0;
}

// The larger sort key comes first, and the parts only break ties.
int ref_descend(const word_t *a, const word_t *b, int parts)
{
    if (SORT_KEY(a) != SORT_KEY(b))
        return SORT_KEY(a) > SORT_KEY(b) ? -1 : 1;
    return ref_words(a, b, parts);
}

TEST_F(CubeOrder, HandCases)
{
    // Key and parts pull opposite ways: a has the larger stamp, b the larger word (0xe against
    // 0x1).
    set a = make_set(40, {0}), b = make_set(40, {1, 2, 3});
    PUT_SORT_KEY(a, 5);
    PUT_SORT_KEY(b, 3);
    EXPECT_EQ(descend(&a, &b), -1) << "larger stamp first";
    EXPECT_EQ(descend(&b, &a), 1);
    EXPECT_EQ(ascend(&a, &b), 1);
    EXPECT_EQ(lex_order(&a, &b), 1) << "stamps ignored";

    /* equal keys: the highest differing word decides */
    set c = make_set(40, {33}), d = make_set(40, {0, 1, 2, 3, 31, 32});
    PUT_SORT_KEY(c, 7);
    PUT_SORT_KEY(d, 7);
    EXPECT_EQ(descend(&c, &d), -1) << "word 2: 0x2 > 0x1";
    EXPECT_EQ(ascend(&c, &d), 1);
    EXPECT_EQ(lex_order(&c, &d), -1);
    // Moving part 32 to 33 makes word 2 equal to 0x2 in both sets, leaving 0x8000000f against 0 in
    // word 1.
    set_remove(d, 32);
    set_insert(d, 33);
    EXPECT_EQ(descend(&c, &d), 1) << "word 2 equal, word 1 decides";

    /* sort keys compare unsigned, flags do not take part */
    PUT_SORT_KEY(a, 0xffff);
    // Read as a signed 16-bit number, 0xffff would be -1 and sort behind 1.
    PUT_SORT_KEY(b, 1);
    EXPECT_EQ(descend(&a, &b), -1);
    // The saved copy carries the same key, so only the flags differ.
    set e = set_save(c);
    SET(e, FLAG_PRIME | FLAG_ACTIVE);
    EXPECT_EQ(descend(&c, &e), 0);
    EXPECT_EQ(ascend(&c, &e), 0);
    EXPECT_EQ(lex_order(&c, &e), 0);

    // desc1 takes the sets themselves and places null after any set.
    EXPECT_EQ(desc1(nullptr, nullptr), 0);
    EXPECT_EQ(desc1(a, nullptr), -1);
    EXPECT_EQ(desc1(nullptr, a), 1);
    EXPECT_EQ(desc1(a, b), -1);
    EXPECT_EQ(desc1(c, e), 0);
    for (set s : {a, b, c, d, e})
        set_free(s);
}

TEST_F(CubeOrder, D1OrderIgnoresTheMaskedVariable)
{
    Layout g(2, {4, 3});
    setup_geometry(g);
    set p = make_set(g.parts, {0, 2, 4, 6, 8}), q = make_set(g.parts, {0, 2, 5, 7, 8});
    // p and q differ only in parts 4 to 7, which are variable 2. With that mask in scratch[0] they
    // tie; with the mask of variable 1 the difference shows again.
    set_copy(cube.scratch[0], cube.var_part_mask[2]);
    EXPECT_EQ(d1_order(&p, &q), 0);
    set_copy(cube.scratch[0], cube.var_part_mask[1]);
    EXPECT_NE(d1_order(&p, &q), 0);
    set_free(p);
    set_free(q);
}

TEST_F(CubeOrder, RandomPairsMatchReference)
{
    // Needs three data words, the last one only partly used.
    const int parts = 70;
    setup_geometry(Layout(0, {parts}));
    Rng rng(77);
    set a = set_new(parts), b = set_new(parts);
    for (int round = 0; round < 3000; round++) {
        set_clear(a, parts);
        set_clear(b, parts);
        for (int i = 0; i < parts; i++) {
            put_bit(a, i, rng.chance(50));
            // Every third round b agrees with a in about 97 of 100 parts, so the deciding
            // difference can lie in a low word; at 50 it is nearly always close to the top.
            put_bit(b, i, rng.chance(round % 3 == 0 ? 97 : 50) ? bit(a, i) : !bit(a, i));
            put_bit(cube.scratch[0], i, rng.chance(30));
        }
        // Only three key values, so about a third of the pairs tie and fall through to the parts.
        PUT_SORT_KEY(a, rng.below(3));
        PUT_SORT_KEY(b, rng.below(3));
        int want = ref_descend(a, b, parts);
        ASSERT_EQ(descend(&a, &b), want);
        ASSERT_EQ(ascend(&a, &b), -want);
        ASSERT_EQ(desc1(a, b), want);
        ASSERT_EQ(lex_order(&a, &b), ref_words(a, b, parts));
        set ma = set_new(parts), mb = set_new(parts);
        // A part set in the mask becomes set in both copies and can no longer decide the order.
        set_or(ma, a, cube.scratch[0]);
        set_or(mb, b, cube.scratch[0]);
        ASSERT_EQ(d1_order(&a, &b), ref_words(ma, mb, parts));
        set_free(ma);
        set_free(mb);
    }
    set_free(a);
    set_free(b);
}

/* Orders by sort_key only, smaller first, so many sets tie. */
int by_key(const void *pa, const void *pb)
{
    // Keys are unsigned, so they are compared and not subtracted; a negative difference would
    // wrap.
    word_t a = SORT_KEY(*(const set *)pa), b = SORT_KEY(*(const set *)pb);
    return a < b ? -1 : a > b ? 1 : 0;
}

TEST_F(CubeOrder, SetSortIsStable)
{
    Rng rng(99);
    for (size_t n : {0, 1, 2, 5, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 1000, 4099}) {
        // With a single key everything ties, and the result must be the input order unchanged.
        for (int keys : {1, 3, 50}) {
            std::vector<set> sets(n);
            for (size_t i = 0; i < n; i++) {
                sets[i] = set_new(8);
                PUT_SORT_KEY(sets[i], rng.below(keys));
            }
            // Both vectors hold the same set pointers, so comparing them also shows tied sets that
            // changed places.
            std::vector<set> want = sets, got = sets;
            std::stable_sort(want.begin(), want.end(),
                             [](set a, set b) { return SORT_KEY(a) < SORT_KEY(b); });
            // Any working space set_sort takes must be given back before it returns.
            long blocks = vel_alloc_count();
            set_sort(got.data(), n, by_key);
            EXPECT_EQ(vel_alloc_count(), blocks);
            EXPECT_EQ(got, want) << "n " << n << " keys " << keys;
            for (set s : sets)
                set_free(s);
        }
    }
}

TEST_F(CubeOrder, SetSortWithDescendGivesADescendingPermutation)
{
    Rng rng(5);
    const int parts = 40, n = 300;
    std::vector<set> sets(n);
    for (int i = 0; i < n; i++) {
        sets[i] = set_new(parts);
        for (int k = 0; k < parts; k++)
            put_bit(sets[i], k, rng.chance(10));
        // Uses the number of parts as key, so bigger sets come first and many sets tie on it.
        PUT_SORT_KEY(sets[i], set_ord(sets[i]));
    }
    std::vector<set> got = sets;
    set_sort(got.data(), n, descend);
    for (int i = 0; i + 1 < n; i++)
        ASSERT_LE(ref_descend(got[i], got[i + 1], parts), 0) << i;
    // Sorting the pointers themselves shows that none was lost or duplicated.
    std::vector<set> a = got, b = sets;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b) << "a permutation of the input";
    for (set s : sets)
        set_free(s);
}

} // namespace
