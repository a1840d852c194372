/*
 * Set families: growth, the free list, compaction, counting and the column
 * operations, checked against direct part-by-part constructions.
 */
#include "test_cube_helpers.h"

namespace {

using namespace cube_test;

class CubeFamily : public CubeTest {};

/* A family of `n` random sets of `width` parts, each with a random flag. */
set_family *random_family(Rng &rng, int n, int width, int density)
{
    set_family *F = sf_new(n, width);
    set s = set_new(width);
    for (int k = 0; k < n; k++) {
        set_clear(s, width);
        for (int i = 0; i < width; i++)
            put_bit(s, i, rng.chance(density));
        // The flag is added to the header and leaves the word count in it untouched. The family's
        // active count is not adjusted, so tests that need one set it themselves.
        s[0] |= (word_t)(1u << (10 + rng.below(6)));
        sf_addset(F, s);
    }
    set_free(s);
    return F;
}

TEST_F(CubeFamily, GrowsByHalfPlusOne)
{
    set_family *F = sf_new(0, 40);
    // Forty parts take two data words, and the header makes three.
    EXPECT_EQ(F->words_per_set, 3);
    EXPECT_EQ(F->capacity, 0);
    set s = make_set(40, {});
    // A full family grows to capacity + capacity / 2 + 1, with the half rounded down: 0, 1, 2, 4,
    // 7, 11. From 4 that is 4 + 2 + 1 = 7.
    int expected[] = {1, 2, 4, 4, 7, 7, 7, 11};
    for (int k = 0; k < 8; k++) {
        set_clear(s, 40);
        set_insert(s, k);
        set_insert(s, 39 - k);
        sf_addset(F, s);
        EXPECT_EQ(F->capacity, expected[k]) << "after set " << k;
        EXPECT_EQ(F->count, k + 1);
    }
    // The sets are read back after five growths, so each must have survived the moves. Parts k and
    // 39 - k lie in different data words.
    for (int k = 0; k < 8; k++) {
        set p = GETSET(F, k);
        EXPECT_EQ(p[0], 2u);
        EXPECT_TRUE(bit(p, k) && bit(p, 39 - k));
        EXPECT_EQ(set_ord(p), 2);
    }
    set_free(s);
    sf_free(F);
}

TEST_F(CubeFamily, FreeListReusesTheLastReleasedRecord)
{
    set_family *A = sf_new(3, 10);
    set_family *B = sf_new(3, 10);
    set s = make_set(10, {4});
    sf_addset(A, s);
    // The fields are made dirty on purpose, to show below that a reused record comes back with
    // them reset.
    A->active_count = 1;
    A->next_family = B;
    long blocks = vel_alloc_count();
    // B is released before A, so A is on top of the free list and goes to C, and B goes to D.
    sf_free(B);
    sf_free(A);
    EXPECT_EQ(A->data, nullptr);
    EXPECT_EQ(vel_alloc_count(), blocks - 2) << "data blocks go back at once, records stay";

    set_family *C = sf_new(5, 70);
    EXPECT_EQ(C, A) << "last released, first reused";
    EXPECT_EQ(C->count, 0);
    EXPECT_EQ(C->active_count, 0);
    EXPECT_EQ(C->next_family, nullptr);
    EXPECT_EQ(C->capacity, 5);
    EXPECT_EQ(C->sf_size, 70);
    EXPECT_EQ(C->words_per_set, 4);
    // Seventy parts need three data words and a header, so five sets make 20 words. They must be
    // zero although the record is a reused one.
    for (int w = 0; w < 5 * 4; w++)
        EXPECT_EQ(C->data[w], 0u);
    set_family *D = sf_new(1, 1);
    EXPECT_EQ(D, B);
    sf_free(C);
    sf_free(D);
    set_free(s);
}

TEST_F(CubeFamily, ForgetDropsTheListWithoutTouchingIt)
{
    long blocks = vel_alloc_count();
    set_family *A = sf_new(2, 5);
    sf_free(A);
    // The list forgets A without releasing it. A's block stays allocated, so the B created next
    // cannot share its address by chance.
    sf_forget();
    set_family *B = sf_new(2, 5);
    EXPECT_NE(B, A) << "a forgotten record is not reused";
    sf_free(B);
    // This releases the record of B, which is back on the list. A is no longer known there and has
    // to be freed by hand before the block count can match.
    sf_cleanup();
    vel_free(A); /* stands in for the host's wholesale release */
    EXPECT_EQ(vel_alloc_count(), blocks);
}

TEST_F(CubeFamily, SaveCopiesHeadersAndCounts)
{
    Rng rng(3);
    set_family *A = random_family(rng, 6, 50, 40);
    // A stamp above the flags makes the headers differ, so the word-by-word comparison also shows
    // that stamps are copied.
    GETSET(A, 2)[0] |= 123u << 16;
    A->active_count = 4;
    set_family *B = sf_save(A);
    EXPECT_EQ(B->capacity, 6);
    EXPECT_EQ(B->count, 6);
    EXPECT_EQ(B->active_count, 4);
    EXPECT_EQ(B->sf_size, 50);
    EXPECT_EQ(B->words_per_set, A->words_per_set);
    for (int w = 0; w < 6 * A->words_per_set; w++)
        EXPECT_EQ(B->data[w], A->data[w]);
    sf_free(A);
    sf_free(B);
}

TEST_F(CubeFamily, DelsetMovesTheLastSet)
{
    set_family *F = sf_new(4, 8);
    for (int k = 0; k < 4; k++) {
        set s = make_set(8, {k});
        // Set k holds part k and carries stamp k, so both its data and its header can be followed
        // when it moves.
        s[0] |= (word_t)k << 16;
        sf_addset(F, s);
        set_free(s);
    }
    // The last set fills the gap, so the order becomes 0, 3, 2. Deleting does not preserve order,
    // and a loop that deletes must look at the same index again.
    sf_delset(F, 1);
    ASSERT_EQ(F->count, 3);
    EXPECT_TRUE(bit(GETSET(F, 0), 0));
    EXPECT_TRUE(bit(GETSET(F, 1), 3));
    EXPECT_EQ(SORT_KEY(GETSET(F, 1)), 3u) << "header travels with the set";
    EXPECT_TRUE(bit(GETSET(F, 2), 2));
    // This index is the last one, so nothing moves and the family just gets shorter.
    sf_delset(F, 2);
    ASSERT_EQ(F->count, 2);
    EXPECT_TRUE(bit(GETSET(F, 0), 0));
    EXPECT_TRUE(bit(GETSET(F, 1), 3));
    sf_free(F);
}

TEST_F(CubeFamily, ActiveAndInactive)
{
    Rng rng(5);
    for (int round = 0; round < 20; round++) {
        int n = rng.below(12);
        set_family *F = random_family(rng, n, 45, 50);
        sf_active(F);
        EXPECT_EQ(F->active_count, n);
        std::vector<std::vector<word_t>> kept;
        std::vector<word_t> headers;
        for (int k = 0; k < n; k++) {
            set p = GETSET(F, k);
            EXPECT_TRUE(TESTP(p, FLAG_ACTIVE));
            // Set 0 loses its mark in each non-empty family, so any set that stays has to move
            // down.
            if (k == 0 || rng.chance(50)) {
                RESET(p, FLAG_ACTIVE);
            } else {
                kept.push_back(words_of(p));
                headers.push_back(p[0]);
            }
        }
        // An impossible count shows that sf_inactive leaves the field alone; the caller has to
        // keep it right.
        F->active_count = 77;
        sf_inactive(F);
        ASSERT_EQ(F->count, (int)kept.size());
        EXPECT_EQ(F->active_count, 77) << "not recounted";
        for (int k = 0; k < F->count; k++) {
            EXPECT_EQ(words_of(GETSET(F, k)), kept[k]);
            EXPECT_EQ(GETSET(F, k)[0], headers[k]);
        }
        sf_free(F);
    }
}

TEST_F(CubeFamily, JoinAndAppend)
{
    Rng rng(8);
    set_family *A = random_family(rng, 3, 40, 50);
    set_family *B = random_family(rng, 4, 40, 50);
    A->active_count = 2;
    B->active_count = 3;
    set_family *J = sf_join(A, B);
    EXPECT_EQ(J->count, 7);
    EXPECT_EQ(J->capacity, 7);
    // The result adds the two counts, 2 + 3, and does not count flags. The families here were
    // given these numbers by hand.
    EXPECT_EQ(J->active_count, 5);
    for (int k = 0; k < 7; k++) {
        set src = k < 3 ? GETSET(A, k) : GETSET(B, k - 3);
        EXPECT_EQ(GETSET(J, k)[0], src[0]);
        EXPECT_EQ(words_of(GETSET(J, k)), words_of(src));
    }
    EXPECT_EQ(A->count, 3);
    EXPECT_EQ(B->count, 4);

    // Appending extends A itself and consumes B, where joining left both alone. J, built from the
    // same two families, serves as the expected content.
    set_family *R = sf_append(A, B);
    EXPECT_EQ(R, A);
    EXPECT_EQ(A->count, 7);
    EXPECT_EQ(A->capacity, 7);
    EXPECT_EQ(A->active_count, 5);
    EXPECT_EQ(B->data, nullptr) << "B is released";
    for (int w = 0; w < 7 * J->words_per_set; w++)
        EXPECT_EQ(A->data[w], J->data[w]);

    set_family *E = sf_new(0, 40);
    // Two empty families of capacity 0 are joined, and the result must still be able to grow when
    // a set is added.
    sf_append(E, sf_new(0, 40));
    EXPECT_EQ(E->count, 0);
    sf_addset(E, GETSET(A, 0));
    EXPECT_EQ(E->count, 1);
    sf_free(E);
    sf_free(A);
    sf_free(J);
}

TEST_F(CubeFamily, WidthMismatchStopsTheRun)
{
    set_family *A = sf_new(1, 10);
    // Widths 10 and 11 both fit one data word, so the sets have equal length in words. The
    // mismatch can be seen only in sf_size.
    set_family *B = sf_new(1, 11);
    set s = make_set(10, {9});
    sf_addset(A, s);
    set_free(s);
    long blocks = vel_alloc_count();
    EXPECT_FATAL(sf_join(A, B), "sf_join: sf_size mismatch");
    EXPECT_FATAL(sf_append(A, B), "sf_append: sf_size mismatch");
    // The width must be checked before anything is allocated, resized or released: the block
    // count, A's capacity and B's data are the same as before both calls.
    EXPECT_EQ(vel_alloc_count(), blocks);
    EXPECT_EQ(A->count, 1);
    EXPECT_EQ(A->capacity, 1);
    EXPECT_NE(B->data, nullptr);
    sf_free(A);
    sf_free(B);
}

TEST_F(CubeFamily, OversizedFamilyStopsTheRun)
{
    // The limit of 32736 parts fills 1023 words of 32 bits, and one more part would need another
    // word.
    EXPECT_FATAL(sf_new(1, SET_MAX_PARTS + 1), "set of 32737 parts exceeds the limit of 32736");
}

TEST_F(CubeFamily, Counts)
{
    Rng rng(13);
    set_family *F = random_family(rng, 30, 70, 40);
    set r = set_new(70);
    for (int i = 0; i < 70; i++)
        put_bit(r, i, rng.chance(50));
    /* sets of fewer than two parts would divide by zero */
    for (int k = 0; k < F->count; k++) {
        put_bit(GETSET(F, k), k % 70, true);
        put_bit(GETSET(F, k), (k + 1) % 70, true);
    }
    int *count = sf_count(F);
    int *weighted = sf_count_restricted(F, r);
    for (int i = 0; i < 70; i++) {
        int n = 0, w = 0;
        for (int k = 0; k < F->count; k++) {
            set p = GETSET(F, k);
            int size = 0;
            for (int j = 0; j < 70; j++)
                size += bit(p, j);
            n += bit(p, i);
            // A part in r gets 1024 / (size - 1) from each set holding it, rounded down per set.
            // The size counts the parts of the whole set, not just those in r: a set of 4 parts
            // adds 341.
            if (bit(p, i) && bit(r, i))
                w += 1024 / (size - 1);
        }
        EXPECT_EQ(count[i], n) << i;
        EXPECT_EQ(weighted[i], w) << i;
    }
    // Both count arrays belong to the caller and go back through vel_free.
    vel_free(count);
    vel_free(weighted);
    set_free(r);
    sf_free(F);
}

TEST_F(CubeFamily, RestrictedCountWeights)
{
    const int width = 1100;
    set_family *F = sf_new(3, width);
    set s = make_set(width, {0, 1, 2});
    sf_addset(F, s); /* 3 parts: weight 512 */
    set_clear(s, width);
    set_insert(s, 3);
    set_insert(s, 4);
    sf_addset(F, s); /* 2 parts: weight 1024 */
    set_fill(s, 1026);
    sf_addset(F, s); /* 1026 parts: weight 0 */
    set r = make_set(width, {0, 2, 3, 1050});
    int *c = sf_count_restricted(F, r);
    // Part 0 lies in the first set, which adds 1024 / 2, and in the large one, whose 1024 / 1025
    // rounds down to 0.
    EXPECT_EQ(c[0], 512);
    EXPECT_EQ(c[1], 0) << "part outside r";
    EXPECT_EQ(c[2], 512);
    EXPECT_EQ(c[3], 1024);
    EXPECT_EQ(c[4], 0);
    EXPECT_EQ(c[1050], 0);
    vel_free(c);
    set_free(r);
    set_free(s);
    sf_free(F);
}

/* Checks every set of R against a rule mapping new bit positions to old
   ones (-1: must be empty), and that headers hold only the word count. */
template <class Map> void expect_relaid(set_family *R, const std::vector<std::vector<bool>> &old, Map map)
{
    ASSERT_EQ(R->count, (int)old.size());
    for (int k = 0; k < R->count; k++) {
        set p = GETSET(R, k);
        EXPECT_EQ(p[0], (word_t)(R->words_per_set - 1));
        // The loop covers the data words to their end, not just sf_size. With 7 parts, bits 7 to
        // 31 must be clear too, and the map is not asked about them.
        for (int i = 0; i < 32 * (R->words_per_set - 1); i++) {
            int from = i < R->sf_size ? map(i) : -1;
            bool want = from >= 0 && old[k][from];
            ASSERT_EQ(bit(p, i), want) << "set " << k << " bit " << i;
        }
    }
}

std::vector<std::vector<bool>> bits_of(set_family *F)
{
    // The bits are copied out because the column operations may rebuild or consume the family,
    // after which its old layout can no longer be read.
    std::vector<std::vector<bool>> out;
    for (int k = 0; k < F->count; k++) {
        std::vector<bool> b;
        for (int i = 0; i < F->sf_size; i++)
            b.push_back(bit(GETSET(F, k), i));
        out.push_back(b);
    }
    return out;
}

TEST_F(CubeFamily, AddcolInPlaceOrRelaid)
{
    set_family *F = sf_new(2, 3);
    set s = make_set(3, {0, 1, 2});
    s[0] |= FLAG_PRIME;
    sf_addset(F, s);
    set_free(s);
    s = make_set(3, {1});
    sf_addset(F, s);
    set_free(s);

    // Adding two columns at the very end makes 5 parts, which still fit the one data word. The
    // family is widened in place, so the pointer and the flags stay.
    set_family *G = sf_addcol(F, 3, 2);
    EXPECT_EQ(G, F);
    EXPECT_EQ(G->sf_size, 5);
    EXPECT_TRUE(TESTP(GETSET(G, 0), FLAG_PRIME)) << "sets untouched";

    auto old = bits_of(G);
    set_family *H = sf_addcol(G, 1, 2);
    EXPECT_EQ(H->sf_size, 7);
    // Two empty columns go in at position 1, so the old part 1 is found at 3 and part 2 at 4. Set
    // 0 turns from {0, 1, 2} into {0, 3, 4}.
    expect_relaid(H, old, [](int i) { return i < 1 ? i : i < 3 ? -1 : i - 2; });
    EXPECT_TRUE(bit(GETSET(H, 0), 3) && bit(GETSET(H, 0), 4));

    /* appended columns that no longer fit the data words are re-laid */
    old = bits_of(H);
    // 7 + 30 = 37 parts need a second data word, so even columns added at the end force a new
    // layout.
    set_family *K = sf_addcol(H, 7, 30);
    EXPECT_EQ(K->sf_size, 37);
    EXPECT_EQ(K->words_per_set, 3);
    expect_relaid(K, old, [](int i) { return i < 7 ? i : -1; });
    sf_free(K);
}

TEST_F(CubeFamily, DelcolCompressPermuteMatchReference)
{
    Rng rng(21);
    for (int round = 0; round < 30; round++) {
        int width = 1 + rng.below(90);
        set_family *F = random_family(rng, rng.below(8), width, 50);
        auto old = bits_of(F);
        switch (round % 3) {
        case 0: {
            int first = rng.below(width + 1);
            // A positive n removes columns and cannot reach past the width; a negative one inserts
            // -n empty columns at `first`. Zero can come from either draw.
            int n = rng.chance(50) ? rng.below(width - first + 1) : -rng.below(40);
            set_family *R = sf_delcol(F, first, n);
            EXPECT_EQ(R->sf_size, width - n);
            // The map goes from new to old positions. With first = 3 and n = 2, new 3 comes from
            // old 5. With n = -2, new 3 and 4 are empty and new 5 comes from old 3.
            expect_relaid(R, old, [&](int i) {
                if (i < first)
                    return i;
                if (n < 0 && i < first - n)
                    return -1;
                return i + n;
            });
            sf_free(R);
            break;
        }
        case 1: {
            set c = set_new(width);
            std::vector<int> members;
            for (int i = 0; i < width; i++)
                if (rng.chance(60)) {
                    put_bit(c, i, true);
                    // Members are gathered in rising order, so new column i is the i-th member of
                    // c. For c = {1, 4}, column 0 comes from 1 and column 1 from 4. If no part is
                    // drawn, the result has width 0.
                    members.push_back(i);
                }
            set_family *R = sf_compress(F, c);
            EXPECT_EQ(R->sf_size, (int)members.size());
            expect_relaid(R, old, [&](int i) { return members[i]; });
            set_free(c);
            sf_free(R);
            break;
        }
        default: {
            int k = rng.below(100);
            // One entry is kept even when k is 0, so that perm.data() points at real storage.
            std::vector<int> perm(k > 0 ? k : 1);
            for (int i = 0; i < k; i++)
                perm[i] = rng.below(width);
            set_family *R = sf_permute(F, perm.data(), k);
            EXPECT_EQ(R->sf_size, k);
            expect_relaid(R, old, [&](int i) { return perm[i]; });
            sf_free(R);
            break;
        }
        }
    }
}

} // namespace
