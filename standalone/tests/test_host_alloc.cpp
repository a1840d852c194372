/*
 * The allocation registry: counts, bytes and peak through allocation,
 * reallocation and release; the wholesale release, and the release of the
 * blocks allocated since a mark; the size check.
 */
#include <cstdint>
#include <cstring>

#include "test_cube_helpers.h"

namespace {

TEST(HostAlloc, CountsBytesAndPeakFollowEveryBlock)
{
    // The totals below are absolute, so a block left behind by an earlier test would throw off
    // each of them.
    ASSERT_EQ(vel_alloc_count(), 0);
    vel_alloc_reset_peak();
    char *a = VEL_ALLOC(char, 100);
    int *b = VEL_ALLOC(int, 10);
    EXPECT_EQ(vel_alloc_count(), 2);
    EXPECT_EQ(vel_alloc_bytes(), 140u);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(a[i], 0) << i;

    // The resized block replaces its old size in the total: 100 + 1000 * 4 = 4100, then 100 + 2 *
    // 4 = 108 after shrinking. The peak of 4100 shows that the old 40 bytes are not counted
    // alongside the new 4000.
    b = VEL_REALLOC(int, b, 1000);
    EXPECT_EQ(vel_alloc_count(), 2);
    EXPECT_EQ(vel_alloc_bytes(), 4100u);
    b = VEL_REALLOC(int, b, 2);
    EXPECT_EQ(vel_alloc_bytes(), 108u);
    EXPECT_EQ(vel_alloc_peak_bytes(), 4100u);
    // Resetting brings the peak down to the bytes still held, not to zero.
    vel_alloc_reset_peak();
    EXPECT_EQ(vel_alloc_peak_bytes(), 108u);

    VEL_FREE(a);
    EXPECT_EQ(a, nullptr);
    vel_free(b);
    vel_free(nullptr);
    EXPECT_EQ(vel_alloc_count(), 0);
    EXPECT_EQ(vel_alloc_bytes(), 0u);
}

TEST(HostAlloc, ReallocOfNullAllocatesAndZeroSizesGiveBlocks)
{
    int *p = VEL_REALLOC(int, nullptr, 3);
    // A zero-element request still gives a block that counts as one and must be freed, but adds no
    // bytes: 3 * 4 + 0 = 12.
    void *z = vel_calloc(0, 8);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(vel_alloc_count(), 2);
    EXPECT_EQ(vel_alloc_bytes(), 12u);
    vel_free(z);
    vel_free(p);
    EXPECT_EQ(vel_alloc_count(), 0);
}

/* Blocks that move when they grow must stay linked: contents survive, and
   releasing the others in any order afterwards keeps the counts right. */
TEST(HostAlloc, MovingBlocksStayInTheRegistry)
{
    const int n = 8;
    unsigned char *blocks[n];
    for (int i = 0; i < n; i++) {
        blocks[i] = VEL_ALLOC(unsigned char, 16);
        // A different nonzero fill per block exposes both lost contents and mixed-up blocks.
        memset(blocks[i], i + 1, 16);
    }
    for (int round = 0; round < 4; round++) {
        // Even and odd blocks grow in alternate rounds, to 64, 256, 1024 and 4096 bytes, so a
        // block that moves has neighbours that stayed put.
        for (int i = round % 2; i < n; i += 2) {
            size_t size = (size_t)16 << (2 * (round + 1));
            blocks[i] = VEL_REALLOC(unsigned char, blocks[i], size);
            for (int k = 0; k < 16; k++)
                ASSERT_EQ(blocks[i][k], i + 1) << i << " round " << round;
        }
    }
    EXPECT_EQ(vel_alloc_count(), n);
    for (int i = 1; i < n; i += 2)
        vel_free(blocks[i]);
    EXPECT_EQ(vel_alloc_count(), n / 2);
    for (int i = n - 2; i >= 0; i -= 2)
        vel_free(blocks[i]);
    EXPECT_EQ(vel_alloc_count(), 0);
    EXPECT_EQ(vel_alloc_bytes(), 0u);
}

TEST(HostAlloc, ReleaseAllEmptiesTheRegistryAndItStartsAfresh)
{
    ASSERT_EQ(vel_alloc_count(), 0);
    // The pointers are dropped on purpose: only the registry can still reach these blocks.
    for (int i = 1; i <= 5; i++)
        vel_calloc((size_t)i, 32);
    void *moved = vel_realloc(vel_calloc(1, 8), 1, 1 << 16);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(vel_alloc_count(), 6);
    vel_alloc_release_all();
    EXPECT_EQ(vel_alloc_count(), 0);
    EXPECT_EQ(vel_alloc_bytes(), 0u);

    int *p = VEL_ALLOC(int, 4);
    EXPECT_EQ(vel_alloc_count(), 1);
    EXPECT_EQ(vel_alloc_bytes(), 16u);
    vel_free(p);
    EXPECT_EQ(vel_alloc_count(), 0);
}

/* The release since a mark frees the blocks allocated after it, whatever
   happened to them (moved by realloc, freed, interleaved with older blocks
   that moved), and nothing older: the older blocks keep their contents and
   stay in the registry. */
TEST(HostAlloc, ReleaseSinceAMarkFreesOnlyTheLaterBlocks)
{
    ASSERT_EQ(vel_alloc_count(), 0);
    const int n = 6;
    unsigned char *old_blocks[n];
    for (int i = 0; i < n; i++) {
        old_blocks[i] = VEL_ALLOC(unsigned char, 16);
        memset(old_blocks[i], i + 1, 16);
    }
    uint64_t outer = vel_alloc_mark();
    void *later[4];
    for (int i = 0; i < 4; i++)
        later[i] = vel_calloc(1, 24);
    uint64_t inner = vel_alloc_mark();
    for (int i = 0; i < n; i += 2)
        old_blocks[i] = VEL_REALLOC(unsigned char, old_blocks[i], 1 << 14);
    vel_free(later[1]);
    later[2] = vel_realloc(later[2], 1, 1 << 15);
    for (int i = 0; i < 3; i++)
        vel_calloc(1, 40);
    EXPECT_EQ(vel_alloc_count(), n + 3 + 3);

    vel_alloc_release_since(inner);
    EXPECT_EQ(vel_alloc_count(), n + 3);
    vel_alloc_release_since(outer);
    EXPECT_EQ(vel_alloc_count(), n);
    EXPECT_EQ(vel_alloc_bytes(), 3u * 16 + 3u * (1 << 14));
    for (int i = 0; i < n; i++) {
        for (int k = 0; k < 16; k++)
            ASSERT_EQ(old_blocks[i][k], i + 1) << i;
        vel_free(old_blocks[i]);
    }
    EXPECT_EQ(vel_alloc_count(), 0);
    vel_alloc_release_since(outer);
    EXPECT_EQ(vel_alloc_count(), 0);
}

/* A request whose size, header included, cannot be represented stops the
   run; a block being resized is left as it was. */
TEST(HostAlloc, UnrepresentableSizesStopTheRun)
{
    // Static, so the value survives a non-local jump out of the failing call.
    static int *p;
    p = VEL_ALLOC(int, 4);
    p[3] = 7;
    EXPECT_FATAL(vel_calloc(SIZE_MAX / 2, 4), "memory request too large");
    EXPECT_FATAL(vel_calloc(2, SIZE_MAX), "memory request too large");
    // The product itself fits in size_t here; only adding the header overflows.
    EXPECT_FATAL(vel_calloc(1, SIZE_MAX - 8), "memory request too large");
    EXPECT_FATAL(vel_realloc(p, SIZE_MAX / 4, 8), "memory request too large");
    EXPECT_EQ(vel_alloc_count(), 1);
    EXPECT_EQ(vel_alloc_bytes(), 16u);
    EXPECT_EQ(p[3], 7);
    vel_free(p);
    EXPECT_EQ(vel_alloc_count(), 0);
}

} // namespace
