/*
 * test_heuristic_reference.h -- minterm-level references for the tests of
 * expand, irredundant and essential primes.
 *
 * A test function is a value per minterm of the whole cube space, the
 * output variable counting as one more multiple-valued variable: 0 OFF,
 * 1 ON, 2 don't care.  Test cubes are one bit mask of values per variable,
 * independent of the library's set layout; they are converted to sets only
 * at the boundary.  Everything is plain enumeration over a few thousand
 * minterms at most, so the references share no code with the operators
 * under test.
 */
#ifndef VELMIN_TEST_HEURISTIC_REFERENCE_H
#define VELMIN_TEST_HEURISTIC_REFERENCE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <random>
#include <vector>

#include "../../src/covering/matrix/matrix.h"
#include "../../src/covering/mincov/mincov.h"
#include "../../src/cube/cube.h"
#include "../../src/heuristic/heuristic.h"
#include "../../src/host/host.h"
#include "../../src/run/context.h"

namespace heur_ref {

typedef std::vector<uint32_t> tcube; /* one mask of values per variable */
typedef std::vector<tcube> tcover;

struct space {
    int nbin;               /* the first nbin variables are binary */
    std::vector<int> sizes; /* values per variable */
    int minterms;           /* 0 when the space is too large to enumerate */
};

/* Set up the library's geometry: nbin binary variables, then
   multiple-valued variables of the given sizes (the last is the output
   variable).  Option flags get their defaults. */
inline space space_setup(int nbin, std::vector<int> mv)
{
    space s;
    s.nbin = nbin;
    for (int i = 0; i < nbin; i++) s.sizes.push_back(2);
    for (int k : mv) s.sizes.push_back(k);
    long long minterms = 1;
    for (int k : s.sizes) minterms = std::min(minterms * k, 1LL << 24);
    s.minterms = minterms < (1LL << 24) ? (int)minterms : 0;
    run_defaults(vel_run);
    cube.num_vars = (int)s.sizes.size();
    cube.num_binary_vars = nbin;
    cube.part_count = VEL_ALLOC(int, cube.num_vars);
    for (int v = 0; v < cube.num_vars; v++) cube.part_count[v] = s.sizes[v];
    cube_setup();
    return s;
}

inline void space_teardown()
{
    setdown_cube();
    VEL_FREE(cube.part_count);
    sf_cleanup();
    sm_cleanup();
}

/* ---- conversions ------------------------------------------------------ */

inline set to_set(const tcube &c)
{
    set s = set_new(cube.num_parts);
    for (int v = 0; v < cube.num_vars; v++)
        for (int k = 0; k <= cube.part_last[v] - cube.part_first[v]; k++)
            if (c[v] >> k & 1u) set_insert(s, cube.part_first[v] + k);
    return s;
}

inline tcube from_set(set s)
{
    tcube c(cube.num_vars, 0);
    for (int v = 0; v < cube.num_vars; v++)
        for (int k = 0; k <= cube.part_last[v] - cube.part_first[v]; k++)
            if (set_is_member(s, cube.part_first[v] + k)) c[v] |= 1u << k;
    return c;
}

inline set_family *to_family(const tcover &cubes)
{
    set_family *F = sf_new((int)cubes.size(), cube.num_parts);
    for (const tcube &c : cubes) {
        set s = to_set(c);
        F = sf_addset(F, s);
        set_free(s);
    }
    return F;
}

inline tcover from_family(set_family *F)
{
    tcover out;
    for (int i = 0; i < F->count; i++) out.push_back(from_set(GETSET(F, i)));
    return out;
}

/* Parse "01-2 3" style text: one character per binary variable (0, 1, -),
   then for each multiple-valued variable a group of 0/1 characters, groups
   separated by blanks. */
inline tcube parse(const space &s, const char *text)
{
    tcube c(s.sizes.size(), 0);
    size_t v = 0;
    const char *t = text;
    for (; (int)v < s.nbin; v++, t++)
        c[v] = *t == '0' ? 1u : *t == '1' ? 2u : 3u;
    for (; v < s.sizes.size(); v++) {
        while (*t == ' ') t++;
        for (int k = 0; k < s.sizes[v]; k++, t++)
            if (*t == '1') c[v] |= 1u << k;
    }
    return c;
}

/* ---- minterms ---------------------------------------------------------- */

inline bool has_minterm(const space &s, const tcube &c, int m)
{
    for (size_t v = 0; v < s.sizes.size(); v++) {
        if (!(c[v] >> (m % s.sizes[v]) & 1u)) return false;
        m /= s.sizes[v];
    }
    return true;
}

inline bool within(const tcube &a, const tcube &b)
{
    for (size_t v = 0; v < a.size(); v++)
        if (a[v] & ~b[v]) return false;
    return true;
}

inline bool is_empty(const tcube &c)
{
    for (uint32_t w : c)
        if (w == 0) return true;
    return false;
}

inline std::vector<char> cover_minterms(const space &s, const tcover &F)
{
    std::vector<char> in(s.minterms, 0);
    for (const tcube &c : F)
        for (int m = 0; m < s.minterms; m++)
            if (has_minterm(s, c, m)) in[m] = 1;
    return in;
}

/* A function: value per minterm, 0 OFF, 1 ON, 2 don't care. */
struct function {
    space s;
    std::vector<int> val;
};

inline function random_function(const space &s, std::mt19937 &rng, int pct_on, int pct_dc)
{
    function f{s, std::vector<int>(s.minterms)};
    for (int m = 0; m < s.minterms; m++) {
        int r = (int)(rng() % 100);
        f.val[m] = r < pct_on ? 1 : r < pct_on + pct_dc ? 2 : 0;
    }
    return f;
}

/* True when every minterm of c has a value in `allowed' (bit k: value k). */
inline bool inside(const function &f, const tcube &c, int allowed)
{
    for (int m = 0; m < f.s.minterms; m++)
        if (has_minterm(f.s, c, m) && !(allowed >> f.val[m] & 1)) return false;
    return true;
}

inline bool is_implicant(const function &f, const tcube &c) { return inside(f, c, 6); }

/* Prime: an implicant (no OFF minterm) to which no single value can be
   added; when only_binary is set, only values of binary variables are
   tried. */
inline bool is_prime(const function &f, const tcube &c, bool only_binary = false)
{
    if (!is_implicant(f, c)) return false;
    for (size_t v = 0; v < c.size(); v++) {
        if (only_binary && (int)v >= f.s.nbin) continue;
        for (int k = 0; k < f.s.sizes[v]; k++) {
            if (c[v] >> k & 1u) continue;
            tcube d = c;
            d[v] |= 1u << k;
            if (is_implicant(f, d)) return false;
        }
    }
    return true;
}

/* A cube grown from minterm m within the minterms of the values in
   `allowed', trying the values in random order and stopping early with
   some probability, so that the cubes are of every size. */
inline tcube grow(const function &f, int m, int allowed, std::mt19937 &rng, int pct_stop)
{
    tcube c(f.s.sizes.size());
    int r = m;
    for (size_t v = 0; v < c.size(); v++) {
        c[v] = 1u << (r % f.s.sizes[v]);
        r /= f.s.sizes[v];
    }
    std::vector<std::pair<int, int>> parts;
    for (size_t v = 0; v < c.size(); v++)
        for (int k = 0; k < f.s.sizes[v]; k++) parts.push_back({(int)v, k});
    std::shuffle(parts.begin(), parts.end(), rng);
    for (auto &vk : parts) {
        if ((int)(rng() % 100) < pct_stop) break;
        tcube d = c;
        d[vk.first] |= 1u << vk.second;
        if (inside(f, d, allowed)) c = d;
    }
    return c;
}

/* A cover of the minterms of `value', each cube grown within `allowed'. */
inline tcover random_cover(const function &f, int value, int allowed, std::mt19937 &rng,
                           int pct_stop)
{
    tcover F;
    std::vector<char> done(f.s.minterms, 0);
    for (int m = 0; m < f.s.minterms; m++) {
        if (f.val[m] != value || done[m]) continue;
        tcube c = grow(f, m, allowed, rng, pct_stop);
        for (int x = 0; x < f.s.minterms; x++)
            if (has_minterm(f.s, c, x)) done[x] = 1;
        F.push_back(c);
    }
    std::shuffle(F.begin(), F.end(), rng);
    return F;
}

/* Every prime of the function (ON and don't-care minterms), by enumerating
   every cube of the space. */
inline tcover all_primes(const function &f)
{
    tcover primes;
    size_t nv = f.s.sizes.size();
    tcube c(nv, 1);
    for (;;) {
        if (is_prime(f, c)) primes.push_back(c);
        size_t v = 0;
        for (; v < nv; v++) {
            if (++c[v] < (1u << f.s.sizes[v])) break;
            c[v] = 1;
        }
        if (v == nv) break;
    }
    return primes;
}

/* The function a cover and a don't-care cover define: ON where F covers,
   else don't care where D covers, else OFF. */
inline function function_of(const space &s, const tcover &F, const tcover &D)
{
    function f{s, std::vector<int>(s.minterms, 0)};
    std::vector<char> on = cover_minterms(s, F), dc = cover_minterms(s, D);
    for (int m = 0; m < s.minterms; m++) f.val[m] = on[m] ? 1 : dc[m] ? 2 : 0;
    return f;
}

/* True when the cube c is covered by the cubes of F other than number skip,
   together with the minterms marked in extra. */
inline bool covered_by_others(const space &s, const tcube &c, const tcover &F, int skip,
                              const std::vector<char> &extra)
{
    for (int m = 0; m < s.minterms; m++) {
        if (!has_minterm(s, c, m) || extra[m]) continue;
        bool hit = false;
        for (int i = 0; i < (int)F.size() && !hit; i++)
            if (i != skip && has_minterm(s, F[i], m)) hit = true;
        if (!hit) return false;
    }
    return true;
}

/* Run body() expecting it to stop through fatal(); the allocations it left
   behind are released wholesale, as the entry does.  Returns whether it
   stopped.  Only the geometry is rebuilt afterwards by the caller. */
template <class Body> bool stops_with_fatal(Body body)
{
    if (setjmp(ex_buf__) == 0) {
        body();
        return false;
    }
    vel_alloc_release_all();
    cube_forget();
    sf_forget();
    sm_forget();
    return true;
}

/* The cube of minterm m: one value per variable. */
inline tcube minterm_cube(const space &s, int m)
{
    tcube c(s.sizes.size());
    for (size_t v = 0; v < s.sizes.size(); v++) {
        c[v] = 1u << (m % s.sizes[v]);
        m /= s.sizes[v];
    }
    return c;
}

/* One cube per minterm of f with the given value. */
inline tcover minterms_where(const function &f, int value)
{
    tcover out;
    for (int m = 0; m < f.s.minterms; m++)
        if (f.val[m] == value) out.push_back(minterm_cube(f.s, m));
    return out;
}

} // namespace heur_ref

#endif
