/*
 * test_regress_fixtures.cpp -- every input in fixtures/regress/ through the
 * entry, in every mode, with and without tracing (and, for the exact modes,
 * with and without exact covering).
 *
 * The directory keeps the small inputs that once crashed, hung, leaked or
 * upset a sanitizer.  Whatever else a run does, it must come back and leave
 * no block allocated; the sanitizer build (tools/test-sanitize) runs these
 * same tests, so a bad access or a leak outside the allocator's registry
 * fails there too.
 *
 * The leading comment lines of a fixture say what a run must end with:
 *   # expect: output           veltemp.out is written, and the console shows
 *                              no error, no failed verification and no
 *                              failed write
 *   # expect: no output        no veltemp.out and no error (an inconsistent
 *                              or empty table)
 *   # expect: error MESSAGE    the run stops with "velmin: MESSAGE" and
 *                              writes nothing
 * A line "# expect MODE: ..." overrides the expectation for one mode.  A
 * fixture without an expectation fails the test.
 */
#include <dirent.h>

#include <algorithm>
#include <map>
#include <vector>

#include "test_regress_run.h"

namespace
{

const char *const all_modes[] = {"velmin", "primes", "qm", "multi-full", "multi-min", "echo"};

std::string regress_dir()
{
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/') + 1) + "fixtures/regress/";
}

std::vector<std::string> regress_fixtures()
{
    std::vector<std::string> names;
    DIR *d = opendir(regress_dir().c_str());
    if (d == nullptr)
        return names;
    while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".pla") == 0)
            names.push_back(n);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

expectation parse_expectation(const std::string &text)
{
    expectation e;
    if (text == "output")
        e.what = expectation::output;
    else if (text == "no output")
        e.what = expectation::no_output;
    else if (text.compare(0, 6, "error ") == 0) {
        e.what = expectation::error;
        e.message = text.substr(6);
    }
    return e;
}

/* The expectations of a fixture's leading comment lines, by mode ("" for
   the default). */
std::map<std::string, expectation> read_expectations(const std::string &text)
{
    std::map<std::string, expectation> by_mode;
    size_t at = 0;
    while (at < text.size() && text[at] == '#') {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string tag = "# expect";
        size_t colon = line.find(": ");
        if (line.compare(0, tag.size(), tag) == 0 && colon != std::string::npos) {
            std::string mode = line.substr(tag.size(), colon - tag.size());
            mode.erase(0, mode.find_first_not_of(' '));
            by_mode[mode] = parse_expectation(line.substr(colon + 2));
        }
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return by_mode;
}

TEST(RegressFixtures, EveryFixtureInEveryModeEndsAsItsHeaderSays)
{
    std::vector<std::string> names = regress_fixtures();
    ASSERT_FALSE(names.empty()) << "no fixtures in " << regress_dir();
    for (const std::string &name : names) {
        std::string path = regress_dir() + name;
        bool found;
        std::map<std::string, expectation> by_mode =
            read_expectations(read_whole_file(path, &found));
        ASSERT_TRUE(found) << path;
        for (const auto &entry : by_mode)
            EXPECT_TRUE(entry.first.empty() ||
                        std::find_if(std::begin(all_modes), std::end(all_modes),
                                     [&](const char *m) { return entry.first == m; }) !=
                            std::end(all_modes))
                << name << ": expectation for an unknown mode \"" << entry.first << "\"";
        for (const char *mode : all_modes) {
            expectation e = by_mode.count(mode) ? by_mode[mode] : by_mode[""];
            bool exact = mode[0] == 'q' || mode[0] == 'm';
            for (int variant = 0; variant < (exact ? 4 : 2); variant++) {
                bool debug = (variant & 1) != 0;
                bool exact_cover = (variant & 2) != 0;
                std::string what = name + " in mode " + mode + (debug ? " traced" : "") +
                                   (exact_cover ? " with exact covering" : "");
                EntryRun run = run_entry_in_temp_dir(mode, path, debug, exact_cover);
                check_run(run, e, what);
                EXPECT_EQ(vel_alloc_count(), 0) << what;
            }
        }
    }
}

/* The header parser itself: a misread line would hold fixtures to the
   wrong outcome. */
TEST(RegressFixtures, ExpectationLinesAreRead)
{
    std::map<std::string, expectation> e = read_expectations(
        "# what the fixture shows\n# expect: output\r\n# expect echo: error too big\n"
        "# expect qm: no output\n.i 1\n# expect: no output\n");
    EXPECT_EQ(e[""].what, expectation::output);
    EXPECT_EQ(e["echo"].what, expectation::error);
    EXPECT_EQ(e["echo"].message, "too big");
    EXPECT_EQ(e["qm"].what, expectation::no_output);
    EXPECT_EQ(e.size(), 3u);
    EXPECT_EQ(read_expectations("# expect: maybe\n")[""].what, expectation::none);
}

} // namespace
