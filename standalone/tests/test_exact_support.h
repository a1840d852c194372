/*
 * test_exact_support.h -- brute-force references for the tests of prime
 * generation, exact minimization and the sparse post-pass, on top of the
 * minterm-level references of test_heuristic_reference.h (spaces, test
 * cubes, functions, every prime by enumeration).
 *
 * What is added here: functions given by generators or by ON and DC cubes
 * with the don't cares taking precedence (as the minimizers read them),
 * the equivalence of a cover with a function, the least number of primes
 * that cover a function, and the literal count of a cover.
 */
#ifndef VELMIN_TEST_EXACT_SUPPORT_H
#define VELMIN_TEST_EXACT_SUPPORT_H

#include <bitset>

#include "test_heuristic_reference.h"

namespace exact_test {

using namespace heur_ref;

inline tcover sorted(tcover v)
{
    std::sort(v.begin(), v.end());
    return v;
}

/* Every prime of f, in sorted order. */
inline tcover brute_primes(const function &f)
{
    return sorted(all_primes(f));
}

/* The function whose ON and DC minterms are those of the cubes on and dc,
   a minterm of both being don't care. */
inline function function_dc_first(const space &s, const tcover &on, const tcover &dc)
{
    function f{s, std::vector<int>(s.minterms, 0)};
    std::vector<char> in_on = cover_minterms(s, on), in_dc = cover_minterms(s, dc);
    for (int m = 0; m < s.minterms; m++) f.val[m] = in_dc[m] ? 2 : in_on[m] ? 1 : 0;
    return f;
}

/* A function given minterm by minterm from the values of its inputs (all
   variables but the last); eval returns the bit mask of the outputs that
   are ON. */
template <class Eval> function function_from(const space &s, Eval eval)
{
    function f{s, std::vector<int>(s.minterms, 0)};
    for (int m = 0; m < s.minterms; m++) {
        std::vector<int> val(s.sizes.size());
        int r = m;
        for (size_t v = 0; v < s.sizes.size(); v++) {
            val[v] = r % s.sizes[v];
            r /= s.sizes[v];
        }
        int out = val.back();
        val.pop_back();
        f.val[m] = eval(val) >> out & 1;
    }
    return f;
}

/* Two 8-valued inputs A and B (s has sizes {8, 8, 1}): ON only at (0, 0);
   OFF where A = B != 0 and at (7, 0) and (0, 7); don't care elsewhere.
   Its 64 primes through (0, 0) are the cubes S x T with S and T splitting
   the values 1..6 between them, each alone a minimum cover. */
inline function one_point_many_primes(const space &s)
{
    function f = function_from(s, [](const std::vector<int> &x) {
        int a = x[0], b = x[1];
        bool off = (a == b && a != 0) || (a == 7 && b == 0) || (a == 0 && b == 7);
        return off ? 0 : 1;
    });
    for (int m = 1; m < s.minterms; m++)
        if (f.val[m] == 1) f.val[m] = 2;
    return f;
}

/* A random cube: in each variable every value is present with probability
   pct_keep percent, and at least one value always. */
inline tcube random_cube(const space &s, std::mt19937 &rng, int pct_keep)
{
    tcube c(s.sizes.size(), 0);
    for (size_t v = 0; v < s.sizes.size(); v++) {
        for (int k = 0; k < s.sizes[v]; k++)
            if ((int)(rng() % 100) < pct_keep) c[v] |= 1u << k;
        if (c[v] == 0) c[v] = 1u << (rng() % s.sizes[v]);
    }
    return c;
}

inline tcover random_cubes(const space &s, std::mt19937 &rng, int n, int pct_keep)
{
    tcover out;
    for (int i = 0; i < n; i++) out.push_back(random_cube(s, rng, pct_keep));
    return out;
}

/* True when the cover S covers every ON minterm of f and no OFF one. */
inline bool equivalent(const function &f, const tcover &S)
{
    std::vector<char> in = cover_minterms(f.s, S);
    for (int m = 0; m < f.s.minterms; m++) {
        if (f.val[m] == 1 && !in[m]) return false;
        if (f.val[m] == 0 && in[m]) return false;
    }
    return true;
}

typedef std::bitset<1024> prime_set;

/* Branch and bound over the uncovered minterm with the fewest candidate
   primes; the bound is a set of uncovered minterms no two of which share
   a candidate, each needing a prime of its own. */
inline void min_cover_rec(const std::vector<prime_set> &rows, const prime_set &chosen_set,
                          int chosen, int &best)
{
    std::vector<int> open;
    for (size_t r = 0; r < rows.size(); r++)
        if ((rows[r] & chosen_set).none()) open.push_back((int)r);
    if (open.empty()) {
        best = std::min(best, chosen);
        return;
    }
    std::sort(open.begin(), open.end(),
              [&](int a, int b) { return rows[a].count() < rows[b].count(); });
    prime_set used;
    int disjoint = 0;
    for (int r : open)
        if ((rows[r] & used).none()) {
            used |= rows[r];
            disjoint++;
        }
    if (chosen + disjoint >= best) return;
    const prime_set &pick = rows[open[0]];
    for (size_t p = 0; p < pick.size(); p++) {
        if (!pick[p]) continue;
        prime_set next = chosen_set;
        next.set(p);
        min_cover_rec(rows, next, chosen + 1, best);
    }
}

/* The least number of primes (at most 1024 of them) that cover every ON
   minterm of f. */
inline int min_cover_size(const function &f, const tcover &primes)
{
    std::vector<prime_set> rows;
    for (int m = 0; m < f.s.minterms; m++) {
        if (f.val[m] != 1) continue;
        prime_set cands;
        for (size_t p = 0; p < primes.size(); p++)
            if (has_minterm(f.s, primes[p], m)) cands.set(p);
        rows.push_back(cands);
    }
    int best = (int)primes.size() + 1;
    min_cover_rec(rows, prime_set(), 0, best);
    return best;
}

/* Literal count of a cover in the library's own measure: absent values of
   binary variables, present values of multiple-valued ones. */
inline int literals(const space &s, const tcover &S)
{
    int n = 0;
    for (const tcube &c : S)
        for (size_t v = 0; v < s.sizes.size(); v++) {
            int present = __builtin_popcount(c[v]);
            n += (int)v < s.nbin ? s.sizes[v] - present : present;
        }
    return n;
}

} // namespace exact_test

#endif
