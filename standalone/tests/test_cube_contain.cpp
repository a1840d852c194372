/*
 * Containment, duplicate removal, union and the three-way merge of covers,
 * against a naive quadratic reference on random families.
 */
#include <algorithm>

#include "test_cube_helpers.h"

namespace {

using namespace cube_test;

class CubeContain : public CubeTest {};

// The data words of a set without its header. Flags and size stamp are checked apart from them, in
// expect_headers.
typedef std::vector<word_t> Words;

bool ref_subset(const Words &a, const Words &b)
{
    // A word of a with a bit that b lacks settles the answer. Equal sets pass, so a caller that
    // wants strict containment must rule them out itself.
    for (size_t w = 0; w < a.size(); w++)
        if (a[w] & ~b[w])
            return false;
    return true;
}

int ref_size(const Words &a)
{
    int n = 0;
    // Each pass clears the lowest set bit, so the number of passes is the number of parts: 1011
    // becomes 1010, 1000 and 0, which gives 3.
    for (word_t w : a)
        for (; w; w &= w - 1)
            n++;
    return n;
}

/* The descend order on data words with size as key: true when a goes
   strictly before b. */
bool ref_before(const Words &a, const Words &b)
{
    if (ref_size(a) != ref_size(b))
        return ref_size(a) > ref_size(b);
    // Sets of equal size are compared from the highest word down, the larger value first, so {1}
    // (binary 10) goes before {0} (binary 01).
    for (size_t w = a.size(); w-- > 0;)
        if (a[w] != b[w])
            return a[w] > b[w];
    // Equal sets must give false, because std::sort needs a strict order.
    return false;
}

std::vector<Words> distinct(std::vector<Words> v)
{
    // std::unique drops equal neighbours only, hence the sort first. The result is in plain vector
    // order, not in descend order, so callers sort again where that matters.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

/* The sets of v not strictly inside (maximal) or strictly around (minimal)
   another set of v, without duplicates, in descend order. */
std::vector<Words> ref_extremes(const std::vector<Words> &v, bool maximal)
{
    std::vector<Words> d = distinct(v), out;
    for (auto &p : d) {
        bool dropped = false;
        // d has no duplicates, so p != q leaves out just p itself and the subset test becomes
        // strict. From {0,1}, {2} and {0,1,2}, maximal keeps {0,1,2} and minimal keeps {0,1} and
        // {2}.
        for (auto &q : d)
            if (p != q && (maximal ? ref_subset(p, q) : ref_subset(q, p)))
                dropped = true;
        if (!dropped)
            out.push_back(p);
    }
    std::sort(out.begin(), out.end(), ref_before);
    return out;
}

std::vector<Words> family_words(set_family *F)
{
    std::vector<Words> out;
    for (int k = 0; k < F->count; k++)
        out.push_back(words_of(GETSET(F, k)));
    return out;
}

/* A random family of n sets, some of them repeated; each set carries a
   random flag, so a result's headers can be traced to its input. */
set_family *random_family(Rng &rng, int n, int width)
{
    set_family *F = sf_new(n, width);
    set s = set_new(width);
    int density = 20 + rng.below(60);
    for (int k = 0; k < n; k++) {
        // About one set in five repeats an earlier one. Its flag is drawn anew below, so equal
        // sets may differ in their headers.
        if (k > 0 && rng.chance(20)) {
            set_copy(s, GETSET(F, rng.below(k)));
        } else {
            set_clear(s, width);
            for (int i = 0; i < width; i++)
                put_bit(s, i, rng.chance(density));
        }
        // The low ten bits hold the word count and are kept. Everything above is cleared,
        // including the size stamp, and one flag out of bits 10 to 15 is set.
        s[0] = (s[0] & 0x3ffu) | (word_t)(1u << (10 + rng.below(6)));
        sf_addset(F, s);
    }
    set_free(s);
    return F;
}

/* Every set of R carries a valid size stamp and the flags of some set of
   the input with the same data. */
void expect_headers(set_family *R, const std::vector<Words> &in_words, const std::vector<word_t> &in_headers)
{
    for (int k = 0; k < R->count; k++) {
        set p = GETSET(R, k);
        EXPECT_EQ((int)SORT_KEY(p), set_ord(p));
        bool found = false;
        // The low 16 bits, word count and flags, must match an input set with the same data. The
        // upper 16 hold the stamp, which the operations rewrite. With duplicates in the input, the
        // header of any one of them will do.
        for (size_t j = 0; j < in_words.size(); j++)
            found |= in_words[j] == words_of(p) && (in_headers[j] & 0xffffu) == (p[0] & 0xffffu);
        EXPECT_TRUE(found) << "set " << k << " has a header from nowhere";
    }
}

std::vector<word_t> family_headers(set_family *F)
{
    std::vector<word_t> out;
    for (int k = 0; k < F->count; k++)
        out.push_back(GETSET(F, k)[0]);
    return out;
}

TEST_F(CubeContain, ContainRevContainDuplMatchReference)
{
    Rng rng(31);
    // Six parts allow just 64 different sets, so families of up to 49 are rich in duplicates and
    // nesting. Width 70 needs three data words.
    for (int width : {6, 12, 40, 70}) {
        for (int round = 0; round < 60; round++) {
            int n = rng.below(50);
            for (int op = 0; op < 3; op++) {
                set_family *F = random_family(rng, n, width);
                // The operation takes F over: the test neither reads nor frees it afterwards.
                // Words and headers are therefore copied out first.
                auto in = family_words(F);
                auto headers = family_headers(F);
                set_family *R;
                std::vector<Words> want;
                if (op == 0) {
                    R = sf_contain(F);
                    want = ref_extremes(in, true);
                } else if (op == 1) {
                    R = sf_rev_contain(F);
                    want = ref_extremes(in, false);
                    // Distinct sets never tie in ref_before, so the exact reverse of its order is
                    // the one ascending order to expect.
                    std::reverse(want.begin(), want.end()); /* ascend */
                } else {
                    R = sf_dupl(F);
                    // Removing duplicates must keep nested sets, so no containment filter is
                    // applied to the reference.
                    want = distinct(in);
                    std::sort(want.begin(), want.end(), ref_before);
                }
                EXPECT_EQ(family_words(R), want) << "op " << op << " width " << width << " n " << n;
                EXPECT_EQ(R->capacity, R->count);
                EXPECT_EQ(R->sf_size, width);
                expect_headers(R, in, headers);
                sf_free(R);
            }
        }
    }
}

TEST_F(CubeContain, HandCases)
{
    const int width = 8;
    set a = make_set(width, {0, 1}), b = make_set(width, {2}), ab = make_set(width, {0, 1, 2});

    set_family *F = sf_new(3, width);
    for (set s : {a, b, ab})
        sf_addset(F, s);
    // sf_contain gets a copy because it consumes its argument; F itself is still needed for
    // sf_rev_contain below.
    set_family *R = sf_contain(sf_save(F));
    ASSERT_EQ(R->count, 1);
    EXPECT_EQ(words_of(GETSET(R, 0)), words_of(ab));
    sf_free(R);
    R = sf_rev_contain(F);
    ASSERT_EQ(R->count, 2);
    EXPECT_EQ(words_of(GETSET(R, 0)), words_of(b)) << "ascend: the smaller first";
    EXPECT_EQ(words_of(GETSET(R, 1)), words_of(a));
    sf_free(R);

    F = sf_new(3, width);
    for (int k = 0; k < 3; k++)
        sf_addset(F, a);
    R = sf_dupl(F);
    EXPECT_EQ(R->count, 1);
    sf_free(R);

    // An empty family must come back empty with its width intact.
    R = sf_contain(sf_new(0, width));
    EXPECT_EQ(R->count, 0);
    EXPECT_EQ(R->sf_size, width);
    sf_free(R);

    for (set s : {a, b, ab})
        set_free(s);
}

TEST_F(CubeContain, UnionHandCases)
{
    const int width = 8;
    set x = make_set(width, {0}), y = make_set(width, {0, 3});
    struct {
        // The rows cover equal sets, the first inside the second, and the second inside the first.
        // One set must remain each time.
        set a, b, want;
    } cases[] = {{x, x, x}, {x, y, y}, {y, x, y}};
    for (auto &c : cases) {
        set_family *A = sf_new(1, width), *B = sf_new(1, width);
        sf_addset(A, c.a);
        sf_addset(B, c.b);
        // sf_union is given families already reduced and sorted by sf_contain, and it consumes
        // both.
        set_family *R = sf_union(sf_contain(A), sf_contain(B));
        ASSERT_EQ(R->count, 1);
        EXPECT_EQ(words_of(GETSET(R, 0)), words_of(c.want));
        sf_free(R);
    }
    set_free(x);
    set_free(y);
}

TEST_F(CubeContain, UnionMatchesReference)
{
    Rng rng(47);
    for (int width : {7, 12, 45}) {
        for (int round = 0; round < 100; round++) {
            set_family *A = sf_contain(random_family(rng, rng.below(30), width));
            set_family *B = random_family(rng, rng.below(30), width);
            // About a quarter of A's sets are copied into B, so that the union meets equal sets on
            // both sides. B is reduced after this, because the additions break its order and may
            // nest.
            for (int k = 0; k < A->count; k++)
                if (rng.chance(25))
                    sf_addset(B, GETSET(A, k));
            B = sf_contain(B);
            auto all = family_words(A), more = family_words(B);
            all.insert(all.end(), more.begin(), more.end());
            auto headers = family_headers(A), more_headers = family_headers(B);
            headers.insert(headers.end(), more_headers.begin(), more_headers.end());
            set_family *R = sf_union(A, B);
            EXPECT_EQ(family_words(R), ref_extremes(all, true)) << "width " << width << " round " << round;
            EXPECT_EQ(R->capacity, R->count);
            expect_headers(R, all, headers);
            sf_free(R);
        }
    }
}

TEST_F(CubeContain, MergeOfThreeSortedLists)
{
    Rng rng(61);
    for (int round = 0; round < 100; round++) {
        set_family *F[3];
        std::vector<Words> all;
        int total = 0;
        for (auto &f : F) {
            // sf_dupl leaves each family stamped and in descend order, which the merge relies on.
            f = sf_dupl(random_family(rng, rng.below(12), 12));
            auto w = family_words(f);
            all.insert(all.end(), w.begin(), w.end());
            total += f->count;
        }
        set_family *R = sf_merge(sf_list(F[0]), sf_list(F[1]), sf_list(F[2]), total, 12);
        ASSERT_EQ(R->count, total);
        // A result of 0 is allowed: the merge drops nothing, so a set found in two families
        // appears twice in R.
        for (int k = 0; k + 1 < R->count; k++)
            EXPECT_LE(desc1(GETSET(R, k), GETSET(R, k + 1)), 0) << k;
        auto got = family_words(R);
        std::sort(got.begin(), got.end());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(got, all);
        // The merge copies the sets into R, so the three families still belong to the test.
        for (auto &f : F)
            sf_free(f);
        sf_free(R);
    }
}

TEST_F(CubeContain, MergeKeepsTheAdvancedListInFrontOnTies)
{
    const int width = 8;
    set_family *F[3];
    for (int i = 0; i < 3; i++) {
        F[i] = sf_new(2, width);
        set s = make_set(width, {1});
        PUT_SORT_KEY(s, 1);
        // Shifting by i gives each list its own flag: FLAG_REL_ESSENTIAL for list 0, FLAG_COVERED
        // for list 1 and FLAG_REDUNDANT for list 2, as the checks below expect.
        s[0] |= (word_t)(FLAG_REL_ESSENTIAL << i);
        sf_addset(F[i], s);
        if (i == 1) { /* a second, larger-stamped set heads list 1 */
            set_insert(s, 2);
            PUT_SORT_KEY(s, 2);
            sf_addset(F[i], s);
            // Deleting set 0 moves {1,2} into its place, and {1} is then added again behind it.
            // The list thus runs from stamp 2 to stamp 1, the order the merge needs.
            sf_delset(F[i], 0);
            set_remove(s, 2);
            PUT_SORT_KEY(s, 1);
            sf_addset(F[i], s);
        }
        set_free(s);
    }
    /* list 0: {1}; list 1: {1,2}, {1}; list 2: {1}, every {1} flagged by
       its list */
    set_family *R = sf_merge(sf_list(F[0]), sf_list(F[1]), sf_list(F[2]), 4, width);
    ASSERT_EQ(R->count, 4);
    EXPECT_EQ(SORT_KEY(GETSET(R, 0)), 2u);
    /* after list 1 advances, its {1} ties with lists 0 and 2 and stays in
       front; the sorted start order of the others is kept */
    EXPECT_TRUE(TESTP(GETSET(R, 1), FLAG_COVERED));
    EXPECT_TRUE(TESTP(GETSET(R, 2), FLAG_REL_ESSENTIAL));
    EXPECT_TRUE(TESTP(GETSET(R, 3), FLAG_REDUNDANT));
    for (auto &f : F)
        sf_free(f);
    sf_free(R);
}

TEST_F(CubeContain, ListAndUnlist)
{
    Rng rng(3);
    set_family *F = random_family(rng, 9, 33);
    set *list = sf_list(F);
    for (int k = 0; k < 9; k++)
        EXPECT_EQ(list[k], GETSET(F, k));
    EXPECT_EQ(list[9], nullptr);
    // Nine pointers are reversed and the closing null stays last. The sets in F do not move, so
    // set 0 of R must equal set 8 of F.
    std::reverse(list, list + 9);
    set_family *R = sf_unlist(list, 9, 33);
    ASSERT_EQ(R->count, 9);
    EXPECT_EQ(R->capacity, 9);
    for (int k = 0; k < 9; k++) {
        EXPECT_EQ(GETSET(R, k)[0], GETSET(F, 8 - k)[0]);
        EXPECT_EQ(words_of(GETSET(R, k)), words_of(GETSET(F, 8 - k)));
    }
    sf_free(R);

    // Sorting orders the returned pointers and leaves the sets of F where they are; only their
    // size stamps change. The caller frees this array.
    set *sorted = sf_sort(F, ascend);
    for (int k = 0; k < 9; k++)
        EXPECT_EQ((int)SORT_KEY(GETSET(F, k)), set_ord(GETSET(F, k))) << "stamped in place";
    for (int k = 0; k + 1 < 9; k++)
        EXPECT_LE(ascend(&sorted[k], &sorted[k + 1]), 0);
    EXPECT_EQ(sorted[9], nullptr);
    vel_free(sorted);
    sf_free(F);
}

} // namespace
