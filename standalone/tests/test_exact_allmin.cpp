/*
 * Mode "all-min": every minimum cover of a function, against a brute-force
 * list of them.
 *
 * The reference knows nothing of the core: every prime comes from
 * enumerating every cube of the space, and every cover of the fewest
 * primes from a search of its own over the ON minterms.  The list of the
 * core must be exactly that set, in its stated order: fewest literals
 * first (counted here on the test cubes), then by the primes' positions
 * in the core's list of all primes (taken from primes_consensus, whose
 * list test_exact_primes checks against the same enumeration).
 *
 * Without an OFF-set the covers are written as selections of primes, and
 * the comparison is exact.  With one, every cover goes through the sparse
 * post-pass, which may lower outputs and multiple-valued inputs and then
 * raise binary inputs, so a written cube is no longer a prime; there the
 * reference covers are put through the same post-pass, built as the core
 * builds its covers (the relatively essential primes, then the others, in
 * the order of all primes), and the list must be that set of covers, those
 * the post-pass made equal written once.  Through the entry (PLA files of
 * every type), single-output binary functions are compared exactly: the
 * post-pass leaves an irredundant cover of primes of one output as it is.
 */
#include <map>
#include <set>
#include <sstream>

#include "test_exact_support.h"
#include "test_regress_run.h"

#include "../../src/exact/exact.h"

using namespace exact_test;

namespace {

/* ---- the reference ------------------------------------------------------ */

/* Every cover of f by k primes (k the size of a minimum cover), as sorted
   lists of prime numbers; at most limit of them (the search stops after
   one more). */
struct cover_search_ref {
    std::vector<std::vector<int>> rows; /* per ON minterm: the primes covering it */
    int k;
    size_t limit;
    std::set<std::vector<int>> found;
};

void ref_search(cover_search_ref &S, std::vector<int> &chosen, std::vector<char> &banned,
                std::vector<int> &hits)
{
    if (S.found.size() > S.limit) return;
    int best = -1, best_open = 0;
    for (size_t r = 0; r < S.rows.size(); r++) {
        bool covered = false;
        int open = 0;
        for (int p : S.rows[r]) {
            covered |= hits[p] > 0;
            open += !banned[p];
        }
        if (covered) continue;
        if (open == 0) return;
        if (best < 0 || open < best_open) {
            best = (int)r;
            best_open = open;
        }
    }
    if (best < 0) {
        std::vector<int> c = chosen;
        std::sort(c.begin(), c.end());
        if ((int)c.size() == S.k) S.found.insert(c);
        return;
    }
    if ((int)chosen.size() == S.k) return;
    /* Branch on the primes of the row: take one, ban the ones before it. */
    std::vector<int> now_banned;
    for (int p : S.rows[best]) {
        if (banned[p]) continue;
        chosen.push_back(p);
        hits[p]++;
        ref_search(S, chosen, banned, hits);
        hits[p]--;
        chosen.pop_back();
        banned[p] = 1;
        now_banned.push_back(p);
    }
    for (int p : now_banned) banned[p] = 0;
}

/* The minimum covers of f by its primes (brute_primes order), or an empty
   list with *too_many set when there are more than limit. */
std::vector<tcover> ref_minimum_covers(const function &f, const tcover &primes, size_t limit,
                                       bool *too_many)
{
    cover_search_ref S;
    for (int m = 0; m < f.s.minterms; m++) {
        if (f.val[m] != 1) continue;
        std::vector<int> row;
        for (size_t p = 0; p < primes.size(); p++)
            if (has_minterm(f.s, primes[p], m)) row.push_back((int)p);
        S.rows.push_back(row);
    }
    S.k = min_cover_size(f, primes);
    S.limit = limit;
    std::vector<int> chosen;
    std::vector<char> banned(primes.size(), 0);
    std::vector<int> hits(primes.size(), 0);
    ref_search(S, chosen, banned, hits);
    *too_many = S.found.size() > limit;
    std::vector<tcover> covers;
    if (*too_many) return covers;
    for (const std::vector<int> &c : S.found) {
        tcover t;
        for (int p : c) t.push_back(primes[p]);
        covers.push_back(sorted(t));
    }
    return covers;
}

/* Literals as pla_cost() counts them: a binary input that is not free, a
   multiple-valued input restricted to some values, each output. */
int cost_literals(const space &s, const tcover &S)
{
    int n = 0;
    size_t out = s.sizes.size() - 1;
    for (const tcube &c : S)
        for (size_t v = 0; v < s.sizes.size(); v++) {
            int present = __builtin_popcount(c[v]);
            if ((int)v < s.nbin)
                n += 2 - present;
            else if (v < out)
                n += present < s.sizes[v];
            else
                n += present;
        }
    return n;
}

/* ---- running the core --------------------------------------------------- */

struct problem {
    set_family *F, *D, *R;
};

problem make_problem(const function &f)
{
    return {to_family(minterms_where(f, 1)), to_family(minterms_where(f, 2)),
            to_family(minterms_where(f, 0))};
}

void free_problem(problem &p)
{
    sf_free(p.F);
    sf_free(p.D);
    sf_free(p.R);
}

struct listing {
    std::vector<tcover> covers; /* as written, in order */
    allmin_status status;
    exact_proof proof;
};

/* The listing of p; with a work budget (0: none), under a work limit of
   that many units from now, the ON-set standing for the heuristic loop's
   cover the entry would make first. */
listing run_all_min(problem &p, bool with_R, int max_solutions, long long work_budget = 0)
{
    listing L;
    L.status = {};
    L.status.max_solutions = max_solutions;
    L.proof = {};
    if (work_budget > 0) {
        L.proof.heuristic = sf_save(p.F);
        vel_limit_arm(0, vel_work_done() + work_budget);
    }
    set_family *first = minimize_all_min(p.F, p.D, with_R ? p.R : nullptr, &L.proof, &L.status);
    vel_limit_disarm();
    if (L.proof.heuristic)
        sf_free(L.proof.heuristic);
    L.proof.heuristic = nullptr;
    int n = 0;
    while (first) {
        set_family *next = first->next_family;
        L.covers.push_back(from_family(first));
        sf_free(first);
        first = next;
        n++;
    }
    EXPECT_EQ(n, L.status.count);
    return L;
}

/* The positions of the primes in the core's list of all primes. */
std::map<tcube, int> prime_positions(set_family *P)
{
    std::map<tcube, int> at;
    for (int i = 0; i < P->count; i++) at[from_set(GETSET(P, i))] = i;
    return at;
}

std::vector<int> positions_of(const std::map<tcube, int> &at, const tcover &S)
{
    std::vector<int> pos;
    for (const tcube &c : S) {
        auto it = at.find(c);
        pos.push_back(it == at.end() ? -1 : it->second);
    }
    std::sort(pos.begin(), pos.end());
    return pos;
}

/* The reference covers as the core writes them with an OFF-set: the
   relatively essential primes, then the others, each group in the order
   of all primes, through make_sparse; with their order key (literals,
   then the primes' positions), covers made the same kept once, with the
   smaller key. */
struct keyed_cover {
    int literals;
    std::vector<int> primes;
    tcover cover;
};

std::vector<keyed_cover> post_passed(const function &f, const std::vector<tcover> &ref,
                                     const tcover &primes, set_family *P, problem &p)
{
    std::map<tcube, int> at = prime_positions(P);
    std::set<tcube> essential;
    for (const tcube &c : primes)
        for (int m = 0; m < f.s.minterms; m++) {
            if (f.val[m] != 1 || !has_minterm(f.s, c, m)) continue;
            int others = 0;
            for (const tcube &d : primes) others += d != c && has_minterm(f.s, d, m);
            if (others == 0) essential.insert(c);
        }
    std::map<tcover, keyed_cover> by_cover;
    for (const tcover &S : ref) {
        std::vector<int> pos = positions_of(at, S);
        set_family *G = sf_new(100, cube.num_parts);
        bool all_essential = true;
        for (int pass = 0; pass < 2; pass++)
            for (int i : pos) {
                bool e = essential.count(from_set(GETSET(P, i))) > 0;
                all_essential &= e;
                if ((pass == 0) == e) sf_addset(G, GETSET(P, i));
            }
        /* The essential primes alone are written as they are. */
        if (!all_essential) G = make_sparse(G, p.D, p.R);
        keyed_cover k{0, pos, sorted(from_family(G))};
        sf_free(G);
        k.literals = cost_literals(f.s, k.cover);
        auto it = by_cover.find(k.cover);
        if (it == by_cover.end() || k.primes < it->second.primes) by_cover[k.cover] = k;
    }
    std::vector<keyed_cover> out;
    for (auto &kv : by_cover) out.push_back(kv.second);
    std::sort(out.begin(), out.end(), [](const keyed_cover &a, const keyed_cover &b) {
        return a.literals != b.literals ? a.literals < b.literals : a.primes < b.primes;
    });
    return out;
}

/* ---- the cases ----------------------------------------------------------- */

struct shape {
    int nbin;
    std::vector<int> mv; /* multiple-valued inputs, then the number of outputs */
    int pct_on;
};

/* 3 to 6 binary inputs, 1 to 3 outputs, and a few with multiple-valued
   inputs; dense enough for real choices, sparse enough that the lists stay
   short enough for the reference. */
const shape SHAPES[] = {
    {3, {1}, 50},    {4, {1}, 50},    {5, {1}, 45}, {6, {1}, 30}, {3, {2}, 50},
    {4, {2}, 45},    {5, {2}, 30},    {4, {3}, 40}, {5, {3}, 25}, {2, {3, 1}, 50},
    {1, {3, 2, 2}, 45}, {3, {4, 1}, 35},
};

void check_function(const function &f, int round_dc)
{
    tcover primes = brute_primes(f);
    bool too_many = false;
    std::vector<tcover> ref = ref_minimum_covers(f, primes, 3000, &too_many);
    ASSERT_FALSE(too_many) << "the reference list would be too long";
    ASSERT_FALSE(ref.empty());
    int k = (int)ref[0].size();
    problem p = make_problem(f);
    set_family *P = primes_consensus(cube2list(p.F, p.D));
    ASSERT_EQ(sorted(from_family(P)), primes);
    std::map<tcube, int> at = prime_positions(P);

    /* Without the OFF-set: the covers are the selections of primes. */
    listing plain = run_all_min(p, false, 100000);
    EXPECT_EQ(plain.status.more, 0);
    EXPECT_EQ(plain.status.cut, 0);
    EXPECT_EQ(plain.proof.proven, 1);
    EXPECT_EQ(plain.proof.lower_bound, k);
    std::vector<tcover> got;
    for (const tcover &S : plain.covers) got.push_back(sorted(S));
    std::vector<tcover> got_sorted = got;
    std::sort(got_sorted.begin(), got_sorted.end());
    EXPECT_EQ(got_sorted, ref) << "dc " << round_dc;
    for (size_t i = 1; i < got.size(); i++) {
        int a = cost_literals(f.s, got[i - 1]), b = cost_literals(f.s, got[i]);
        EXPECT_TRUE(a < b || (a == b && positions_of(at, got[i - 1]) < positions_of(at, got[i])))
            << "solutions " << i - 1 << " and " << i << " out of order";
    }

    /* With the OFF-set: the same covers after the same post-pass. */
    std::vector<keyed_cover> want = post_passed(f, ref, primes, P, p);
    listing sparse = run_all_min(p, true, 100000);
    ASSERT_EQ(sparse.covers.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(sorted(sparse.covers[i]), want[i].cover) << "solution " << i;
        EXPECT_TRUE(equivalent(f, sparse.covers[i]));
        EXPECT_EQ((int)sparse.covers[i].size(), k);
    }
    EXPECT_EQ(sparse.status.more, 0);
    EXPECT_EQ(sparse.status.cut, 0);
    sf_free(P);
    free_problem(p);
}

} // namespace

TEST(ExactAllMin, ListIsEveryMinimumCoverInOrder)
{
    long before = vel_alloc_count();
    std::mt19937 rng(4242);
    for (const shape &sh : SHAPES)
        for (int round = 0; round < 4; round++) {
            SCOPED_TRACE(testing::Message() << "nbin " << sh.nbin << " mv/outputs "
                                            << testing::PrintToString(sh.mv) << " round " << round);
            space s = space_setup(sh.nbin, sh.mv);
            function f = random_function(s, rng, sh.pct_on, round % 2 ? 15 : 0);
            check_function(f, round % 2);
            space_teardown();
        }
    EXPECT_EQ(vel_alloc_count(), before);
}

/* The ones of three inputs other than 000 and 111: six primes in a cycle
   and two minimum covers; with one more input free, the same.  Symmetric
   functions of four inputs true for one or two ones have many ties. */
TEST(ExactAllMin, CyclicAndSymmetricFunctions)
{
    long before = vel_alloc_count();
    for (int n : {3, 4}) {
        for (std::set<int> levels : {std::set<int>{1, 2}, std::set<int>{1}, std::set<int>{2}}) {
            if (n == 3 && levels.size() == 1) continue;
            SCOPED_TRACE(testing::Message() << n << " inputs");
            space s = space_setup(n, {1});
            function f = function_from(s, [&](const std::vector<int> &x) {
                int ones = 0;
                for (int v : x) ones += v;
                return levels.count(ones) ? 1 : 0;
            });
            check_function(f, 0);
            space_teardown();
        }
    }
    EXPECT_EQ(vel_alloc_count(), before);
}

/* Two 8-valued inputs, ON only at (0, 0), 64 primes through it, any one a
   minimum cover (see ExactMinimize.SolutionLimitAndRepeats).  The limit
   cuts the list and says so; without the OFF-set every listed cover is one
   of the 64, all distinct, in order; with it the post-pass makes every one
   the point (0, 0) itself, written once. */
TEST(ExactAllMin, LimitCutsTheListAndSaysSo)
{
    long before = vel_alloc_count();
    space s = space_setup(0, {8, 8, 1});
    function f = one_point_many_primes(s);
    problem p = make_problem(f);
    tcover primes = brute_primes(f);
    bool too_many = false;
    std::vector<tcover> ref = ref_minimum_covers(f, primes, 1000, &too_many);
    ASSERT_EQ(ref.size(), 64u);
    for (int limit : {1, 10, 63, 64, 65}) {
        SCOPED_TRACE(testing::Message() << "limit " << limit);
        listing L = run_all_min(p, false, limit);
        EXPECT_EQ((int)L.covers.size(), std::min(limit, 64));
        EXPECT_EQ(L.status.more, limit < 64 ? 1 : 0);
        EXPECT_EQ(L.status.cut, 0);
        std::set<tcover> distinct;
        for (const tcover &S : L.covers) {
            EXPECT_TRUE(std::binary_search(ref.begin(), ref.end(), sorted(S)));
            distinct.insert(sorted(S));
        }
        EXPECT_EQ(distinct.size(), L.covers.size());
        for (size_t i = 1; i < L.covers.size(); i++)
            EXPECT_LE(cost_literals(s, L.covers[i - 1]), cost_literals(s, L.covers[i]));
    }
    listing sparse = run_all_min(p, true, 1000);
    EXPECT_EQ(sparse.covers, (std::vector<tcover>{{{1, 1, 1}}}));
    EXPECT_EQ(sparse.status.more, 0);
    free_problem(p);
    space_teardown();
    EXPECT_EQ(vel_alloc_count(), before);
}

/* The run's limit, reached at work budgets doubling from 1 unit: the
   list holds at least one cover, each a valid cover of the function (of
   the minimum size when that is proven); a limit that cuts the primes or
   their table leaves the heuristic cover alone, flagged cut; one that cuts
   the listing leaves minimum covers, flagged cut unless they are the
   whole list; and the budgets meet both kinds of cut on the larger
   functions, whose tables the searches must branch on.  Nothing is left
   allocated. */
TEST(ExactAllMin, DeadlineCutsTheListToValidCovers)
{
    long before = vel_alloc_count();
    std::mt19937 rng(7);
    for (int nbin : {4, 6, 7}) {
        SCOPED_TRACE(testing::Message() << nbin << " inputs");
        space s = space_setup(nbin, {1});
        function f = random_function(s, rng, 45, 10);
        problem p = make_problem(f);
        listing all = run_all_min(p, true, 100000);
        bool fell_back = false, listing_cut = false;
        for (bool with_R : {false, true}) {
            for (long long budget = 1; budget < (1LL << 26); budget *= 2) {
                SCOPED_TRACE(testing::Message() << "work budget " << budget);
                listing L = run_all_min(p, with_R, 100000, budget);
                ASSERT_GE(L.covers.size(), 1u);
                for (const tcover &S : L.covers) {
                    EXPECT_TRUE(equivalent(f, S));
                    if (L.proof.proven && !L.proof.fell_back) {
                        EXPECT_EQ(S.size(), all.covers[0].size());
                    }
                }
                if (L.proof.fell_back) {
                    fell_back = true;
                    EXPECT_EQ(L.covers.size(), 1u);
                    EXPECT_EQ(L.status.cut, 1);
                } else if (!L.proof.proven) {
                    EXPECT_EQ(L.covers.size(), 1u);
                    EXPECT_EQ(L.status.cut, 1);
                } else if (L.status.cut) {
                    listing_cut = true;
                }
                if (!L.status.cut && with_R) {
                    EXPECT_EQ(L.covers, all.covers);
                }
                if (!L.status.cut)
                    break;
            }
        }
        if (nbin > 4) {
            EXPECT_TRUE(fell_back);
            EXPECT_TRUE(listing_cut);
        }
        free_problem(p);
        space_teardown();
    }
    EXPECT_EQ(vel_alloc_count(), before);
}

/* ---- through the entry ------------------------------------------------------ */

namespace {

/* The PLA text of a single-output function of binary inputs in the given
   type: a line per minterm of each set the type names. */
std::string pla_text(const function &f, const std::string &type)
{
    std::ostringstream o;
    o << ".i " << f.s.nbin << "\n.o 1\n.type " << type << "\n";
    for (int m = 0; m < f.s.minterms; m++) {
        int v = f.val[m];
        char set = v == 1 ? 'f' : v == 2 ? 'd' : 'r';
        if (type.find(set) == std::string::npos) continue;
        for (int i = 0; i < f.s.nbin; i++) o << (m >> i & 1);
        o << ' ' << (v == 1 ? '1' : v == 2 ? '-' : '0') << "\n";
    }
    o << ".e\n";
    return o.str();
}

/* The cubes of every solution of a veltemp.out of a single-output binary
   function, as test cubes (the output value is the last variable). */
std::vector<tcover> written_covers(const std::string &out, int nbin)
{
    std::vector<tcover> covers(1);
    std::istringstream in(out);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (line.rfind(".solution", 0) == 0) {
            if (!first) covers.emplace_back();
            first = false;
            continue;
        }
        if (line.empty() || line[0] == '.' || line[0] == '#') continue;
        std::string bits;
        for (char ch : line)
            if (ch != ' ') bits += ch;
        tcube c(nbin + 1, 1);
        for (int i = 0; i < nbin; i++) c[i] = bits[i] == '0' ? 1u : bits[i] == '1' ? 2u : 3u;
        covers.back().push_back(c);
    }
    return covers;
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

/* The cube lines of every solution of a veltemp.out, one set per
   solution. */
std::vector<std::set<std::string>> solution_lines(const std::string &out)
{
    std::vector<std::set<std::string>> solutions(1);
    bool first = true;
    for (const std::string &line : lines_of(out)) {
        if (line.rfind(".solution", 0) == 0) {
            if (!first) solutions.emplace_back();
            first = false;
        } else if (!line.empty() && line[0] != '.' && line[0] != '#') {
            solutions.back().insert(line);
        }
    }
    return solutions;
}

EntryRun run_with(const std::string &mode, const std::string &path,
                  std::vector<std::pair<const char *, const char *>> env)
{
    for (auto &kv : env) setenv(kv.first, kv.second, 1);
    EntryRun run = run_entry_in_temp_dir(mode, path);
    for (auto &kv : env) unsetenv(kv.first);
    return run;
}

} // namespace

/* Single-output binary functions written in each type of PLA file: the
   entry writes every minimum cover, exactly the reference's, with the
   line saying the list is complete, a proof line per solution, and the
   same file on a second run. */
TEST(ExactAllMin, EntryWritesEveryMinimumCoverForEveryType)
{
    std::mt19937 rng(31);
    for (int nbin : {3, 4, 5, 6})
        for (const char *type : {"f", "fd", "fr", "fdr"}) {
            SCOPED_TRACE(testing::Message() << nbin << " inputs, type " << type);
            space s = space_setup(nbin, {1});
            function f = random_function(s, rng, nbin == 6 ? 35 : 45,
                                         std::string(type) == "f" ? 0 : 15);
            tcover primes = brute_primes(f);
            bool too_many = false;
            std::vector<tcover> ref = ref_minimum_covers(f, primes, 3000, &too_many);
            ASSERT_FALSE(too_many);
            space_teardown();

            std::string path = write_temp_file(pla_text(f, type));
            EntryRun run = run_with("all-min", path, {{"VEL_REPORT_PROOF", "1"}});
            EntryRun again = run_with("all-min", path, {{"VEL_REPORT_PROOF", "1"}});
            remove(path.c_str());
            ASSERT_TRUE(run.wrote) << run.console;
            EXPECT_EQ(run.console, "");
            EXPECT_EQ(run.output, again.output);
            std::vector<std::string> lines = lines_of(run.output);
            ASSERT_GE(lines.size(), 3u);
            std::ostringstream head;
            head << "# solutions: all " << ref.size() << " minimum cover"
                 << (ref.size() == 1 ? "" : "s");
            EXPECT_EQ(lines[2], head.str());

            std::vector<tcover> got = written_covers(run.output, nbin);
            std::vector<tcover> got_sorted;
            for (const tcover &S : got) got_sorted.push_back(sorted(S));
            std::sort(got_sorted.begin(), got_sorted.end());
            EXPECT_EQ(got_sorted, ref);
            for (size_t i = 1; i < got.size(); i++)
                EXPECT_LE(cost_literals(s, got[i - 1]), cost_literals(s, got[i]));
            std::ostringstream proof;
            proof << "# proof: minimum, " << ref[0].size() << " cubes\n";
            size_t proofs = 0;
            for (size_t at = run.output.find(proof.str()); at != std::string::npos;
                 at = run.output.find(proof.str(), at + 1))
                proofs++;
            EXPECT_EQ(proofs, ref.size());
        }
    EXPECT_EQ(vel_alloc_count(), 0);
}

/* The two functions of four inputs a b c d (a the most significant) that
   showed "multi-min" is no list of every minimum cover: the first has one
   minimum cover of 4 cubes, the second three of 5 cubes and 20 literals
   (15 of the inputs, 5 of the output),
   among them a' b d + a c' d' + b' c' d' + a b' c' + b' c d. */
TEST(ExactAllMin, TheTwoFunctionsOfTheIssue)
{
    auto pla = [](std::set<int> on, std::set<int> dc) {
        std::ostringstream o;
        o << ".i 4\n.o 1\n.ilb a b c d\n.ob f\n";
        for (int m = 0; m < 16; m++) {
            if (!on.count(m) && !dc.count(m)) continue;
            for (int i = 3; i >= 0; i--) o << (m >> i & 1);
            o << (on.count(m) ? " 1\n" : " -\n");
        }
        o << ".e\n";
        return o.str();
    };
    struct issue_case {
        std::string text;
        size_t covers;
        int cubes, literals;
    } cases[] = {
        {pla({0, 2, 3, 5, 11, 12, 14, 15}, {1, 9}), 1, 4, 15},
        {pla({0, 3, 5, 7, 8, 9, 11, 12}, {}), 3, 5, 20},
    };
    for (const issue_case &c : cases) {
        std::string path = write_temp_file(c.text);
        EntryRun run = run_with("all-min", path, {});
        remove(path.c_str());
        ASSERT_TRUE(run.wrote) << run.console;
        std::vector<tcover> got = written_covers(run.output, 4);
        ASSERT_EQ(got.size(), c.covers);
        std::ostringstream head;
        head << "# solutions: all " << c.covers << " minimum cover" << (c.covers == 1 ? "" : "s")
             << "\n";
        EXPECT_NE(run.output.find(head.str()), std::string::npos) << run.output;
        for (const tcover &S : got) EXPECT_EQ((int)S.size(), c.cubes);
        space s{4, {2, 2, 2, 2, 1}, 16};
        for (const tcover &S : got) EXPECT_EQ(cost_literals(s, S), c.literals);
        if (c.covers == 3) {
            /* a' b d + a c' d' + b' c' d' + a b' c' + b' c d, inputs in the
               order a b c d */
            std::set<std::string> named = {"0 1 - 1 1 ", "1 - 0 0 1 ", "- 0 0 0 1 ",
                                           "1 0 0 - 1 ", "- 0 1 1 1 "};
            std::vector<std::set<std::string>> lines = solution_lines(run.output);
            EXPECT_NE(std::find(lines.begin(), lines.end(), named), lines.end()) << run.output;
        }
    }
    EXPECT_EQ(vel_alloc_count(), 0);
}

/* The symmetric function of four inputs true for one or two ones has
   more minimum covers than a small cap: the cap cuts the list and the
   line says more exist, one solution is written without a separator.
   Mode "qm" writes no such line, whatever the cap.  A cap that is no
   positive whole number ends the run with a message and no output. */
TEST(ExactAllMin, EntryCapAndItsValues)
{
    std::ostringstream o;
    o << ".i 4\n.o 1\n";
    for (int m = 0; m < 16; m++) {
        int ones = __builtin_popcount(m);
        for (int i = 0; i < 4; i++) o << (m >> i & 1);
        o << (ones == 1 || ones == 2 ? " 1\n" : " 0\n");
    }
    o << ".e\n";
    std::string path = write_temp_file(o.str());
    EntryRun all = run_with("all-min", path, {});
    ASSERT_TRUE(all.wrote);
    std::vector<std::set<std::string>> every = solution_lines(all.output);
    ASSERT_GT(every.size(), 5u);
    EXPECT_NE(all.output.find("# solutions: all " + std::to_string(every.size()) +
                              " minimum covers\n.solution 0\n"),
              std::string::npos);

    for (const char *cap : {"1", "5", " 5 "}) {
        SCOPED_TRACE(cap);
        EntryRun run = run_with("all-min", path, {{"VEL_MAX_SOLUTIONS", cap}});
        ASSERT_TRUE(run.wrote) << run.console;
        EXPECT_EQ(run.console, "");
        std::vector<std::set<std::string>> got = solution_lines(run.output);
        size_t n = std::string(cap).find('1') != std::string::npos ? 1 : 5;
        ASSERT_EQ(got.size(), n);
        std::string line = n == 1 ? "# solutions: the first 1 minimum cover; more exist\n.i 4\n"
                                  : "# solutions: the first 5 minimum covers; more exist\n";
        EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
        for (const std::set<std::string> &S : got)
            EXPECT_NE(std::find(every.begin(), every.end(), S), every.end());
        EXPECT_EQ(std::set<std::set<std::string>>(got.begin(), got.end()).size(), n);
        EXPECT_EQ(vel_last_status() & VEL_STATUS_FAILED, 0);
    }

    EntryRun qm = run_with("qm", path, {});
    EntryRun qm_capped = run_with("qm", path, {{"VEL_MAX_SOLUTIONS", "3"}});
    EXPECT_EQ(qm.output, qm_capped.output);
    EXPECT_EQ(qm.output.find("# solutions"), std::string::npos);

    for (const char *bad : {"0", "-2", "abc", "", "5x", "2.5", "2000000000", "99999999999999999999"}) {
        SCOPED_TRACE(bad);
        EntryRun run = run_with("all-min", path, {{"VEL_MAX_SOLUTIONS", bad}});
        EXPECT_FALSE(run.wrote);
        EXPECT_EQ(run.console,
                  std::string("VEL_MAX_SOLUTIONS must be a positive whole number, not \"") + bad + "\"\n");
        EXPECT_NE(vel_last_status() & VEL_STATUS_FAILED, 0);
    }
    remove(path.c_str());
    EXPECT_EQ(vel_alloc_count(), 0);
}
