/*
 * Tests of last gasp and super gasp: the maximal reduction, the pairwise
 * search, all primes over a reduced cube, Petrick's enumeration of minimal
 * column covers, and the operators end to end with their trace lines.
 * References are minterm enumerations and brute-force hitting sets.
 */
#include "test_heuristic_reference.h"

#include <cstring>
#include <string>

#include "../../src/unate/unate.h"

using namespace heur_ref;

namespace {

class GaspTest : public ::testing::Test {
  protected:
    long allocs_before = 0;
    void SetUp() override { allocs_before = vel_alloc_count(); }
    /* Every test tears its geometry down itself. */
    void TearDown() override { EXPECT_EQ(vel_alloc_count(), allocs_before); }
};

/* The smallest cube holding the minterms of c that no cube of F other than
   number skip and no cube of D covers; all zero when there is none. */
tcube alone_bound(const space &s, const tcube &c, const tcover &F, int skip, const tcover &D)
{
    tcube b(s.sizes.size(), 0);
    for (int m = 0; m < s.minterms; m++) {
        if (!has_minterm(s, c, m)) continue;
        bool hit = false;
        for (int i = 0; i < (int)F.size() && !hit; i++)
            hit = i != skip && has_minterm(s, F[i], m);
        for (size_t i = 0; i < D.size() && !hit; i++) hit = has_minterm(s, D[i], m);
        if (hit) continue;
        tcube x = minterm_cube(s, m);
        for (size_t v = 0; v < b.size(); v++) b[v] |= x[v];
    }
    return b;
}

/* A prime and irredundant cover of f: primes grown from the ON minterms,
   then redundant ones dropped in order. */
tcover prime_irredundant(const function &f, std::mt19937 &rng)
{
    tcover F = random_cover(f, 1, 6, rng, 0);
    std::vector<char> dc(f.s.minterms);
    for (int m = 0; m < f.s.minterms; m++) dc[m] = f.val[m] == 2;
    for (int i = (int)F.size() - 1; i >= 0; i--)
        if (covered_by_others(f.s, F[i], F, i, dc)) F.erase(F.begin() + i);
    return F;
}

set_family *prime_family(const tcover &F)
{
    set_family *A = to_family(F);
    for (int i = 0; i < A->count; i++) SET(GETSET(A, i), FLAG_PRIME);
    return A;
}

/* The cost text of a cover of a binary-input function, counted here. */
std::string cost_text(const tcover &F, int primes)
{
    int in = 0, out = 0;
    for (const tcube &c : F)
        for (size_t v = 0; v < c.size(); v++) {
            int present = __builtin_popcount(c[v]);
            if (v + 1 < c.size()) in += 2 - present;
            else out += present;
        }
    char buf[128];
    snprintf(buf, sizeof buf, "c=%d(%d) in=%d out=%d tot=%d", (int)F.size(),
             (int)F.size() - primes, in, out, in + out);
    return buf;
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        out.push_back(text.substr(at, nl - at));
        at = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

/* Checks that a result cover of f is equivalent, prime, irredundant and
   free of duplicates. */
void expect_prime_irredundant(const function &f, const tcover &G)
{
    std::vector<char> in = cover_minterms(f.s, G);
    for (int m = 0; m < f.s.minterms; m++) {
        if (f.val[m] == 1) { EXPECT_TRUE(in[m]) << "ON minterm " << m << " lost"; }
        if (f.val[m] == 0) { EXPECT_FALSE(in[m]) << "OFF minterm " << m << " covered"; }
    }
    std::vector<char> dc(f.s.minterms);
    for (int m = 0; m < f.s.minterms; m++) dc[m] = f.val[m] == 2;
    for (size_t i = 0; i < G.size(); i++) {
        EXPECT_TRUE(is_prime(f, G[i])) << "cube " << i << " not prime";
        EXPECT_FALSE(covered_by_others(f.s, G[i], G, (int)i, dc)) << "cube " << i << " redundant";
    }
    tcover sorted = G;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

struct shape {
    int nbin;
    std::vector<int> mv;
};

const shape shapes[] = {{4, {1}}, {3, {2}}, {2, {3, 2}}, {3, {3}}, {1, {3, 3}}};

} // namespace

/* Each cube reduced against the unreduced rest of F and D, in F's order;
   the cubes that keep their parts come out marked prime, F is untouched. */
TEST_F(GaspTest, ReduceGaspReducesEachCubeIndependently)
{
    std::mt19937 rng(3);
    for (const shape &sh : shapes) {
        space s = space_setup(sh.nbin, sh.mv);
        for (int trial = 0; trial < 25; trial++) {
            function f = random_function(s, rng, 40, 15);
            tcover Fc = prime_irredundant(f, rng);
            tcover Dc = minterms_where(f, 2);
            set_family *F = to_family(Fc), *D = to_family(Dc);
            set_family *G = reduce_gasp(F, D);
            ASSERT_EQ(G->count, (int)Fc.size());
            EXPECT_EQ(from_family(F), Fc);
            for (int i = 0; i < G->count; i++) {
                tcube want = alone_bound(s, Fc[i], Fc, i, Dc);
                EXPECT_EQ(from_set(GETSET(G, i)), want);
                EXPECT_EQ(TESTP(GETSET(G, i), FLAG_PRIME), want == Fc[i]);
            }
            sf_free(G);
            sf_free(F);
            sf_free(D);
        }
        space_teardown();
    }
}

/* A redundant cover stops the run; what it allocated is released
   wholesale, as the entry does after fatal. */
TEST_F(GaspTest, EmptyReductionIsFatal)
{
    space s = space_setup(3, {1});
    tcover Fc = {parse(s, "0-- 1"), parse(s, "0-- 1")};
    set_family *F = to_family(Fc), *D = sf_new(0, cube.num_parts);
    testing::internal::CaptureStdout();
    bool stopped = stops_with_fatal([&] { reduce_gasp(F, D); });
    sm_forget();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(stopped);
    EXPECT_NE(out.find("velmin: empty reduction in reduce_gasp, shouldn't happen\n"),
              std::string::npos);
    EXPECT_EQ(vel_alloc_count(), 0);
    allocs_before = 0;
}

/* No cube reduces: G equals F, nothing is a candidate, F comes back as it
   was and the cost record describes it. */
TEST_F(GaspTest, NothingReducesNothingChanges)
{
    space s = space_setup(3, {1});
    tcover Fc = {parse(s, "00- 1"), parse(s, "11- 1")};
    tcover Rc = {parse(s, "01- 1"), parse(s, "10- 1")};
    set_family *F = prime_family(Fc), *D = sf_new(0, cube.num_parts), *R = to_family(Rc);

    set_family *G = reduce_gasp(F, D);
    EXPECT_EQ(from_family(G), Fc);
    for (int i = 0; i < G->count; i++) { EXPECT_TRUE(TESTP(GETSET(G, i), FLAG_PRIME)); }
    set_family *G1 = expand_gasp(G, D, R, F);
    EXPECT_EQ(G1->count, 0);
    sf_free(G1);
    sf_free(G);

    cost_record cost;
    memset(&cost, 0xff, sizeof cost);
    F = last_gasp(F, D, R, &cost);
    EXPECT_EQ(from_family(F), Fc);
    EXPECT_EQ(cost.cubes, 2);
    EXPECT_EQ(cost.input_literals, 4);
    EXPECT_EQ(cost.output_literals, 2);
    EXPECT_EQ(cost.total_literals, 6);
    EXPECT_EQ(cost.primes, 2);
    sf_free(F);
    sf_free(D);
    sf_free(R);
    space_teardown();
}

/* Every candidate of the pairwise search contains the reduced cube it was
   grown from and stays off the OFF-set; after expand every cube of G1 is
   prime. */
TEST_F(GaspTest, PairwiseCandidatesAreImplicants)
{
    std::mt19937 rng(17);
    int candidates = 0;
    for (const shape &sh : shapes) {
        space s = space_setup(sh.nbin, sh.mv);
        for (int trial = 0; trial < 25; trial++) {
            function f = random_function(s, rng, 45, 10);
            tcover Fc = prime_irredundant(f, rng);
            tcover Dc = minterms_where(f, 2), Rc = minterms_where(f, 0);
            set_family *F = prime_family(Fc), *D = to_family(Dc), *R = to_family(Rc);
            set_family *G = reduce_gasp(F, D);
            tcover Gc = from_family(G);
            for (int i = 0; i < G->count; i++) {
                set_family *G1 = sf_new(10, cube.num_parts);
                expand1_gasp(G, D, R, F, i, &G1);
                for (int k = 0; k < G1->count; k++) {
                    tcube t = from_set(GETSET(G1, k));
                    EXPECT_TRUE(within(Gc[i], t));
                    EXPECT_TRUE(is_implicant(f, t));
                    EXPECT_FALSE(TESTP(GETSET(G1, k), FLAG_PRIME));
                    candidates++;
                }
                sf_free(G1);
            }
            set_family *G1 = expand_gasp(G, D, R, F);
            for (const tcube &t : from_family(G1)) { EXPECT_TRUE(is_prime(f, t)); }
            sf_free(G1);
            sf_free(G);
            sf_free(F);
            sf_free(D);
            sf_free(R);
        }
        space_teardown();
    }
    EXPECT_GT(candidates, 0);
}

/* last_gasp and super_gasp end with an equivalent, prime, irredundant
   cover and the cost of that cover in the record. */
TEST_F(GaspTest, GaspsKeepTheFunction)
{
    std::mt19937 rng(23);
    for (int super = 0; super < 2; super++) {
        for (const shape &sh : shapes) {
            space s = space_setup(sh.nbin, sh.mv);
            for (int trial = 0; trial < 15; trial++) {
                function f = random_function(s, rng, 45, 10);
                tcover Fc = prime_irredundant(f, rng);
                tcover Dc = minterms_where(f, 2), Rc = minterms_where(f, 0);
                set_family *F = prime_family(Fc), *D = to_family(Dc), *R = to_family(Rc);
                cost_record cost;
                F = super ? super_gasp(F, D, R, &cost) : last_gasp(F, D, R, &cost);
                expect_prime_irredundant(f, from_family(F));
                cost_record want;
                cover_cost(F, &want);
                EXPECT_EQ(memcmp(&cost, &want, sizeof cost), 0);
                EXPECT_EQ(cost.cubes, F->count);
                sf_free(F);
                sf_free(D);
                sf_free(R);
            }
            space_teardown();
        }
    }
}

/* The trace lines of both gasps, in step order, the last one with the
   cost of the result. */
TEST_F(GaspTest, TraceLines)
{
    space s = space_setup(3, {1});
    /* x0'x1' + x1'x2' + x0 x2 + x0'x1 x2: cubes that overlap, so that
       some of them reduce. */
    function f{s, std::vector<int>(s.minterms, 0)};
    for (const char *t : {"00- 1", "-00 1", "1-1 1", "011 1"})
        for (int m = 0; m < s.minterms; m++)
            if (has_minterm(s, parse(s, t), m)) f.val[m] = 1;
    std::mt19937 rng(1);
    tcover Fc = prime_irredundant(f, rng);
    tcover Rc = minterms_where(f, 0);

    const char *last_names[] = {"# REDUCE_GASP\tTime was ", "# EXPAND_GASP\tTime was ",
                                "# IRRED_GASP \tTime was "};
    const char *super_names[] = {"# REDUCE_GASP\tTime was ", "# EXPAND_GASP\tTime was ",
                                 "# NEWPRIMES\tTime was ", "# IRRED      \tTime was "};
    for (int super = 0; super < 2; super++) {
        set_family *F = prime_family(Fc), *D = sf_new(0, cube.num_parts), *R = to_family(Rc);
        cost_record cost;
        vel_run->trace = 1;
        testing::internal::CaptureStdout();
        F = super ? super_gasp(F, D, R, &cost) : last_gasp(F, D, R, &cost);
        std::vector<std::string> lines = lines_of(testing::internal::GetCapturedStdout());
        vel_run->trace = 0;
        const char **names = super ? super_names : last_names;
        size_t n = super ? 4 : 3;
        ASSERT_EQ(lines.size(), n);
        for (size_t i = 0; i < n; i++)
            EXPECT_EQ(lines[i].compare(0, strlen(names[i]), names[i]), 0) << lines[i];
        std::string tail = ", cost is " + cost_text(from_family(F), F->count);
        EXPECT_EQ(lines[n - 1].substr(lines[n - 1].size() - tail.size()), tail);
        expect_prime_irredundant(f, from_family(F));
        sf_free(F);
        sf_free(D);
        sf_free(R);
    }
    space_teardown();
}

/* ---- all primes over a reduced cube ------------------------------------ */

/* all_primes gives, for a reduced cube, exactly the primes of the function
   that contain it, and a cube marked prime passes through alone. */
TEST_F(GaspTest, AllPrimesContainingAReducedCube)
{
    std::mt19937 rng(29);
    for (const shape &sh : shapes) {
        space s = space_setup(sh.nbin, sh.mv);
        for (int trial = 0; trial < 20; trial++) {
            function f = random_function(s, rng, 45, 15);
            tcover primes = heur_ref::all_primes(f);
            tcover Rc = minterms_where(f, 0);
            /* A small implicant around an ON minterm. */
            int m = (int)(rng() % s.minterms);
            if (f.val[m] != 1) continue;
            tcube c = grow(f, m, 6, rng, 50);
            tcover want;
            for (const tcube &p : primes)
                if (within(c, p)) want.push_back(p);
            std::sort(want.begin(), want.end());

            set_family *G = to_family({c});
            set_family *R = to_family(Rc);
            set_family *P = ::all_primes(G, R);
            tcover got = from_family(P);
            std::sort(got.begin(), got.end());
            got.erase(std::unique(got.begin(), got.end()), got.end());
            EXPECT_EQ(got, want) << "trial " << trial;
            for (int i = 0; i < P->count; i++) { EXPECT_TRUE(TESTP(GETSET(P, i), FLAG_PRIME)); }
            sf_free(P);

            SET(GETSET(G, 0), FLAG_PRIME);
            P = ::all_primes(G, R);
            EXPECT_EQ(from_family(P), tcover{c});
            sf_free(P);
            sf_free(G);
            sf_free(R);
        }
        space_teardown();
    }
}

/* No OFF-set cube left to avoid after the essential lowering: one prime,
   RAISE with every part still free. */
TEST_F(GaspTest, FindAllPrimesWithNothingToAvoid)
{
    space s = space_setup(3, {1});
    set_family *R = to_family({parse(s, "111 1")});
    RESET(GETSET(R, 0), FLAG_ACTIVE);
    R->active_count = 0;
    set raise = to_set(parse(s, "0-- 1"));
    set freeset = to_set(parse(s, "100 0"));
    set_family *P = find_all_primes(R, raise, freeset);
    ASSERT_EQ(P->count, 1);
    EXPECT_EQ(from_set(GETSET(P, 0)), parse(s, "--- 1"));
    EXPECT_TRUE(TESTP(GETSET(P, 0), FLAG_PRIME));
    sf_free(P);

    /* Nothing free either: RAISE itself. */
    set_clear(freeset, cube.num_parts);
    P = find_all_primes(R, raise, freeset);
    ASSERT_EQ(P->count, 1);
    EXPECT_EQ(from_set(GETSET(P, 0)), parse(s, "0-- 1"));
    sf_free(P);

    /* The case the rule exists for, through all_primes: from 010- the
       OFF-set cubes at distance 1 lower x0 = 1 and x1 = 0, which leaves
       the other two out of reach; x2 = 1 is still free and is raised. */
    space_teardown();
    space s4 = space_setup(4, {1});
    set_family *R4 = to_family({parse(s4, "1100 1"), parse(s4, "1010 1"), parse(s4, "0001 1"),
                                parse(s4, "1111 1")});
    set_family *G = to_family({parse(s4, "010- 1")});
    P = ::all_primes(G, R4);
    ASSERT_EQ(P->count, 1);
    EXPECT_EQ(from_set(GETSET(P, 0)), parse(s4, "01-- 1"));
    sf_free(P);
    sf_free(G);
    sf_free(R4);
    sf_free(R);
    set_free(raise);
    set_free(freeset);
    space_teardown();
}

/* A value of a multiple-valued input that the essential lowering already
   keeps low is no choice: from 00:001, the OFF-set cube --:100 lowers
   m = 0; 1-:110 is then avoided by keeping x0 = 1 or m = 1 low, and -1:010
   by keeping x1 = 1 or m = 1 low.  The primes are --:001 and 00:011.
   Counted as a choice, the low m = 0 would make keeping x0 = 1 and m = 1
   low a minimal choice too, giving 0-:001, which lies inside --:001 and is
   no prime. */
TEST_F(GaspTest, AllPrimesDoNotCountPartsAlreadyLow)
{
    space s = space_setup(2, {3, 1});
    set_family *G = to_family({parse(s, "00 001 1")});
    set_family *R =
        to_family({parse(s, "-- 100 1"), parse(s, "1- 110 1"), parse(s, "-1 010 1")});
    set_family *P = ::all_primes(G, R);
    tcover got = from_family(P);
    std::sort(got.begin(), got.end());
    tcover want = {parse(s, "-- 001 1"), parse(s, "00 011 1")};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    for (int i = 0; i < P->count; i++) { EXPECT_TRUE(TESTP(GETSET(P, i), FLAG_PRIME)); }
    sf_free(P);
    sf_free(G);
    sf_free(R);
    space_teardown();
}

/* ---- Petrick's enumeration -------------------------------------------- */

namespace {

/* Every minimal set of columns meeting every row, by trying all subsets. */
std::vector<uint32_t> minimal_hitting_sets(const std::vector<uint32_t> &rows, int width)
{
    std::vector<uint32_t> hit;
    for (uint32_t x = 0; x < (1u << width); x++) {
        bool ok = true;
        for (uint32_t r : rows) ok = ok && (r & x) != 0;
        if (ok) hit.push_back(x);
    }
    std::vector<uint32_t> out;
    for (uint32_t x : hit) {
        bool minimal = true;
        for (uint32_t y : hit) minimal = minimal && !(y != x && (y & ~x) == 0);
        if (minimal) out.push_back(x);
    }
    std::sort(out.begin(), out.end());
    return out;
}

set_family *rows_family(const std::vector<uint32_t> &rows, int width)
{
    set_family *T = sf_new((int)rows.size(), width);
    for (uint32_t r : rows) {
        set s = set_new(width);
        s[1] = r;
        T = sf_addset(T, s);
        set_free(s);
    }
    return T;
}

std::vector<uint32_t> solutions(set_family *K)
{
    std::vector<uint32_t> out;
    for (int i = 0; i < K->count; i++) out.push_back(GETSET(K, i)[1]);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST_F(GaspTest, ExactMinimumCoverEnumeratesMinimalCovers)
{
    space_setup(1, {});
    /* {a, b} and {b, c}: {b} and {a, c}. */
    set_family *T = rows_family({0x3, 0x6}, 3);
    set_family *K = exact_minimum_cover(T);
    EXPECT_EQ(solutions(K), (std::vector<uint32_t>{0x2, 0x5}));
    EXPECT_EQ(T->count, 2);
    sf_free(K);
    sf_free(T);

    /* Every column needed: the one solution is all of them. */
    T = rows_family({0x1, 0x2}, 2);
    K = exact_minimum_cover(T);
    EXPECT_EQ(solutions(K), (std::vector<uint32_t>{0x3}));
    sf_free(K);
    sf_free(T);

    /* No rows: an empty cover. */
    T = sf_new(0, 4);
    K = exact_minimum_cover(T);
    EXPECT_EQ(K->count, 0);
    sf_free(K);
    sf_free(T);

    /* Random tables, up to 40 rows, against all subsets. */
    std::mt19937 rng(31);
    for (int trial = 0; trial < 300; trial++) {
        int width = 2 + (int)(rng() % 9);
        int n = 1 + (int)(rng() % 40);
        std::vector<uint32_t> rows;
        for (int i = 0; i < n; i++) {
            uint32_t r = 0;
            while (r == 0)
                for (int k = 0; k < width; k++)
                    if (rng() % 3 == 0) r |= 1u << k;
            rows.push_back(r);
        }
        T = rows_family(rows, width);
        K = exact_minimum_cover(T);
        EXPECT_EQ(solutions(K), minimal_hitting_sets(rows, width)) << "trial " << trial;
        sf_free(K);
        sf_free(T);
    }
    space_teardown();
}

/* A product large enough to pass through several chunks of 500. */
TEST_F(GaspTest, ExactMinimumCoverLargeProduct)
{
    space_setup(1, {});
    /* Rows {2i, 2i+1} for i < 10: 1024 minimal covers, one column of each
       pair. */
    std::vector<uint32_t> rows;
    for (int i = 0; i < 10; i++) rows.push_back(3u << (2 * i));
    set_family *T = rows_family(rows, 20);
    set_family *K = exact_minimum_cover(T);
    std::vector<uint32_t> got = solutions(K);
    ASSERT_EQ(got.size(), 1024u);
    for (uint32_t x : got) {
        EXPECT_EQ(__builtin_popcount(x), 10);
        for (uint32_t r : rows) { EXPECT_NE(x & r, 0u); }
    }
    sf_free(K);
    sf_free(T);
    space_teardown();
}

/* A prime and irredundant cover of three cubes where reduce and expand find
   nothing: o0 = x0 x1, o1 = x1 (don't care where x1 = 0), o2 = x0' + x1,
   with 1- : 110, -1 : 011 and 0- : 011.  The pairwise search finds the
   prime 11 : 111, and irredundant keeps two cubes, the minimum. */
TEST_F(GaspTest, LastGaspFindsTheMissingMove)
{
    space s = space_setup(2, {3});
    const char *values = "220122111011"; /* m = x0 + 2 x1 + 4 output */
    function f{s, std::vector<int>(s.minterms)};
    for (int m = 0; m < s.minterms; m++) f.val[m] = values[m] - '0';
    tcover Fc = {parse(s, "1- 110"), parse(s, "-1 011"), parse(s, "0- 011")};
    expect_prime_irredundant(f, Fc);
    set_family *F = prime_family(Fc), *D = to_family(minterms_where(f, 2)),
               *R = to_family(minterms_where(f, 0));
    cost_record cost;
    F = last_gasp(F, D, R, &cost);
    EXPECT_EQ(F->count, 2);
    EXPECT_EQ(cost.cubes, 2);
    expect_prime_irredundant(f, from_family(F));
    tcover got = from_family(F);
    EXPECT_NE(std::find(got.begin(), got.end(), parse(s, "11 111")), got.end());
    sf_free(F);
    sf_free(D);
    sf_free(R);
    space_teardown();
}
