/*
 * Complement, simplify and the monotone complement on hand-made cases, the
 * monotone complement against minimal hitting sets, and the two merge
 * strategies against the minterm reference.
 */
#include <algorithm>

#include "test_unate_reference.h"

using namespace unate_test;

namespace {

// Checks complement, simplify, the monotone complement and the merge step that joins the
// complements of two halves of a split. Small cases are written as strings or column lists, turned
// into families, run, and turned back for comparison, sorted wherever the order of the result is
// not part of the check. Random cases are compared with brute force: all column subsets for the
// monotone complement, all minterms for the merge. The functions under test take over the lists or
// families passed to them, so the tests free only their own covers and the results. The cube
// layout must be set up before any cover is built.
class UnateComplement : public CubeTest {};

/* Cubes over binary variables written as strings of 0, 1 and -. */
set cube_of(const char *text)
{
    // Value 0 of variable v is part 2v and value 1 is part 2v + 1, and '-' passes both tests and
    // sets both. So "1-" becomes parts {1, 2, 3}.
    set c = set_new(cube.num_parts);
    for (int v = 0; text[v] != 0; v++) {
        if (text[v] != '1')
            set_insert(c, 2 * v);
        if (text[v] != '0')
            set_insert(c, 2 * v + 1);
    }
    return c;
}

set_family *cover_of(std::initializer_list<const char *> cubes)
{
    set_family *F = sf_new((int)cubes.size(), cube.num_parts);
    for (const char *t : cubes) {
        set c = cube_of(t);
        sf_addset(F, c);
        set_free(c);
    }
    return F;
}

std::string text_of(const word_t *c, int vars)
{
    std::string s;
    for (int v = 0; v < vars; v++) {
        bool zero = bit(c, 2 * v), one = bit(c, 2 * v + 1);
        // A variable with neither part set prints as '?', so an empty cube in a result shows up as
        // a mismatch.
        s += zero && one ? '-' : zero ? '0' : one ? '1' : '?';
    }
    return s;
}

std::vector<std::string> texts_of(set_family *F, int vars)
{
    std::vector<std::string> out;
    for (int i = 0; i < F->count; i++)
        out.push_back(text_of(GETSET(F, i), vars));
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(UnateComplement, SmallBinaryCases)
{
    // The order is compared only where ordered is set; for the cover that is binate in both
    // variables either order of the two cubes is accepted.
    struct compl_case {
        const char *what;
        std::vector<const char *> cover;
        std::vector<std::string> complement; /* in the order produced */
        bool ordered;
    };
    std::vector<compl_case> cases = {
        {"empty cover", {}, {"--"}, true},
        {"cover with the full cube", {"01", "--"}, {}, true},
        {"single cube", {"10"}, {"0-", "-1"}, true},
        {"unate", {"1-", "-1"}, {"00"}, true},
        {"binate in both variables", {"11", "00"}, {"01", "10"}, false},
        {"one active variable", {"0-", "1-"}, {}, true},
    };
    setup_geometry(Layout(2, {}));
    for (const compl_case &k : cases) {
        set_family *F = sf_new(2, cube.num_parts);
        for (const char *t : k.cover) {
            set c = cube_of(t);
            sf_addset(F, c);
            set_free(c);
        }
        // complement() takes over the list, but the list's members live in F, so F is freed only
        // after the call.
        set_family *C = complement(cube1list(F));
        // The result must carry the layout's width even when it holds no cubes, as for the cover
        // with the full cube.
        EXPECT_EQ(C->sf_size, cube.num_parts);
        std::vector<std::string> got = texts_of(C, 2);
        if (k.ordered)
            EXPECT_EQ(got, k.complement) << k.what;
        else
            EXPECT_EQ(sorted(got), sorted(k.complement)) << k.what;
        sf_free(C);
        sf_free(F);
    }
}

TEST_F(UnateComplement, UncoveredPartsComeLast)
{
    /* Value 0 of variable 0 occurs in no cube of {11-, 101}: its
       single-cube complement 0-- follows the complement of the rest. */
    setup_geometry(Layout(3, {}));
    set_family *F = cover_of({"11-", "101"});
    set_family *C = complement(cube1list(F));
    // With variable 0 at 1, only 100 is left uncovered. It appears as -00, which overlaps 0--, so
    // the cubes of a complement need not be disjoint.
    EXPECT_EQ(texts_of(C, 3), (std::vector<std::string>{"-00", "0--"}));
    sf_free(C);
    sf_free(F);
}

TEST_F(UnateComplement, SingleCubeComplementOfAMixedCube)
{
    /* Two binary variables, a four-valued and a three-valued one: the cube
       1-|{0,2}|{0,1,2} is not full in variables 0 and 2. */
    Layout g(2, {4, 3});
    setup_geometry(g);
    // Variable 0 has parts 0-1, variable 1 parts 2-3, variable 2 parts 4-7 and variable 3 parts
    // 8-10. All 11 parts make 0x7ff. The first result lacks part 1 (0x7ff - 0x2 = 0x7fd), the
    // second lacks parts 4 and 6 (0x7ff - 0x50 = 0x7af). The flag set on p must not reach either
    // of them.
    set p = make_set(g.parts, {1, 2, 3, 4, 6, 8, 9, 10});
    SET(p, FLAG_PRIME);
    set_family *C = single_cube_complement(p);
    ASSERT_EQ(C->count, 2);
    EXPECT_EQ(words_of(GETSET(C, 0)), std::vector<word_t>{0x7fdu});
    EXPECT_EQ(words_of(GETSET(C, 1)), std::vector<word_t>{0x7afu});
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(GETSET(C, i)[0], 1u) << "header holds the word count only";
    sf_free(C);
    set_free(p);
}

TEST_F(UnateComplement, SimplifySmallCases)
{
    // The results are exact cube lists, not just equal functions: 1-- and 0-- must become a single
    // ---, and 11- must go because 1-- contains it.
    struct simp_case {
        const char *what;
        std::vector<const char *> cover;
        std::vector<std::string> result;
    };
    std::vector<simp_case> cases = {
        {"empty cover", {}, {}},
        {"one cube", {"1-0"}, {"1-0"}},
        {"one active variable", {"1--", "0--"}, {"---"}},
        {"full cube inside", {"1-0", "---", "011"}, {"---"}},
        {"unate with a contained cube", {"1--", "11-", "-1-"}, {"1--", "-1-"}},
    };
    setup_geometry(Layout(3, {}));
    for (const simp_case &k : cases) {
        set_family *F = sf_new(3, cube.num_parts);
        for (const char *t : k.cover) {
            set c = cube_of(t);
            sf_addset(F, c);
            set_free(c);
        }
        set_family *S = simplify(cube1list(F));
        EXPECT_EQ(sorted(texts_of(S, 3)), sorted(k.result)) << k.what;
        sf_free(S);
        sf_free(F);
    }
}

/* ---- the monotone complement ----------------------------------------- */

typedef std::vector<std::vector<int>> term_list;

set_family *terms_family(int w, const term_list &terms)
{
    set_family *A = sf_new((int)terms.size(), w);
    for (const std::vector<int> &t : terms) {
        set s = set_new(w);
        for (int i : t)
            put_bit(s, i, true);
        sf_addset(A, s);
        set_free(s);
    }
    return A;
}

// Sorting makes the comparison independent of the order of the result. Duplicates are kept, so a
// set that is produced twice fails the comparison.
term_list terms_of(set_family *A)
{
    term_list out;
    for (int k = 0; k < A->count; k++) {
        std::vector<int> t;
        for (int i = 0; i < A->sf_size; i++)
            if (bit(GETSET(A, k), i))
                t.push_back(i);
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return out;
}

/* The minimal hitting sets of a family of terms over w columns. */
term_list minimal_hitting_sets(int w, const term_list &terms)
{
    // Tests whether the column mask h meets every term. An empty term is met by no mask, so it
    // leaves no hitting set; with no terms at all even h = 0 passes.
    auto hits = [&](uint32_t h) {
        for (const std::vector<int> &t : terms) {
            bool met = false;
            for (int i : t)
                met |= (h >> i) & 1u;
            if (!met)
                return false;
        }
        return true;
    };
    term_list out;
    // Tries all 2^w masks, so w has to stay small and below 32; the callers use at most 9 columns.
    for (uint32_t h = 0; h < (1u << w); h++) {
        if (!hits(h))
            continue;
        bool minimal = true;
        // Dropping one column at a time is enough, because adding columns to a hitting set never
        // stops it from hitting. For the terms {0} and {1, 2}, the mask {0, 1, 2} fails since {0,
        // 2} still hits, while {0, 1} loses a term whichever column is dropped.
        for (int i = 0; i < w && minimal; i++)
            if (((h >> i) & 1u) && hits(h & ~(1u << i)))
                minimal = false;
        if (!minimal)
            continue;
        std::vector<int> t;
        for (int i = 0; i < w; i++)
            if ((h >> i) & 1u)
                t.push_back(i);
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(UnateComplement, MonotoneComplementCases)
{
    struct mono_case {
        const char *what;
        int w;
        term_list terms, result;
    };
    // An empty result and a result holding one empty set are different answers: {} means that
    // nothing can hit an empty term, {{}} that no column is needed when there are no terms.
    std::vector<mono_case> cases = {
        {"one pair", 2, {{0, 1}}, {{0}, {1}}},
        {"two singletons", 2, {{0}, {1}}, {{0, 1}}},
        {"empty term", 3, {{0, 1}, {}, {2}}, {}},
        {"no term", 3, {}, {{}}},
        {"singleton and pair", 3, {{0}, {1, 2}}, {{0, 1}, {0, 2}}},
    };
    for (const mono_case &k : cases) {
        set_family *R = unate_compl(terms_family(k.w, k.terms));
        EXPECT_EQ(terms_of(R), k.result) << k.what;
        EXPECT_EQ(R->sf_size, k.w) << k.what;
        sf_free(R);
    }
}

TEST_F(UnateComplement, MonotoneComplementIsMinimalHittingSets)
{
    Rng rng(41);
    for (int trial = 0; trial < 400; trial++) {
        int w = 1 + rng.below(9);
        term_list terms;
        int n = rng.below(7);
        for (int k = 0; k < n; k++) {
            std::vector<int> t;
            int density = 15 + rng.below(60);
            for (int i = 0; i < w; i++)
                if (rng.chance(density))
                    t.push_back(i);
            // Most empty terms are given one column, because a single empty term makes the whole
            // expected result empty. A few are kept to cover that case.
            if (t.empty() && !rng.chance(10))
                t.push_back(rng.below(w));
            terms.push_back(t);
        }
        set_family *R = unate_compl(terms_family(w, terms));
        EXPECT_EQ(terms_of(R), minimal_hitting_sets(w, terms)) << "trial " << trial;
        sf_free(R);
    }
}

TEST_F(UnateComplement, MonotoneComplementOfVeryWideTerms)
{
    /* Terms of more than 1025 columns weigh 0 in the column choice; the
       choice falls back to plain counts.  t1 = 0..1029, t2 = 4..1033: the
       minimal hitting sets are the 1026 shared columns alone and the 16
       pairs of one column of t1 only and one of t2 only. */
    const int w = 1040;
    // Trying all masks is out of the question at this width, so the expected sets are built
    // directly: 1029 - 4 + 1 = 1026 single columns and 4 * 4 = 16 pairs.
    term_list terms(2);
    for (int i = 0; i <= 1029; i++)
        terms[0].push_back(i);
    for (int i = 4; i <= 1033; i++)
        terms[1].push_back(i);
    term_list expect;
    for (int i = 4; i <= 1029; i++)
        expect.push_back({i});
    for (int a = 0; a < 4; a++)
        for (int b = 1030; b <= 1033; b++)
            expect.push_back({a, b});
    std::sort(expect.begin(), expect.end());

    // R is assigned between setjmp and a possible longjmp, so it is volatile. If the library
    // reports an error, R stays null and the assertion below prints the captured message.
    set_family *volatile R = nullptr;
    testing::internal::CaptureStdout();
    if (setjmp(ex_buf__) == 0)
        R = unate_compl(terms_family(w, terms));
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_NE(R, nullptr) << out;
    EXPECT_EQ(terms_of(R), expect);
    sf_free(R);
}

/* ---- the merge step --------------------------------------------------- */

TEST_F(UnateComplement, BothMergeStrategiesGiveTheComplement)
{
    /* Split a random binate list by hand and merge the complements of its
       halves with each strategy: both must give the complement. */
    Layout g(3, {3, 4});
    setup_geometry(g);
    std::vector<std::vector<int>> minterms = all_minterms(g);
    Rng rng(77);
    int checked = 0;
    for (int trial = 0; trial < 300; trial++) {
        set_family *F = random_cover(rng, g, 2 + rng.below(7), 45);
        truth_table f = truth_of_family(minterms, F);
        cube_list T = cube1list(F);
        // Fills the global cdata, which both the test below and binate_split_select read. No other
        // count may run in between.
        massive_count(T);
        // Skips lists without a binate variable, where every active variable is unate or none is
        // active, and lists with a full row. Only the remaining ones are split here.
        if (cdata.active_var_count == cdata.unate_var_count || cubelist_has_full_row(T)) {
            cubelist_free(T);
            sf_free(F);
            continue;
        }
        checked++;
        set cl = set_new(g.parts), cr = set_new(g.parts);
        int v = binate_split_select(T, cl, cr);
        // The split variable v is kept from the call above, and T stays alive because the merge
        // still needs it. Only the two cofactor lists are handed over.
        set_family *L = complement(scofactor(T, cl, v));
        set_family *R = complement(scofactor(T, cr, v));
        for (int strategy = 0; strategy < 2; strategy++) {
            // Each merge uses up its two halves, so both strategies get fresh copies of the same L
            // and R.
            set_family *M = merge_complements(T, sf_save(L), sf_save(R), cl, cr, v, strategy);
            truth_table m = truth_of_family(minterms, M);
            for (size_t k = 0; k < minterms.size(); k++)
                ASSERT_EQ(m[k], !f[k]) << "strategy " << strategy << " minterm " << k;
            // Merging may join cubes of the two halves but must not add any.
            EXPECT_LE(M->count, L->count + R->count);
            sf_free(M);
        }
        sf_free(L);
        sf_free(R);
        set_free(cl);
        set_free(cr);
        cubelist_free(T);
        sf_free(F);
    }
    // Guards against a test that passes because nearly all of the 300 random lists were skipped.
    EXPECT_GT(checked, 100);
}

TEST_F(UnateComplement, MergeJoinsCubesThatAgreeOutsideTheVariable)
{
    /* Halves of a split on variable 0: L = {-1}, R = {-1, -0}.  The pair
       that agrees outside variable 0 becomes one cube; the raise of -0
       into the left half is checked against the other half (strategy 0). */
    setup_geometry(Layout(2, {}));
    set_family *F = cover_of({"00"});
    cube_list T = cube1list(F);
    set cl = cube_of("0-"), cr = cube_of("1-");
    // Both families are handed to the merge and are not freed here.
    set_family *L = cover_of({"-1"}), *R = cover_of({"-1", "-0"});
    set_family *M = merge_complements(T, L, R, cl, cr, 0, 0);
    // In the right half -0 stands for 10. Raising it to the left half would take in 00, which is
    // the cover itself and is not in L, so it stays 10. The two -1 cubes join into one that spans
    // both halves.
    EXPECT_EQ(sorted(texts_of(M, 2)), sorted({"-1", "10"}));
    for (int i = 0; i < M->count; i++)
        EXPECT_TRUE(TESTP(GETSET(M, i), FLAG_ACTIVE));
    sf_free(M);
    set_free(cl);
    set_free(cr);
    cubelist_free(T);
    sf_free(F);
}

} // namespace
