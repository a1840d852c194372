/*
 * Tests of velmin, the minimization loop, on a table of generated
 * functions: random single- and multiple-output functions with don't-cares,
 * symmetric functions, adders, comparators and multiple-valued examples.
 * Every result is checked at minterm level (equivalent modulo the
 * don't-cares, every cube prime, no cube removable), and for small
 * functions its cube count is compared with the minimum found by brute
 * force.  The trace lines are parsed to check the control flow of the loop
 * against the costs they report.
 */
#include "test_heuristic_reference.h"

#include <cstring>
#include <functional>
#include <string>

using namespace heur_ref;

namespace {

class LoopTest : public ::testing::Test {
  protected:
    long allocs_before = 0;
    void SetUp() override { allocs_before = vel_alloc_count(); }
    /* Every test tears its geometry down itself. */
    void TearDown() override { EXPECT_EQ(vel_alloc_count(), allocs_before); }
};

/* The values of the input variables of minterm m (the output variable, the
   last, left out) and its output. */
std::vector<int> inputs_of(const space &s, int m, int *output)
{
    std::vector<int> in;
    for (size_t v = 0; v + 1 < s.sizes.size(); v++) {
        in.push_back(m % s.sizes[v]);
        m /= s.sizes[v];
    }
    *output = m;
    return in;
}

/* A function given input by input: eval gives the bit mask of the outputs
   that are ON, dc the mask of those that are don't care. */
function function_from(const space &s, std::function<int(const std::vector<int> &)> eval,
                       std::function<int(const std::vector<int> &)> dc = nullptr)
{
    function f{s, std::vector<int>(s.minterms)};
    for (int m = 0; m < s.minterms; m++) {
        int o;
        std::vector<int> in = inputs_of(s, m, &o);
        if (dc && (dc(in) >> o & 1)) f.val[m] = 2;
        else f.val[m] = eval(in) >> o & 1;
    }
    return f;
}

int popcount_of(const std::vector<int> &in)
{
    int n = 0;
    for (int x : in) n += x;
    return n;
}

/* The number of a group of binary inputs, the first the least significant. */
int number(const std::vector<int> &in, int first, int n)
{
    int x = 0;
    for (int i = 0; i < n; i++) x |= in[first + i] << i;
    return x;
}

/* ---- the minimum, by brute force ---------------------------------------- */

void min_cover_search(const std::vector<std::vector<int>> &by_minterm,
                      const std::vector<std::vector<int>> &by_prime, std::vector<int> &hits,
                      int chosen, int &best)
{
    if (chosen >= best) return;
    int pick = -1;
    size_t fewest = SIZE_MAX;
    for (size_t r = 0; r < by_minterm.size(); r++)
        if (hits[r] == 0 && by_minterm[r].size() < fewest) {
            fewest = by_minterm[r].size();
            pick = (int)r;
        }
    if (pick < 0) {
        best = chosen;
        return;
    }
    if (chosen + 1 >= best) return;
    for (int p : by_minterm[pick]) {
        for (int r : by_prime[p]) hits[r]++;
        min_cover_search(by_minterm, by_prime, hits, chosen + 1, best);
        for (int r : by_prime[p]) hits[r]--;
    }
}

/* The least number of cubes of any cover of f: every cube lies in a prime,
   so it is the least number of primes covering the ON minterms. */
int minimum_cubes(const function &f)
{
    tcover primes = heur_ref::all_primes(f);
    std::vector<std::vector<int>> by_minterm, by_prime(primes.size());
    for (int m = 0; m < f.s.minterms; m++) {
        if (f.val[m] != 1) continue;
        std::vector<int> cands;
        for (size_t p = 0; p < primes.size(); p++)
            if (has_minterm(f.s, primes[p], m)) {
                cands.push_back((int)p);
                by_prime[p].push_back((int)by_minterm.size());
            }
        by_minterm.push_back(cands);
    }
    std::vector<int> hits(by_minterm.size(), 0);
    int best = (int)primes.size() + 1;
    min_cover_search(by_minterm, by_prime, hits, 0, best);
    return best;
}

/* ---- checks ------------------------------------------------------------ */

/* The result of a minimization of f: covers every ON minterm, no OFF
   minterm; every cube prime (only in the binary variables when the sparse
   post-pass ran, since it lowers the multiple-valued parts on purpose);
   no cube covered by the others and the don't-cares. */
void expect_minimized(const function &f, const tcover &G, bool sparse, const char *what)
{
    std::vector<char> in = cover_minterms(f.s, G);
    for (int m = 0; m < f.s.minterms; m++) {
        if (f.val[m] == 1) { EXPECT_TRUE(in[m]) << what << ": ON minterm " << m << " lost"; }
        if (f.val[m] == 0) { EXPECT_FALSE(in[m]) << what << ": OFF minterm " << m << " covered"; }
    }
    std::vector<char> dc(f.s.minterms);
    for (int m = 0; m < f.s.minterms; m++) dc[m] = f.val[m] == 2;
    for (size_t i = 0; i < G.size(); i++) {
        EXPECT_TRUE(is_prime(f, G[i], sparse)) << what << ": cube " << i << " not prime";
        EXPECT_FALSE(covered_by_others(f.s, G[i], G, (int)i, dc))
            << what << ": cube " << i << " removable";
    }
}

/* velmin on copies of the given covers; returns the result's cubes and
   leaves the captured console text in *console when asked. */
tcover run_velmin(const tcover &Fc, const tcover &Dc, const tcover &Rc,
                  std::string *console = nullptr)
{
    set_family *F = to_family(Fc), *D = to_family(Dc), *R = to_family(Rc);
    if (console) testing::internal::CaptureStdout();
    F = velmin(F, D, R);
    if (console) *console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(from_family(D), Dc);
    EXPECT_EQ(from_family(R), Rc);
    tcover out = from_family(F);
    sf_free(F);
    sf_free(D);
    sf_free(R);
    return out;
}

/* ---- the trace, parsed -------------------------------------------------- */

struct trace_line {
    std::string name;
    int cubes = -1, total = -1;
};

std::vector<trace_line> parse_trace(const std::string &text)
{
    std::vector<trace_line> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t nl = text.find('\n', at);
        std::string line = text.substr(at, nl - at);
        at = nl == std::string::npos ? text.size() : nl + 1;
        trace_line t;
        EXPECT_EQ(line.compare(0, 2, "# "), 0) << line;
        size_t tab = line.find('\t');
        t.name = line.substr(2, tab - 2);
        /* Names fill a field of 11 characters, except super gasp's own. */
        if (t.name != "NEWPRIMES") { EXPECT_EQ(t.name.size(), 11u) << line; }
        size_t c = line.find("c=");
        if (c != std::string::npos) t.cubes = atoi(line.c_str() + c + 2);
        size_t tot = line.find("tot=");
        if (tot != std::string::npos) t.total = atoi(line.c_str() + tot + 4);
        std::string rest = line.substr(tab + 1);
        bool timed = rest.compare(0, 9, "Time was ") == 0;
        EXPECT_TRUE(timed || rest.compare(0, 8, "Cost is ") == 0) << line;
        EXPECT_EQ(timed, t.name != "ADJUST     ") << line;
        out.push_back(t);
    }
    return out;
}

/* Walks the trace of one velmin call with the default options and checks
   that every step appears where the loop's rules put it, judged by the
   costs the lines report.  Returns the number of attempts. */
int check_trace_flow(const std::vector<trace_line> &lines, int input_cubes)
{
    size_t at = 0;
    int attempts = 0;
    auto expect = [&](const char *name) -> trace_line {
        EXPECT_LT(at, lines.size()) << "missing " << name;
        if (at >= lines.size()) return trace_line();
        EXPECT_EQ(lines[at].name, name) << "line " << at;
        return lines[at++];
    };
    for (;;) {
        attempts++;
        if (at < lines.size() && lines[at].name == "SETUP      ") at++;
        expect("EXPAND     ");
        trace_line irred = expect("IRRED      ");
        trace_line essen = expect("ESSEN      ");
        int best_c = irred.cubes - essen.cubes, best_t = irred.total - essen.total;
        trace_line cur;
        for (;;) {
            for (;;) {
                expect("REDUCE     ");
                expect("EXPAND     ");
                cur = expect("IRRED      ");
                bool again = cur.cubes < best_c;
                best_c = cur.cubes;
                best_t = cur.total;
                if (!again) break;
            }
            expect("REDUCE_GASP");
            expect("EXPAND_GASP");
            cur = expect("IRRED_GASP ");
            bool again = cur.cubes < best_c || (cur.cubes == best_c && cur.total < best_t);
            best_c = cur.cubes;
            best_t = cur.total;
            if (!again) break;
        }
        trace_line adjust = expect("ADJUST     ");
        EXPECT_EQ(adjust.cubes, cur.cubes + essen.cubes);
        EXPECT_EQ(adjust.total, cur.total + essen.total);
        int best = adjust.total, final_cubes = adjust.cubes;
        for (;;) {
            trace_line mv = expect("MV_REDUCE  ");
            final_cubes = mv.cubes;
            if (mv.total == best) break;
            best = mv.total;
            trace_line raise = expect("RAISE_IN   ");
            final_cubes = raise.cubes;
            if (raise.total == best) break;
            best = raise.total;
        }
        if (final_cubes <= input_cubes || attempts == 2) break;
    }
    EXPECT_EQ(at, lines.size());
    return attempts;
}

/* ---- the table of functions -------------------------------------------- */

struct test_function {
    std::string name;
    int nbin;
    std::vector<int> mv; /* the last entry is the output variable */
    std::function<function(const space &)> make;
};

function random_of(const space &s, unsigned seed, int pct_on, int pct_dc)
{
    std::mt19937 rng(seed);
    return random_function(s, rng, pct_on, pct_dc);
}

std::vector<test_function> function_table()
{
    std::vector<test_function> t;
    for (unsigned seed = 1; seed <= 6; seed++) {
        t.push_back({"random4x1 dc " + std::to_string(seed), 4, {1},
                     [seed](const space &s) { return random_of(s, seed, 45, 15); }});
        t.push_back({"random4x3 dc " + std::to_string(seed), 4, {3},
                     [seed](const space &s) { return random_of(s, 100 + seed, 40, 10); }});
        t.push_back({"random5x1 " + std::to_string(seed), 5, {1},
                     [seed](const space &s) { return random_of(s, 200 + seed, 50, 0); }});
        t.push_back({"random5x2 dc " + std::to_string(seed), 5, {2},
                     [seed](const space &s) { return random_of(s, 300 + seed, 35, 20); }});
    }
    t.push_back({"random6x3 dc", 6, {3}, [](const space &s) { return random_of(s, 77, 40, 10); }});
    t.push_back({"random7x2", 7, {2}, [](const space &s) { return random_of(s, 78, 30, 5); }});

    auto symmetric = [](std::vector<int> counts) {
        return [counts](const space &s) {
            return function_from(s, [&](const std::vector<int> &in) {
                int k = popcount_of(in);
                return (int)(std::find(counts.begin(), counts.end(), k) != counts.end());
            });
        };
    };
    t.push_back({"S{1,2}(4)", 4, {1}, symmetric({1, 2})});
    t.push_back({"S{2}(4)", 4, {1}, symmetric({2})});
    t.push_back({"S{0,3}(4)", 4, {1}, symmetric({0, 3})});
    t.push_back({"majority(5)", 5, {1}, symmetric({3, 4, 5})});
    t.push_back({"S{2,3}(5)", 5, {1}, symmetric({2, 3})});
    t.push_back({"parity(5)", 5, {1}, symmetric({1, 3, 5})});
    t.push_back({"S{1,2}(6)", 6, {1}, symmetric({1, 2})});
    t.push_back({"symmetric 4 all counts", 4, {5}, [](const space &s) {
                     return function_from(s, [](const std::vector<int> &in) {
                         return 1 << popcount_of(in);
                     });
                 }});

    auto adder = [](int n) {
        return [n](const space &s) {
            return function_from(s, [n](const std::vector<int> &in) {
                return number(in, 0, n) + number(in, n, n);
            });
        };
    };
    t.push_back({"adder 1+1", 2, {2}, adder(1)});
    t.push_back({"adder 2+2", 4, {3}, adder(2)});
    t.push_back({"adder 3+3", 6, {4}, adder(3)});
    t.push_back({"adder 2+2 with carry in", 5, {3}, [](const space &s) {
                     return function_from(s, [](const std::vector<int> &in) {
                         return number(in, 0, 2) + number(in, 2, 2) + in[4];
                     });
                 }});
    t.push_back({"multiplier 2x2", 4, {4}, [](const space &s) {
                     return function_from(s, [](const std::vector<int> &in) {
                         return number(in, 0, 2) * number(in, 2, 2);
                     });
                 }});

    auto comparator = [](int n) {
        return [n](const space &s) {
            return function_from(s, [n](const std::vector<int> &in) {
                int a = number(in, 0, n), b = number(in, n, n);
                return a < b ? 1 : a == b ? 2 : 4;
            });
        };
    };
    t.push_back({"comparator 2", 4, {3}, comparator(2)});
    t.push_back({"comparator 3", 6, {3}, comparator(3)});
    t.push_back({"comparator 2, a == 3 don't care", 4, {3}, [](const space &s) {
                     return function_from(
                         s,
                         [](const std::vector<int> &in) {
                             int a = number(in, 0, 2), b = number(in, 2, 2);
                             return a < b ? 1 : a == b ? 2 : 4;
                         },
                         [](const std::vector<int> &in) { return number(in, 0, 2) == 3 ? 7 : 0; });
                 }});

    /* Multiple-valued inputs: a three-valued and a four-valued variable. */
    t.push_back({"mv selector", 2, {3, 2}, [](const space &s) {
                     return function_from(s, [](const std::vector<int> &in) {
                         int x0 = in[0], x1 = in[1], m = in[2];
                         int o0 = (m == 0 && x0) || m == 2;
                         int o1 = m != 1 && (x0 ^ x1);
                         return o0 | o1 << 1;
                     });
                 }});
    t.push_back({"mv 4-valued with dc", 2, {4, 2}, [](const space &s) {
                     return function_from(
                         s,
                         [](const std::vector<int> &in) {
                             int m = in[2];
                             return (m < 2 ? in[0] : in[1]) | (m % 2 == 0 ? 2 : 0);
                         },
                         [](const std::vector<int> &in) { return in[2] == 3 && in[0] ? 1 : 0; });
                 }});
    t.push_back({"mv random", 1, {3, 3, 2}, [](const space &s) { return random_of(s, 91, 45, 10); }});
    return t;
}

/* The input cover given to velmin: the ON minterms merged a little, so
   that it has cubes of several sizes, some multiple-output. */
tcover onset_cover(const function &f, unsigned seed)
{
    std::mt19937 rng(seed);
    return random_cover(f, 1, 2, rng, 60);
}

} // namespace

/* Every function of the table, with the default options and with the
   sparse post-pass skipped; for small functions the cube count is compared
   with the brute-force minimum. */
TEST_F(LoopTest, TableOfFunctions)
{
    int compared = 0, reached = 0;
    for (const test_function &tf : function_table()) {
        space s = space_setup(tf.nbin, tf.mv);
        function f = tf.make(s);
        tcover Fc = onset_cover(f, 5), Dc = minterms_where(f, 2), Rc = minterms_where(f, 0);

        tcover G = run_velmin(Fc, Dc, Rc);
        expect_minimized(f, G, true, tf.name.c_str());
        EXPECT_LE(G.size(), Fc.size()) << tf.name;

        run_defaults(vel_run);
        vel_run->skip_make_sparse = 1;
        tcover H = run_velmin(Fc, Dc, Rc);
        expect_minimized(f, H, false, (tf.name + ", no sparse").c_str());

        /* From minterms alone, too. */
        run_defaults(vel_run);
        tcover Gm = run_velmin(minterms_where(f, 1), Dc, Rc);
        expect_minimized(f, Gm, true, (tf.name + ", from minterms").c_str());

        int inputs = 0;
        for (size_t v = 0; v + 1 < s.sizes.size(); v++) inputs += s.sizes[v] == 2 ? 1 : 2;
        if (inputs <= 5) {
            int least = minimum_cubes(f);
            EXPECT_GE((int)G.size(), least) << tf.name;
            EXPECT_GE((int)Gm.size(), least) << tf.name;
            compared++;
            reached += (int)G.size() == least;
            printf("  %-34s minimum %2d  velmin %2d  from minterms %2d\n", tf.name.c_str(), least,
                   (int)G.size(), (int)Gm.size());
        } else {
            printf("  %-34s velmin %2d  from minterms %2d\n", tf.name.c_str(), (int)G.size(),
                   (int)Gm.size());
        }
        space_teardown();
    }
    printf("  minimum reached on %d of %d\n", reached, compared);
    EXPECT_GE(reached * 10, compared * 8);
}

/* The trace of every function of the table follows the rules of the loop. */
TEST_F(LoopTest, TraceFollowsTheLoop)
{
    for (const test_function &tf : function_table()) {
        if (tf.mv.size() > 1) continue; /* the parser reads the binary form */
        space s = space_setup(tf.nbin, tf.mv);
        function f = tf.make(s);
        tcover Fc = onset_cover(f, 9), Dc = minterms_where(f, 2), Rc = minterms_where(f, 0);
        vel_run->trace = 1;
        std::string console;
        run_velmin(Fc, Dc, Rc, &console);
        std::vector<trace_line> lines = parse_trace(console);
        SCOPED_TRACE(tf.name);
        check_trace_flow(lines, (int)Fc.size());
        /* Unwrapping only with several outputs not all asserted by every
           cube. */
        bool partial = false;
        for (const tcube &c : Fc) partial = partial || c.back() != (1u << tf.mv.back()) - 1;
        EXPECT_EQ(!lines.empty() && lines[0].name == "SETUP      ", tf.mv.back() > 1 && partial);
        space_teardown();
    }
}

/* The unwrap splits the cubes into one per output and drops the contained
   ones; a single output or a cover of cubes that all assert every output
   is left alone. */
TEST_F(LoopTest, Unwrap)
{
    space s = space_setup(3, {3});
    function f = function_from(s, [](const std::vector<int> &in) {
        return (in[0] ? 3 : 0) | (in[1] && in[2] ? 6 : 0);
    });
    tcover Fc = {parse(s, "1-- 110"), parse(s, "1-- 100"), parse(s, "-11 011"),
                 parse(s, "111 001")};
    /* Split: 1--:100, 1--:010, 1--:100, -11:010, -11:001, 111:001; after
       containment 1--:100, 1--:010, -11:010, -11:001 remain. */
    vel_run->trace = 1;
    std::string console;
    tcover G = run_velmin(Fc, {}, minterms_where(f, 0), &console);
    std::vector<trace_line> lines = parse_trace(console);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].name, "SETUP      ");
    EXPECT_EQ(lines[0].cubes, 4);
    expect_minimized(f, G, true, "unwrap");

    /* unwrap_onset clear: no split. */
    run_defaults(vel_run);
    vel_run->trace = 1;
    vel_run->unwrap_onset = 0;
    run_velmin(Fc, {}, minterms_where(f, 0), &console);
    lines = parse_trace(console);
    EXPECT_NE(lines[0].name, "SETUP      ");

    /* Every cube asserts every output: no split. */
    run_defaults(vel_run);
    vel_run->trace = 1;
    function g = function_from(s, [](const std::vector<int> &in) { return in[0] ? 7 : 0; });
    run_velmin({parse(s, "10- 111"), parse(s, "11- 111")}, {}, minterms_where(g, 0), &console);
    lines = parse_trace(console);
    EXPECT_NE(lines[0].name, "SETUP      ");
    space_teardown();

    /* A single output: no split whatever the flag says. */
    space s1 = space_setup(3, {1});
    function h = function_from(s1, [](const std::vector<int> &in) { return in[0] | in[1]; });
    vel_run->trace = 1;
    run_velmin({parse(s1, "1-- 1"), parse(s1, "-1- 1")}, {}, minterms_where(h, 0), &console);
    lines = parse_trace(console);
    EXPECT_NE(lines[0].name, "SETUP      ");
    space_teardown();

    /* No output variable at all: the last variable is binary and is never
       split. */
    space s2 = space_setup(3, {});
    tcover on = {parse(s2, "1--"), parse(s2, "01-")};
    tcover off = {parse(s2, "00-")};
    vel_run->trace = 1;
    tcover r = run_velmin(on, {}, off, &console);
    lines = parse_trace(console);
    EXPECT_NE(lines[0].name, "SETUP      ");
    ASSERT_EQ(r.size(), 2u);
    space_teardown();
}

/* An empty ON-set: one pass, one last gasp, an empty result. */
TEST_F(LoopTest, EmptyOnSet)
{
    space s = space_setup(3, {2});
    function f = function_from(s, [](const std::vector<int> &) { return 0; });
    vel_run->trace = 1;
    std::string console;
    tcover G = run_velmin({}, {}, minterms_where(f, 0), &console);
    EXPECT_TRUE(G.empty());
    std::vector<trace_line> lines = parse_trace(console);
    std::vector<std::string> names;
    for (const trace_line &t : lines) names.push_back(t.name);
    std::vector<std::string> want = {"EXPAND     ", "IRRED      ", "ESSEN      ", "REDUCE     ",
                                     "EXPAND     ", "IRRED      ", "REDUCE_GASP", "EXPAND_GASP",
                                     "IRRED_GASP ", "ADJUST     ", "MV_REDUCE  "};
    EXPECT_EQ(names, want);
    space_teardown();
}

/* The other options: simplify first, one expand only, essentials kept in
   the loop, super gasp. */
TEST_F(LoopTest, Options)
{
    const char *names[] = {"recompute_onset", "single_expand", "remove_essential off",
                           "use_super_gasp"};
    for (int option = 0; option < 4; option++) {
        for (const test_function &tf : function_table()) {
            if (tf.nbin > 5) continue;
            space s = space_setup(tf.nbin, tf.mv);
            function f = tf.make(s);
            tcover Fc = onset_cover(f, 3), Dc = minterms_where(f, 2), Rc = minterms_where(f, 0);
            if (option == 0) vel_run->recompute_onset = 1;
            if (option == 1) vel_run->single_expand = 1;
            if (option == 2) vel_run->remove_essential = 0;
            if (option == 3) vel_run->use_super_gasp = 1;
            vel_run->trace = 1;
            std::string console;
            tcover G = run_velmin(Fc, Dc, Rc, &console);
            std::string what = tf.name + ", " + names[option];
            expect_minimized(f, G, true, what.c_str());
            std::vector<trace_line> lines = parse_trace(console);
            ASSERT_FALSE(lines.empty());
            if (option == 0) { EXPECT_EQ(lines[0].name, "SIMPLIFY   ") << what; }
            bool essen = false, gasp = false, reduce = false;
            for (const trace_line &t : lines) {
                essen = essen || t.name == "ESSEN      ";
                gasp = gasp || t.name == "REDUCE_GASP";
                reduce = reduce || t.name == "REDUCE     ";
            }
            EXPECT_EQ(essen, option != 1 && option != 2) << what;
            EXPECT_EQ(gasp, option != 1) << what;
            EXPECT_EQ(reduce, option != 1) << what;
            space_teardown();
        }
    }
}

/* An ON-set that meets the OFF-set stops the run through fatal with the
   expand's message, and everything is released wholesale. */
TEST_F(LoopTest, OverlappingOffSetIsFatal)
{
    space s = space_setup(3, {1});
    set_family *F = to_family({parse(s, "1-- 1")});
    set_family *D = sf_new(0, cube.num_parts);
    set_family *R = to_family({parse(s, "11- 1")});
    testing::internal::CaptureStdout();
    bool stopped = stops_with_fatal([&] { velmin(F, D, R); });
    sm_forget();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(stopped);
    EXPECT_EQ(out, "velmin: ON-set and OFF-set are not orthogonal\n");
    EXPECT_EQ(vel_alloc_count(), 0);
    allocs_before = 0;
}

/* velmin never returns more cubes than it was given, whatever the
   unwrapping did: random multiple-output covers whose cubes assert many
   outputs at once. */
TEST_F(LoopTest, NeverMoreCubesThanTheInput)
{
    std::mt19937 rng(41);
    for (int trial = 0; trial < 40; trial++) {
        space s = space_setup(4, {4});
        function f = random_function(s, rng, 45, 10);
        tcover Fc = random_cover(f, 1, 6, rng, 5);
        vel_run->trace = 1;
        std::string console;
        tcover G = run_velmin(Fc, minterms_where(f, 2), minterms_where(f, 0), &console);
        EXPECT_LE(G.size(), Fc.size());
        expect_minimized(f, G, true, "multiple-output");
        check_trace_flow(parse_trace(console), (int)Fc.size());
        space_teardown();
    }
}

/* A multiple-output cover whose unwrapped minimization ends above the
   input (4 cubes from 3): the attempt runs again from the input without
   unwrapping, and unwrap_onset stays clear. */
TEST_F(LoopTest, RetryWithoutUnwrap)
{
    space s = space_setup(2, {3});
    /* Minterm m = x0 + 2 x1 + 4 output: 0 OFF, 1 ON, 2 don't care. */
    const char *values = "001121102101";
    function f{s, std::vector<int>(s.minterms)};
    for (int m = 0; m < s.minterms; m++) f.val[m] = values[m] - '0';
    tcover Fc = {parse(s, "01 110"), parse(s, "11 101"), parse(s, "-0 011")};
    vel_run->trace = 1;
    std::string console;
    tcover G = run_velmin(Fc, minterms_where(f, 2), minterms_where(f, 0), &console);
    std::vector<trace_line> lines = parse_trace(console);
    EXPECT_EQ(check_trace_flow(lines, (int)Fc.size()), 2);
    EXPECT_EQ(lines[0].name, "SETUP      ");
    int setups = 0;
    for (const trace_line &t : lines) setups += t.name == "SETUP      ";
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(vel_run->unwrap_onset, 0);
    EXPECT_EQ(G.size(), 3u);
    expect_minimized(f, G, true, "retry");
    space_teardown();
}
