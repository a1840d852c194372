/*
 * test_cube_helpers.h -- shared pieces of the cube algebra tests.
 *
 * CubeTest checks that a test leaves no allocation behind and tears down
 * whatever geometry and free list it built.  The naive references work part
 * by part from their own copy of the variable layout (Layout), never from
 * the code under test, so they check the word-parallel routines
 * independently.
 */
#ifndef VELMIN_TEST_CUBE_HELPERS_H
#define VELMIN_TEST_CUBE_HELPERS_H

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

#include "../../src/cube/cube.h"

/* Runs `stmt`, which must stop through fatal, and checks the message.  No
   object with a destructor may live inside `stmt`. */
#define EXPECT_FATAL(stmt, message)                                                    \
    do {                                                                               \
        testing::internal::CaptureStdout();                                            \
        volatile bool jumped_ = false;                                                 \
        if (setjmp(ex_buf__) == 0) {                                                   \
            stmt;                                                                      \
        } else {                                                                       \
            jumped_ = true;                                                            \
        }                                                                              \
        std::string out_ = testing::internal::GetCapturedStdout();                     \
        EXPECT_TRUE(jumped_) << "no fatal from " #stmt;                                \
        EXPECT_EQ(out_, std::string("velmin: ") + (message) + "\n");                   \
    } while (0)

namespace cube_test {

/* A small deterministic generator (xorshift64*). */
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 2654435761u + 1) {}
    uint32_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return (uint32_t)((state * 2685821657736338717ull) >> 32);
    }
    int below(int n) { return (int)(next() % (uint32_t)n); }
    bool chance(int percent) { return below(100) < percent; }
};

/* Bit i of a set, read without the library's macros. */
inline bool bit(const word_t *s, int i)
{
    return ((s[1 + i / 32] >> (i % 32)) & 1u) != 0;
}

inline void put_bit(word_t *s, int i, bool on)
{
    word_t m = (word_t)1 << (i % 32);
    if (on)
        s[1 + i / 32] |= m;
    else
        s[1 + i / 32] &= ~m;
}

/* The variable layout as the tests see it: binary variables first (two
   parts each), then the multiple-valued ones. */
struct Layout {
    int num_binary;
    std::vector<int> count; /* parts per variable */
    std::vector<int> first; /* first part of each variable */
    int parts;

    Layout(int binary, std::vector<int> mv) : num_binary(binary), parts(0)
    {
        for (int v = 0; v < binary; v++)
            count.push_back(2);
        for (int c : mv)
            count.push_back(c);
        for (int c : count) {
            first.push_back(parts);
            parts += c;
        }
    }
    int vars() const { return (int)count.size(); }
};

/* Builds the library's geometry for a layout; the fixture tears it down. */
inline void setup_geometry(const Layout &g)
{
    cube.num_vars = g.vars();
    cube.num_binary_vars = g.num_binary;
    cube.part_count = VEL_ALLOC(int, g.vars() > 0 ? g.vars() : 1);
    for (int v = g.num_binary; v < g.vars(); v++)
        cube.part_count[v] = g.count[v];
    cube_setup();
}

class CubeTest : public testing::Test {
protected:
    long start_blocks = 0;
    void SetUp() override { start_blocks = vel_alloc_count(); }
    void TearDown() override
    {
        setdown_cube();
        VEL_FREE(cube.part_count);
        sf_cleanup();
        EXPECT_EQ(vel_alloc_count(), start_blocks) << "allocations left behind";
    }
};

/* ---- naive per-variable references ---------------------------------- */

inline bool ref_meet(const Layout &g, const word_t *a, const word_t *b, int v)
{
    for (int i = g.first[v]; i < g.first[v] + g.count[v]; i++)
        if (bit(a, i) && bit(b, i))
            return true;
    return false;
}

inline bool ref_full(const Layout &g, const word_t *a, int v)
{
    for (int i = g.first[v]; i < g.first[v] + g.count[v]; i++)
        if (!bit(a, i))
            return false;
    return true;
}

inline int ref_dist(const Layout &g, const word_t *a, const word_t *b)
{
    int d = 0;
    for (int v = 0; v < g.vars(); v++)
        d += !ref_meet(g, a, b, v);
    return d;
}

/* A random cube: each variable full with probability `full_percent`,
   otherwise a random (possibly empty) subset of its parts. */
inline set random_cube(Rng &rng, const Layout &g, int full_percent)
{
    set c = set_new(g.parts);
    for (int v = 0; v < g.vars(); v++) {
        bool full = rng.chance(full_percent);
        for (int i = g.first[v]; i < g.first[v] + g.count[v]; i++)
            if (full || rng.chance(50))
                put_bit(c, i, true);
    }
    return c;
}

/* A set of n parts given by the list of its members. */
inline set make_set(int n, std::initializer_list<int> parts)
{
    set s = set_new(n);
    for (int i : parts)
        put_bit(s, i, true);
    return s;
}

/* The data words of a set as a vector, for comparisons. */
inline std::vector<word_t> words_of(const word_t *s)
{
    return std::vector<word_t>(s + 1, s + 1 + (s[0] & 0x3ffu));
}

} // namespace cube_test

/* The helpers live in their own namespace, so that a helper of the same
   name in another test header is a compile-time ambiguity rather than two
   inline definitions silently merged; the directive keeps them usable
   unqualified. */
using namespace cube_test;

#endif
