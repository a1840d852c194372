/*
 * test_run_limits.cpp -- the run's time and work limits, through the entry,
 * and the step that a limit cuts short.
 *
 * A work limit stops a run at the same step every time, so the tests walk
 * it through the run: from the total work of an uncut run (the trace's
 * LIMIT line) down to one unit, every way a run can end at its limit is
 * met, in every mode.  Each answer is checked against the truth
 * table of the input, written here and read back by the test's own reader,
 * and against what the console and the proof line say of it; a run without
 * an answer must say so and write nothing; no run may leave a block
 * allocated.  Under the sanitizer build the same walk checks the unwinding
 * of every cut step.  No test depends on a time: the time limit is only
 * used at 0 (reached before the run starts) and far away (never reached).
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../../src/covering/matrix/matrix.h"
#include "../../src/heuristic/heuristic.h"
#include "test_regress_run.h"

namespace
{

/* A function of n binary inputs and k outputs as its truth table: value
   '1', '0' or '-' (don't care) of output o at minterm m, at m * k + o. */
struct truth {
    int n, k;
    std::string value;
};

truth random_truth(int n, int k, int pct_on, int pct_dc, unsigned seed)
{
    std::mt19937 rng(seed);
    truth t{n, k, std::string((size_t)(k << n), '0')};
    for (char &v : t.value) {
        int r = (int)(rng() % 100);
        v = r < pct_on ? '1' : r < pct_on + pct_dc ? '-' : '0';
    }
    return t;
}

/* Type fd: one line per minterm with an output on or don't care.  Type
   fr: one line per minterm, each output on (1), off (0) or neither (-). */
std::string pla_of(const truth &t, bool fr = false)
{
    std::string text = ".i " + std::to_string(t.n) + "\n.o " + std::to_string(t.k) + "\n" +
                       (fr ? ".type fr\n" : "");
    for (int m = 0; m < (1 << t.n); m++) {
        std::string outs = t.value.substr((size_t)m * t.k, (size_t)t.k);
        if (!fr && outs.find_first_not_of('0') == std::string::npos)
            continue;
        for (int b = t.n - 1; b >= 0; b--)
            text += (m >> b) & 1 ? '1' : '0';
        text += " " + outs + "\n";
    }
    return text + ".e\n";
}

/* The solutions of an output file, each as its cube lines with the blanks
   taken out, and the proof line before each. */
struct solution {
    std::string proof;
    std::vector<std::string> cubes;
};

std::vector<solution> solutions_of(const std::string &out)
{
    std::vector<solution> sols(1);
    std::istringstream in(out);
    std::string line;
    bool started = false;
    while (std::getline(in, line)) {
        if (line.rfind(".solution", 0) == 0) {
            if (started)
                sols.emplace_back();
            started = true;
            continue;
        }
        if (line.rfind("# proof: ", 0) == 0) {
            sols.back().proof = line;
            continue;
        }
        if (line.empty() || line[0] == '.' || line[0] == '#')
            continue;
        std::string cube;
        for (char c : line)
            if (c != ' ')
                cube += c;
        sols.back().cubes.push_back(cube);
    }
    return sols;
}

/* The cubes, one input character and then one output character each, are
   a cover of t: every minterm of an output on is covered, none off is. */
bool covers_function(const truth &t, const std::vector<std::string> &cubes)
{
    for (const std::string &c : cubes)
        if ((int)c.size() != t.n + t.k)
            return false;
    for (int m = 0; m < (1 << t.n); m++)
        for (int o = 0; o < t.k; o++) {
            bool covered = false;
            for (const std::string &c : cubes) {
                if (c[t.n + o] != '1')
                    continue;
                bool inside = true;
                for (int b = 0; b < t.n && inside; b++) {
                    char bit = (m >> (t.n - 1 - b)) & 1 ? '1' : '0';
                    inside = c[b] == '-' || c[b] == bit;
                }
                covered = covered || inside;
            }
            char v = t.value[(size_t)m * t.k + o];
            if ((v == '1' && !covered) || (v == '0' && covered))
                return false;
        }
    return true;
}

/* One run of the entry with some variables set for it only (the entry's
   helper sets VEL_EXACT_COVER itself). */
EntryRun run_with(const std::string &mode, const std::string &path,
                  const std::vector<std::pair<const char *, std::string>> &env,
                  bool verbose = false)
{
    bool exact_cover = false;
    for (const auto &v : env) {
        if (std::string(v.first) == "VEL_EXACT_COVER")
            exact_cover = true;
        else
            setenv(v.first, v.second.c_str(), 1);
    }
    EntryRun run = run_entry_in_temp_dir(mode, path, verbose, exact_cover);
    for (const auto &v : env)
        unsetenv(v.first);
    return run;
}

/* A mode with the variables that make it what it is. */
struct setting {
    const char *mode;
    std::vector<std::pair<const char *, std::string>> env;
    std::string name() const
    {
        std::string n = mode;
        for (const auto &v : env)
            n += std::string(" ") + v.first;
        return n;
    }
};

const std::vector<setting> &settings()
{
    static const std::vector<setting> all = {
        {"velmin", {}},
        {"velmin", {{"VEL_PROVE_MINIMUM", ""}}},
        {"qm", {}},
        {"qm", {{"VEL_EXACT_COVER", ""}}},
        {"multi-min", {{"VEL_EXACT_COVER", ""}}},
        {"multi-full", {{"VEL_EXACT_COVER", ""}}},
        {"multi-full", {}},
        {"all-min", {}},
        {"primes", {}},
        {"echo", {}},
    };
    return all;
}

/* The total work of a run without limit, from the trace of a run whose
   work limit is never reached. */
long long work_of_whole_run(const setting &s, const std::string &path)
{
    auto env = s.env;
    env.push_back({"VEL_WORK_LIMIT", "1000000000000000"});
    EntryRun run = run_with(s.mode, path, env, true);
    size_t at = run.console.find("# LIMIT      \tanswer ready after ");
    if (at == std::string::npos)
        return -1;
    size_t and_at = run.console.find(" and ", at);
    return atoll(run.console.c_str() + and_at + 5);
}

bool has_line(const std::string &console, const std::string &start)
{
    return console.find(start) == 0 || console.find("\n" + start) != std::string::npos;
}

/* The numbers after the first occurrence of `after' in text, as long as
   they follow one another with some words between them. */
std::vector<int> numbers_after(const std::string &text, const std::string &after, int count)
{
    std::vector<int> out;
    size_t at = text.find(after);
    if (at == std::string::npos)
        return out;
    at += after.size();
    while ((int)out.size() < count && at < text.size()) {
        while (at < text.size() && (text[at] < '0' || text[at] > '9') && text[at] != '\n')
            at++;
        if (at >= text.size() || text[at] == '\n')
            break;
        out.push_back(atoi(text.c_str() + at));
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            at++;
    }
    return out;
}

/* How a run ended: the kinds a work limit can produce. */
enum ending {
    NO_ANSWER,
    LOOP_CUT,
    FALLBACK,
    FALLBACK_CUT,
    UNPROVEN,
    SEARCH_CUT,
    SOLUTIONS_CUT,
    WHOLE
};
const char *ending_name[] = {"no answer",      "loop cut short", "heuristic cover",
                             "heuristic cover, loop cut short",  "unproven",
                             "search stopped", "solutions cut",  "whole run"};

/* Check one run at a work limit and say how it ended. */
ending check_limited_run(const truth &t, const EntryRun &run, const std::string &what)
{
    const std::string no_answer = "velmin: Work limit reached before any answer was found: "
                                  "nothing is written\nCall to velmin finished with errors.\n";
    if (!run.wrote) {
        EXPECT_EQ(run.console, no_answer) << what;
        EXPECT_TRUE((vel_last_status() & VEL_STATUS_FAILED) != 0) << what;
        return NO_ANSWER;
    }
    EXPECT_EQ(vel_last_status(), VEL_STATUS_WROTE) << what << "\n" << excerpt(run.console);
    std::vector<solution> sols = solutions_of(run.output);
    std::set<std::vector<std::string>> distinct;
    bool primes = what.rfind("primes", 0) == 0, echo = what.rfind("echo", 0) == 0;
    for (const solution &s : sols) {
        std::vector<std::string> sorted_cubes = s.cubes;
        std::sort(sorted_cubes.begin(), sorted_cubes.end());
        distinct.insert(sorted_cubes);
        if (!primes && !echo) {
            EXPECT_TRUE(covers_function(t, s.cubes)) << what;
            EXPECT_EQ(s.proof.rfind("# proof: ", 0), 0u) << what << ": no proof line";
        }
    }
    if (!primes && !echo) {
        EXPECT_EQ(distinct.size(), sols.size()) << what << ": solutions repeat";
    }
    const std::string &c = run.console;
    const std::string first_proof = sols[0].proof;
    int cubes = (int)sols[0].cubes.size();
    if (has_line(c, "Work limit reached: the minimization loop was cut short")) {
        EXPECT_EQ(first_proof, "# proof: none, " + std::to_string(cubes) +
                                   " cubes, loop cut short (work limit)")
            << what;
        return LOOP_CUT;
    }
    if (has_line(c, "Work limit reached before the primes and their table were done: the "
                    "cover is the heuristic loop's")) {
        /* The loop may have been cut short itself: its cover is still the
           answer, and both lines say so. */
        bool loop_cut = has_line(c, "Work limit reached before the primes and their table were "
                                    "done: the cover is the heuristic loop's, cut short, ");
        EXPECT_EQ(first_proof, "# proof: none, " + std::to_string(cubes) +
                                   (loop_cut ? " cubes, heuristic cover, loop cut short (work limit)"
                                             : " cubes, heuristic cover (work limit)"))
            << what;
        EXPECT_EQ(sols.size(), 1u) << what;
        return loop_cut ? FALLBACK_CUT : FALLBACK;
    }
    if (has_line(c, "Work limit reached before the primes and their table were done: the "
                    "heuristic loop's cover stands")) {
        EXPECT_EQ(first_proof, "# proof: none, " + std::to_string(cubes) + " cubes") << what;
        return UNPROVEN;
    }
    bool solutions_cut = has_line(c, "Work limit reached: the enumeration stopped after");
    if (solutions_cut) {
        std::vector<int> n = numbers_after(c, "the enumeration stopped after", 1);
        EXPECT_EQ(n.size() == 1 ? n[0] : -1, (int)sols.size()) << what;
    }
    /* all-min's listing, and the line before its solutions. */
    if (has_line(c, "Work limit reached: ") &&
        c.find(" minimum cover") != std::string::npos &&
        c.find("found, the list may be incomplete") != std::string::npos) {
        std::vector<int> n = numbers_after(c, "Work limit reached:", 1);
        EXPECT_EQ(n.size() == 1 ? n[0] : -1, (int)sols.size()) << what;
        EXPECT_NE(run.output.find("\n# solutions: "), std::string::npos) << what;
        EXPECT_NE(run.output.find("before the work limit; the list may be incomplete"),
                  std::string::npos)
            << what;
        solutions_cut = true;
    }
    if (has_line(c, "Work limit reached: best cover found has")) {
        std::vector<int> n = numbers_after(c, "Work limit reached: best cover found has", 2);
        EXPECT_EQ(n.size(), 2u) << what;
        if (n.size() == 2 && sols.size() == 1) {
            EXPECT_EQ(n[0], cubes) << what;
            EXPECT_LE(n[1], n[0]) << what;
            std::string expected = n[1] < n[0] ? "# proof: best found, " + std::to_string(n[0]) +
                                                     " cubes, lower bound " + std::to_string(n[1])
                                               : "# proof: minimum, " + std::to_string(n[0]) +
                                                     " cubes";
            EXPECT_EQ(first_proof, expected) << what;
        }
        return SEARCH_CUT;
    }
    if (solutions_cut)
        return SOLUTIONS_CUT;
    EXPECT_EQ(c.find("limit reached"), std::string::npos) << what << "\n" << excerpt(c);
    return WHOLE;
}

class RunLimits : public ::testing::Test
{
  protected:
    void TearDown() override { EXPECT_EQ(vel_alloc_count(), 0); }
};

/* A limit of 0 is reached before the input is read: every mode ends with
   the message and writes nothing, leaving an earlier result alone. */
TEST_F(RunLimits, LimitZeroStopsEveryModeBeforeItHasAnAnswer)
{
    std::string path = write_temp_file(pla_of(random_truth(8, 3, 45, 10, 5)));
    for (const setting &s : settings()) {
        auto env = s.env;
        env.push_back({"VEL_TIME_LIMIT", "0"});
        EntryRun run = run_with(s.mode, path, env);
        EXPECT_FALSE(run.wrote) << s.name();
        EXPECT_EQ(run.console, "velmin: Time limit reached before any answer was found: "
                               "nothing is written\nCall to velmin finished with errors.\n")
            << s.name();
        EXPECT_EQ(vel_last_status(), VEL_STATUS_FAILED) << s.name();
        EXPECT_EQ(vel_alloc_count(), 0) << s.name();
    }
    remove(path.c_str());
}

/* Work limits from a fortieth of a whole run's work up to all of it, and
   the powers of two below it, down to one unit: every answer is a cover of
   the function, flagged as the console says; every run without one says
   so; and each setting meets the endings its mode has. */
TEST_F(RunLimits, EveryCutGivesAValidFlaggedAnswerOrSaysThereIsNone)
{
    truth t = random_truth(8, 3, 45, 10, 5);
    std::string path = write_temp_file(pla_of(t));
    const std::vector<std::vector<ending>> must_meet = {
        {NO_ANSWER, LOOP_CUT, WHOLE},
        {NO_ANSWER, LOOP_CUT, UNPROVEN, SEARCH_CUT, WHOLE},
        {NO_ANSWER, FALLBACK_CUT, FALLBACK, WHOLE},
        {NO_ANSWER, FALLBACK_CUT, FALLBACK, SEARCH_CUT, WHOLE},
        {NO_ANSWER, FALLBACK_CUT, FALLBACK, SEARCH_CUT, WHOLE},
        {NO_ANSWER, FALLBACK_CUT, FALLBACK, SEARCH_CUT, SOLUTIONS_CUT, WHOLE},
        {NO_ANSWER, FALLBACK_CUT, FALLBACK, SOLUTIONS_CUT, WHOLE},
        {NO_ANSWER, FALLBACK_CUT, FALLBACK, SEARCH_CUT, SOLUTIONS_CUT, WHOLE},
        {NO_ANSWER, WHOLE},
        {NO_ANSWER, WHOLE},
    };
    for (size_t k = 0; k < settings().size(); k++) {
        const setting &s = settings()[k];
        long long whole = work_of_whole_run(s, path);
        ASSERT_GT(whole, 0) << s.name();
        std::set<ending> met;
        std::vector<long long> limits;
        for (long long k = 1; k < whole; k *= 2)
            limits.push_back(k);
        for (int i = 1; i <= 40; i++)
            limits.push_back(whole * i / 40 + 1);
        for (long long limit : limits) {
            auto env = s.env;
            env.push_back({"VEL_WORK_LIMIT", std::to_string(limit)});
            EntryRun run = run_with(s.mode, path, env);
            std::string what = s.name() + " with a work limit of " + std::to_string(limit);
            met.insert(check_limited_run(t, run, what));
            EXPECT_EQ(vel_alloc_count(), 0) << what;
        }
        for (ending e : must_meet[k])
            EXPECT_TRUE(met.count(e) == 1) << s.name() << " never ended as " << ending_name[e];
    }
    remove(path.c_str());

    /* A file that gives its OFF-set: its sets are checked under the limit,
       which can stop the run there. */
    std::string fr_path = write_temp_file(pla_of(t, true));
    setting velmin_fr = {"velmin", {}};
    long long whole = work_of_whole_run(velmin_fr, fr_path);
    ASSERT_GT(whole, 0);
    std::set<ending> met;
    for (long long limit = 1; limit < 2 * whole; limit *= 2) {
        EntryRun run = run_with("velmin", fr_path, {{"VEL_WORK_LIMIT", std::to_string(limit)}});
        met.insert(check_limited_run(t, run, "velmin of type fr, work limit " +
                                                  std::to_string(limit)));
    }
    for (ending e : {NO_ANSWER, LOOP_CUT, WHOLE})
        EXPECT_TRUE(met.count(e) == 1) << "type fr never ended as " << ending_name[e];
    remove(fr_path.c_str());
}

/* Eight processes that keep the processors busy while the test runs. */
std::vector<pid_t> start_load(int n)
{
    std::vector<pid_t> pids;
    for (int i = 0; i < n; i++) {
        pid_t pid = fork();
        if (pid == 0) {
            volatile unsigned long x = 0;
            for (;;)
                x = x + 1;
        }
        pids.push_back(pid);
    }
    return pids;
}

void stop_load(const std::vector<pid_t> &pids)
{
    for (pid_t pid : pids) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

/* A work limit gives the same file, byte for byte, on every run, also
   while other processes load the machine: the same cut, so the same
   answer, whatever the time each unit took. */
TEST_F(RunLimits, AWorkLimitGivesTheSameOutputUnderAnyLoad)
{
    std::string path = write_temp_file(pla_of(random_truth(9, 3, 45, 10, 7)));
    const setting cases[] = {
        {"qm", {{"VEL_EXACT_COVER", ""}}},
        {"velmin", {{"VEL_PROVE_MINIMUM", ""}}},
        {"multi-min", {{"VEL_EXACT_COVER", ""}}},
        {"velmin", {}},
    };
    for (const setting &s : cases) {
        long long whole = work_of_whole_run(s, path);
        ASSERT_GT(whole, 0) << s.name();
        for (long long limit : {whole / 5, whole / 2}) {
            auto env = s.env;
            env.push_back({"VEL_WORK_LIMIT", std::to_string(limit)});
            std::string what = s.name() + " with a work limit of " + std::to_string(limit);
            EntryRun first = run_with(s.mode, path, env);
            EntryRun again = run_with(s.mode, path, env);
            std::vector<pid_t> load = start_load(8);
            EntryRun loaded = run_with(s.mode, path, env);
            stop_load(load);
            EXPECT_TRUE(first.wrote) << what;
            EXPECT_EQ(again.output, first.output) << what;
            EXPECT_EQ(loaded.output, first.output) << what << ", under load";
            EXPECT_EQ(again.console, first.console) << what;
            EXPECT_EQ(loaded.console, first.console) << what << ", under load";
        }
    }
    remove(path.c_str());
}

/* The file without its proof lines. */
std::string without_proof_lines(const std::string &out)
{
    std::istringstream in(out);
    std::string line, kept;
    while (std::getline(in, line))
        if (line.rfind("# proof: ", 0) != 0)
            kept += line + "\n";
    return kept;
}

/* A limit that is never reached changes no cube of any answer: the exact
   modes make the heuristic loop's cover first and start their search from
   it, as they would have anyway, and every step runs to its end. */
TEST_F(RunLimits, ALimitNeverReachedChangesNoAnswer)
{
    std::string path = write_temp_file(pla_of(random_truth(8, 3, 45, 10, 11)));
    /* A symbolic input named twice: once its codes are mapped, some points
       are in none of the sets, which the check of the sets refuses with or
       without a limit. */
    std::string symbolic = write_temp_file(".i 3\n.o 2\n.ilb s1 s0 x\n.symbolic s0 s0 ; idle busy fault ;\n"
                                           "001 10\n011 10\n10- 00\n11- 01\n010 10\n.e\n");
    for (const setting &s : settings()) {
        EntryRun odd = run_with(s.mode, symbolic, s.env);
        EXPECT_FALSE(odd.wrote) << s.name();
        EXPECT_NE(odd.console.find("There are minterms left unspecified"), std::string::npos)
            << s.name();
        for (auto limit : {std::make_pair("VEL_TIME_LIMIT", std::string("1000000")),
                           std::make_pair("VEL_WORK_LIMIT", std::string("1000000000000000"))}) {
            auto env = s.env;
            env.push_back(limit);
            EntryRun limited = run_with(s.mode, symbolic, env);
            EXPECT_FALSE(limited.wrote) << s.name() << " with " << limit.first;
            EXPECT_EQ(limited.console, odd.console) << s.name() << " with " << limit.first;
        }
    }
    remove(symbolic.c_str());
    for (const setting &s : settings()) {
        EntryRun plain = run_with(s.mode, path, s.env);
        for (auto limit : {std::make_pair("VEL_TIME_LIMIT", std::string("1000000")),
                           std::make_pair("VEL_WORK_LIMIT", std::string("1000000000000000"))}) {
            auto env = s.env;
            env.push_back(limit);
            EntryRun limited = run_with(s.mode, path, env);
            std::string what = s.name() + " with " + limit.first;
            EXPECT_TRUE(plain.wrote) << what;
            EXPECT_EQ(without_proof_lines(limited.output), plain.output) << what;
            EXPECT_EQ(limited.console, plain.console) << what;
        }
    }
    remove(path.c_str());
}

/* ---- the step a limit cuts short --------------------------------------- */

/* A step that makes families (some released onto the free list of family
   records), matrix rows inside a recycling bracket and plain blocks, then
   works until the limit stops it. */
struct busy_step {
    int reached_end;
};

void busy(void *data)
{
    busy_step *b = (busy_step *)data;
    set_family *kept = sf_new(4, 32);
    for (int i = 0; i < 50; i++) {
        set_family *F = sf_new(i + 1, 32);
        if (i % 3 != 0)
            sf_free(F);
        else
            kept = sf_append(kept, F);
    }
    sm_pool_enter();
    sparse_row *row = sm_row_alloc();
    for (int i = 0; i < 100; i++)
        sm_row_insert(row, i);
    sm_row_free(row);
    row = sm_row_alloc();
    sm_row_insert(row, 7);
    void *plain = vel_calloc(1000, 1);
    for (int i = 0; i < 1000000; i++)
        vel_check_interrupt_work(16);
    sm_row_free(row);
    sm_pool_leave();
    sf_free(kept);
    vel_free(plain);
    b->reached_end = 1;
}

/* Cut at the limit, the step leaves nothing behind: not a block, not a
   recycled record or matrix block, not an open recycling bracket; the
   blocks of the caller are intact, a step once the limit is reached does
   not start, and without a limit the same step runs to its end. */
TEST_F(RunLimits, ACutStepLeavesNothingBehind)
{
    set_family *before = sf_new(10, 32);
    sf_free(sf_new(3, 32)); /* a record on the free list before the step */
    long count = vel_alloc_count();

    vel_limit_arm(0, vel_work_done() + 5000);
    busy_step b = {0};
    EXPECT_EQ(limit_step(busy, &b), 0);
    EXPECT_EQ(b.reached_end, 0);
    EXPECT_NE(vel_limit_hit, 0);
    EXPECT_EQ(sm_pool_depth(), 0);
    EXPECT_EQ(vel_alloc_count(), count - 1); /* the listed record went too */
    EXPECT_EQ(limit_step(busy, &b), 0);
    EXPECT_EQ(b.reached_end, 0);
    vel_limit_disarm();

    EXPECT_EQ(limit_step(busy, &b), 1);
    EXPECT_EQ(b.reached_end, 1);
    set s = set_new(32);
    sf_addset(before, s);
    set_free(s);
    EXPECT_EQ(before->count, 1);
    sf_free(before);
    sf_cleanup();
    sm_cleanup();
}

} // namespace
