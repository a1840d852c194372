/*
 * "VEL_KEEP_MV": the entry writes its covers as found.  A cube that holds
 * several values of a multiple-valued input stays one cube, its values
 * written as one "0" or "1" each under positive sizes; without the variable
 * the covers are unravelled into one cube per value, as always.
 */
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "test_regress_run.h"

namespace {

/* x binary, colour in {r, g, b}: true except at x = 0, colour = g.  Its two
   primes are x (1 -) and colour in {r, b}. */
const char colour_input[] = ".mv 3 1 3 1\n.label var=1 r g b\n"
                            "0 100 1\n0 010 0\n0 001 1\n1 100 1\n1 010 1\n1 001 1\n.e\n";

/* The cube lines of every solution of a veltemp.out, one set per solution. */
std::vector<std::set<std::string>> solution_cubes(const std::string &out)
{
    std::vector<std::set<std::string>> solutions(1);
    std::istringstream in(out);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (line.rfind(".solution", 0) == 0) {
            if (!first)
                solutions.emplace_back();
            first = false;
        } else if (!line.empty() && line[0] != '.' && line[0] != '#') {
            solutions.back().insert(line);
        }
    }
    return solutions;
}

EntryRun run_keeping_mv(const char *mode, const std::string &path, const char *keep)
{
    if (keep)
        setenv("VEL_KEEP_MV", keep, 1);
    else
        unsetenv("VEL_KEEP_MV");
    EntryRun run = run_entry_in_temp_dir(mode, path);
    unsetenv("VEL_KEEP_MV");
    return run;
}

TEST(EntryKeepMv, CoversAreWrittenAsFoundOnlyWhenAsked)
{
    const std::string path = write_temp_file(colour_input);
    const std::set<std::string> primes = {"-101 1", "1111 1"};

    EntryRun unravelled = run_keeping_mv("velmin", path, nullptr);
    ASSERT_TRUE(unravelled.wrote) << unravelled.console;
    EXPECT_NE(unravelled.output.find(".mv 3 1 -3 -1\n"), std::string::npos);
    EXPECT_EQ(solution_cubes(unravelled.output)[0],
              (std::set<std::string>{"- r 1 ", "- b 1 ", "1 - 1 "}));

    for (const char *keep : {"", "1"}) {
        EntryRun kept = run_keeping_mv("velmin", path, keep);
        ASSERT_TRUE(kept.wrote) << kept.console;
        EXPECT_EQ(kept.console, "");
        EXPECT_NE(kept.output.find(".mv 3 1 3 1\n.label var=1 r g b\n.p 2\n"), std::string::npos)
            << kept.output;
        EXPECT_EQ(solution_cubes(kept.output)[0], primes);

        /* "primes" lists the primes themselves, never pieces of them */
        EntryRun groups = run_keeping_mv("primes", path, keep);
        ASSERT_TRUE(groups.wrote) << groups.console;
        std::vector<std::set<std::string>> got = solution_cubes(groups.output);
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0], primes);
        EXPECT_TRUE(got[1].empty());
        EXPECT_TRUE(got[2].empty());
    }
    remove(path.c_str());
}

} // namespace
