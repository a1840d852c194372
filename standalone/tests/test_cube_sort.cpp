/*
 * Merging cubes that differ inside a mask, and the orders that steer the
 * heuristics: lex_sort, mini_sort, sort_reduce, random_order.
 */
#include <algorithm>
#include <map>

#include "test_cube_helpers.h"

namespace {

using namespace cube_test;

// Checks the merge and ordering routines by building covers, computing the expected result
// independently, then comparing. Expected values are copied out as plain word vectors before the
// call, because the routines take over the cover passed in and the tests free just the one
// returned. Covers are compared as sorted lists, so duplicates count but order does not; order and
// sort keys, which live in the header word, are checked separately.
class CubeSort : public CubeTest {};

typedef std::vector<word_t> Words;

std::vector<Words> family_words(set_family *F)
{
    std::vector<Words> out;
    for (int k = 0; k < F->count; k++)
        out.push_back(words_of(GETSET(F, k)));
    return out;
}

// Takes its argument by value, so sorting leaves the caller's list as it was.
std::vector<Words> sorted(std::vector<Words> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

set_family *random_cover(Rng &rng, const Layout &g, int n, int full_percent)
{
    set_family *F = sf_new(n, g.parts);
    for (int k = 0; k < n; k++) {
        set c = random_cube(rng, g, full_percent);
        // Sets one bit from 10 up in the header word, below the sort key, so the routines meet
        // cubes with varied header bits. Word comparisons start at word 1 and do not see it.
        c[0] |= (word_t)(1u << (10 + rng.below(6)));
        sf_addset(F, c);
        set_free(c);
    }
    return F;
}

/* -1 when a goes first under descend on (key, words). */
int ref_descend(const word_t *a, const word_t *b)
{
    if (SORT_KEY(a) != SORT_KEY(b))
        return SORT_KEY(a) > SORT_KEY(b) ? -1 : 1;
    // Runs from the last word down to word 1, so the highest word decides first. Word 0 is left
    // out because it holds the key and other header bits.
    for (int w = LOOP(a); w > 0; w--)
        if (a[w] != b[w])
            return a[w] > b[w] ? -1 : 1;
    return 0;
}

TEST_F(CubeSort, DistMergeJoinsCubesDifferingInOneVariable)
{
    Layout g(3, {});
    setup_geometry(g);
    set_family *F = sf_new(3, g.parts);
    // With two parts per binary variable, p and q agree on parts 2, 3, 5 and differ in variable 0
    // alone, so they join; r differs elsewhere and must survive unchanged.
    set p = make_set(6, {0, 2, 3, 5}), q = make_set(6, {1, 2, 3, 5}), r = make_set(6, {1, 2, 4});
    p[0] |= FLAG_PRIME;
    for (set s : {p, q, r})
        sf_addset(F, s);
    set_family *R = d1merge(F, 0);
    ASSERT_EQ(R->count, 2);
    set merged = make_set(6, {0, 1, 2, 3, 5});
    EXPECT_EQ(sorted(family_words(R)), sorted({words_of(merged), words_of(r)}));
    for (set s : {p, q, r, merged})
        set_free(s);
    sf_free(R);
}

TEST_F(CubeSort, DistMergeMatchesReference)
{
    Rng rng(17);
    Layout g(4, {5, 40, 3});
    setup_geometry(g);
    for (int round = 0; round < 200; round++) {
        set_family *F = random_cover(rng, g, rng.below(40), 85);
        set mask = set_new(g.parts);
        // Even rounds mask exactly one variable; odd rounds mask scattered parts, so the merge is
        // also tried with masks that cut across variables.
        if (round % 2 == 0) {
            set_copy(mask, cube.var_part_mask[rng.below(g.vars())]);
        } else {
            for (int i = 0; i < g.parts; i++)
                put_bit(mask, i, rng.chance(15));
        }
        /* group by the parts outside the mask, union within each group */
        std::map<Words, Words> groups;
        for (int k = 0; k < F->count; k++) {
            set p = GETSET(F, k);
            Words outside = words_of(p), all = words_of(p);
            // The w + 1 is needed because the copied words omit the header, while mask is a raw
            // set whose word 0 is the header.
            for (size_t w = 0; w < outside.size(); w++)
                outside[w] &= ~mask[w + 1];
            auto it = groups.find(outside);
            if (it == groups.end()) {
                groups[outside] = all;
            } else {
                for (size_t w = 0; w < all.size(); w++)
                    it->second[w] |= all[w];
            }
        }
        std::vector<Words> want;
        for (auto &kv : groups)
            want.push_back(kv.second);
        set_family *R = dist_merge(F, mask);
        EXPECT_EQ(sorted(family_words(R)), sorted(want)) << "round " << round;
        // The merged cover must be trimmed to its count, with no spare slots left from the cubes
        // that were joined.
        EXPECT_EQ(R->capacity, R->count);
        set_free(mask);
        sf_free(R);
    }
}

TEST_F(CubeSort, LexSort)
{
    Rng rng(23);
    Layout g(10, {7});
    setup_geometry(g);
    set_family *F = random_cover(rng, g, 50, 60);
    auto in = family_words(F);
    set_family *R = lex_sort(F);
    EXPECT_EQ(sorted(family_words(R)), sorted(in));
    for (int k = 0; k + 1 < R->count; k++) {
        set a = GETSET(R, k), b = GETSET(R, k + 1);
        EXPECT_LE(lex_order(&a, &b), 0);
        EXPECT_EQ((int)SORT_KEY(a), set_ord(a));
    }
    sf_free(R);
}

TEST_F(CubeSort, MiniSortKeysAreColumnCounts)
{
    Rng rng(29);
    Layout g(6, {9});
    setup_geometry(g);
    for (set_order cmp : {descend, ascend}) {
        set_family *F = random_cover(rng, g, 40, 50);
        std::vector<int> count(g.parts, 0);
        for (int k = 0; k < F->count; k++)
            for (int i = 0; i < g.parts; i++)
                count[i] += bit(GETSET(F, k), i);
        auto in = family_words(F);
        set_family *R = mini_sort(F, cmp);
        EXPECT_EQ(sorted(family_words(R)), sorted(in));
        for (int k = 0; k < R->count; k++) {
            set p = GETSET(R, k);
            int key = 0;
            for (int i = 0; i < g.parts; i++)
                key += bit(p, i) ? count[i] : 0;
            // At most 40 cubes times 21 parts gives 840, so no key wraps here and the plain sum
            // can be compared directly.
            EXPECT_EQ((int)SORT_KEY(p), key);
            if (k + 1 < R->count) {
                int order = ref_descend(p, GETSET(R, k + 1));
                EXPECT_LE(cmp == descend ? order : -order, 0) << k;
            }
        }
        sf_free(R);
    }
}

TEST_F(CubeSort, MiniSortKeysWrap)
{
    Layout g(0, {256});
    setup_geometry(g);
    set_family *F = sf_new(257, g.parts);
    for (int k = 0; k < 256; k++)
        sf_addset(F, cube.all_parts);
    set single = make_set(g.parts, {0});
    sf_addset(F, single);
    /* counts: part 0 257, the others 256; the full cube's key
       257 + 255 * 256 = 65537 wraps to 1, below the single part's 257 */
    set_family *R = mini_sort(F, descend);
    ASSERT_EQ(R->count, 257);
    EXPECT_EQ(words_of(GETSET(R, 0)), words_of(single));
    EXPECT_EQ(SORT_KEY(GETSET(R, 0)), 257u);
    EXPECT_EQ(SORT_KEY(GETSET(R, 1)), 1u);
    set_free(single);
    sf_free(R);
}

TEST_F(CubeSort, SortReduceOfOneSetAndOfNone)
{
    Layout g(3, {2});
    setup_geometry(g);
    set_family *E = sf_new(0, g.parts);
    // An empty cover comes back as the same pointer, so it is freed once.
    EXPECT_EQ(sort_reduce(E), E);
    sf_free(E);

    set_family *F = sf_new(1, g.parts);
    set p = make_set(g.parts, {0, 2, 3, 4, 6}); /* 0-0 with output 0 */
    // Plants a stale sort key in the upper 16 bits; the call must replace it, not add to it.
    p[0] |= 0x1234u << 16;
    sf_addset(F, p);
    set_family *R = sort_reduce(F);
    ASSERT_EQ(R->count, 1);
    // A lone cube is its own largest, at distance 0: 4 variables times 128 plus 5 parts gives 517.
    EXPECT_EQ(SORT_KEY(GETSET(R, 0)), 4u * 128 + 5);
    EXPECT_EQ(words_of(GETSET(R, 0)), words_of(p));
    set_free(p);
    sf_free(R);
}

TEST_F(CubeSort, SortReduceMatchesReference)
{
    Rng rng(37);
    for (auto &gc : {std::make_pair(5, std::vector<int>{3}), std::make_pair(0, std::vector<int>{200, 4}),
                     std::make_pair(520, std::vector<int>{})}) {
        Layout g(gc.first, gc.second);
        setup_geometry(g);
        for (int round = 0; round < 30; round++) {
            set_family *F = random_cover(rng, g, 1 + rng.below(30), 70);
            int largest = 0, best = -1;
            for (int k = 0; k < F->count; k++) {
                int size = set_ord(GETSET(F, k));
                // Strict comparison keeps the first of several equally large cubes, and the
                // expected keys depend on that choice.
                if (size > best) {
                    best = size;
                    largest = k;
                }
            }
            std::map<Words, int> key;
            set big = set_save(GETSET(F, largest));
            for (int k = 0; k < F->count; k++) {
                set p = GETSET(F, k);
                int size = 0;
                for (int i = 0; i < g.parts; i++)
                    size += bit(p, i);
                // Size is capped at 127 so it cannot spill into the distance part. The mask
                // matters for the 520-variable shape: distance 0 gives 520 * 128 + 127 = 66687,
                // which wraps to 1151. Equal cubes get equal keys, so a map by words suffices.
                key[words_of(p)] = ((g.vars() - ref_dist(g, big, p)) * 128 + std::min(size, 127)) & 0xffff;
            }
            auto in = family_words(F);
            set_family *R = sort_reduce(F);
            EXPECT_EQ(sorted(family_words(R)), sorted(in));
            for (int k = 0; k < R->count; k++) {
                set p = GETSET(R, k);
                EXPECT_EQ((int)SORT_KEY(p), key[words_of(p)]);
                if (k + 1 < R->count) {
                    EXPECT_LE(ref_descend(p, GETSET(R, k + 1)), 0);
                }
            }
            set_free(big);
            sf_free(R);
        }
        // Each shape sets up its own geometry, so the current one is torn down before the next;
        // part_count is released in a step of its own.
        setdown_cube();
        VEL_FREE(cube.part_count);
    }
}

TEST_F(CubeSort, RandomOrderByHand)
{
    struct {
        int n;
        std::vector<int> order; /* old slot now in slot i */
    } cases[] = {{0, {}}, {1, {0}}, {2, {1, 0}}, {3, {2, 0, 1}}, {4, {2, 0, 3, 1}}};
    for (auto &c : cases) {
        set_family *F = sf_new(c.n, 40);
        for (int k = 0; k < c.n; k++) {
            set s = make_set(40, {k, 39 - k});
            // The key records the original slot, and so do the two parts k and 39 - k, so a swap
            // that moved header and body differently would show.
            PUT_SORT_KEY(s, k + 100);
            sf_addset(F, s);
            set_free(s);
        }
        // The shuffle works in place and returns its argument.
        EXPECT_EQ(random_order(F), F);
        for (int k = 0; k < c.n; k++) {
            set p = GETSET(F, k);
            int was = c.order[k];
            EXPECT_EQ(SORT_KEY(p), (word_t)(was + 100)) << c.n << " slot " << k;
            EXPECT_TRUE(bit(p, was) && bit(p, 39 - was) && set_ord(p) == 2);
        }
        sf_free(F);
    }
}

TEST_F(CubeSort, RandomOrderFollowsItsRule)
{
    for (int n : {5, 17, 100, 1200}) {
        std::vector<int> slot(n);
        for (int k = 0; k < n; k++)
            slot[k] = k;
        // At step j, k equals 23j + 997, so k % j is 997 % j, always below j: every slot swaps
        // with a lower one. For n = 3, j = 2 swaps slots 2 and 1, then j = 1 swaps 1 and 0, giving
        // 2, 0, 1 as in the hand-written cases.
        long k = 23L * (n - 1) + 997;
        for (int j = n - 1; j >= 1; j--, k -= 23)
            std::swap(slot[j], slot[k % j]);
        set_family *F = sf_new(n, 12);
        for (int i = 0; i < n; i++) {
            // The sets are empty, so the key alone tells them apart; the largest, 1199, fits its
            // 16 bits.
            set s = make_set(12, {});
            PUT_SORT_KEY(s, i);
            sf_addset(F, s);
            set_free(s);
        }
        random_order(F);
        for (int i = 0; i < n; i++)
            ASSERT_EQ((int)SORT_KEY(GETSET(F, i)), slot[i]) << n << " " << i;
        sf_free(F);
    }
}

} // namespace
