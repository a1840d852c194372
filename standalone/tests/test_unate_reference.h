/*
 * test_unate_reference.h -- minterm-level references for the unate tests.
 *
 * A cover's function is its truth table over every minterm of a small
 * geometry (one part chosen per variable, the output variable counting as
 * one more multiple-valued variable).  The tables are built by reading the
 * bits of each cube one part at a time through the tests' own Layout, so
 * they share no code with the recursions under test.
 */
#ifndef VELMIN_TEST_UNATE_REFERENCE_H
#define VELMIN_TEST_UNATE_REFERENCE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "../../src/cube/cube.h"
#include "../../src/unate/unate.h"
#include "test_cube_helpers.h"

namespace unate_test {

using namespace cube_test;

typedef std::vector<uint8_t> truth_table;

/* The minterms of a geometry, each as the part chosen in every variable. */
inline std::vector<std::vector<int>> all_minterms(const Layout &g)
{
    std::vector<std::vector<int>> out;
    std::vector<int> value(g.vars(), 0);
    for (;;) {
        std::vector<int> parts(g.vars());
        for (int v = 0; v < g.vars(); v++)
            parts[v] = g.first[v] + value[v];
        out.push_back(parts);
        int v = g.vars() - 1;
        while (v >= 0 && ++value[v] == g.count[v])
            value[v--] = 0;
        if (v < 0)
            return out;
    }
}

inline bool covers_minterm(const word_t *c, const std::vector<int> &parts)
{
    for (int i : parts)
        if (!bit(c, i))
            return false;
    return true;
}

/* The truth table of a list of cubes, each cube ORed with `extra` first
   (null: nothing added). */
inline truth_table truth_of(const std::vector<std::vector<int>> &minterms,
                            const std::vector<const word_t *> &cubes, const word_t *extra, int parts)
{
    truth_table t(minterms.size(), 0);
    std::vector<word_t> buf(SET_SIZE(parts));
    for (const word_t *c : cubes) {
        for (size_t w = 1; w < buf.size(); w++)
            buf[w] = c[w] | (extra ? extra[w] : 0);
        for (size_t k = 0; k < minterms.size(); k++)
            if (!t[k] && covers_minterm(buf.data(), minterms[k]))
                t[k] = 1;
    }
    return t;
}

inline std::vector<const word_t *> cubes_of(set_family *F)
{
    std::vector<const word_t *> out;
    for (int i = 0; i < F->count; i++)
        out.push_back(GETSET(F, i));
    return out;
}

inline truth_table truth_of_family(const std::vector<std::vector<int>> &minterms, set_family *F)
{
    return truth_of(minterms, cubes_of(F), nullptr, F->sf_size);
}

/* The function a cube list stands for: every member ORed with slot 0. */
inline truth_table truth_of_list(const std::vector<std::vector<int>> &minterms, cube_list T)
{
    std::vector<const word_t *> members;
    for (set *pp = T + 2; *pp != nullptr; pp++)
        members.push_back(*pp);
    return truth_of(minterms, members, T[0], cube.num_parts);
}

/* A random cube with at least one part in every variable: each variable
   full with probability `full_percent`, otherwise a random non-empty
   subset of its parts. */
inline set random_proper_cube(Rng &rng, const Layout &g, int full_percent)
{
    set c = set_new(g.parts);
    for (int v = 0; v < g.vars(); v++) {
        bool full = rng.chance(full_percent);
        bool any = false;
        for (int i = g.first[v]; i < g.first[v] + g.count[v]; i++)
            if (full || rng.chance(50)) {
                put_bit(c, i, true);
                any = true;
            }
        if (!any)
            put_bit(c, g.first[v] + rng.below(g.count[v]), true);
    }
    return c;
}

inline set_family *random_cover(Rng &rng, const Layout &g, int n, int full_percent)
{
    set_family *F = sf_new(n, g.parts);
    for (int k = 0; k < n; k++) {
        set c = random_proper_cube(rng, g, full_percent);
        sf_addset(F, c);
        set_free(c);
    }
    return F;
}

/* The geometries of the random checks: binary, multiple-valued, mixed with
   an output variable, and layouts whose variables cross a word boundary. */
struct geometry_case {
    const char *name;
    int binary;
    std::vector<int> mv;
    int trials;
};

inline void PrintTo(const geometry_case &k, std::ostream *os)
{
    *os << k.name;
}

inline std::vector<geometry_case> random_geometries()
{
    return {
        {"binary4", 4, {}, 300},       {"binary7", 7, {}, 150},
        {"mv", 0, {3, 4, 5}, 200},     {"mixed", 3, {3, 4}, 200},
        {"two_words", 4, {30, 3}, 120}, {"mv_across_words", 2, {26, 6}, 120},
        {"outputs", 5, {6}, 150},
    };
}

} // namespace unate_test

#endif
