/*
 * The option table: every variable reaches its field, every number is
 * checked by the same rule, and every switch leaves a run that verifies.
 */
#include <cstdlib>
#include <string>

#include "../../src/run/context.h"
#include "test_regress_run.h"

namespace
{

const char *fixtures[] = {"full_adder.pla", "mv_named.pla", "fr_type.pla", "symbolic_inputs.pla"};

std::string fixture(const char *name)
{
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/') + 1) + "fixtures/" + name;
}

class RunOptions : public testing::Test
{
  protected:
    void TearDown() override
    {
        for (int i = 0; i < OPTION_COUNT; i++)
            unsetenv(option_table[i].variable);
        EXPECT_EQ(vel_alloc_count(), 0);
    }
};

/* The field of every option after a run with its variable set: switches
   on, steps that are on by default off, numbers as given. */
TEST_F(RunOptions, EveryVariableSetsItsField)
{
    for (int i = 0; i < OPTION_COUNT; i++) {
        const option_spec *o = &option_table[i];
        const char *value = o->kind == OPT_SECONDS ? "2.5" : o->kind == OPT_COUNT ? "777" : "";
        setenv(o->variable, value, 1);
        /* The runner sets these two itself. */
        const bool verbose = i == OPTION_verbose, exact = i == OPTION_exact_cover;
        EntryRun run = run_entry_in_temp_dir("velmin", fixture("full_adder.pla"), verbose, exact);
        unsetenv(o->variable);
        EXPECT_TRUE(run.wrote) << o->variable << "\n" << run.console;
        run_context expected;
        run_defaults(&expected);
        ASSERT_TRUE(run_set_option(&expected, i, value));
        run_context plain;
        run_defaults(&plain);
        double got = -2, want = -2, before = -2;
        switch (i) {
#define VEL_OPTION_CASE(field, kind, ctype, dflt, lo, hi, var, help)                               \
    case OPTION_##field:                                                                           \
        got = (double)vel_run->field;                                                              \
        want = (double)expected.field;                                                             \
        before = (double)plain.field;                                                              \
        break;
            VEL_OPTIONS(VEL_OPTION_CASE)
#undef VEL_OPTION_CASE
        }
        EXPECT_EQ(got, want) << o->variable;
        EXPECT_NE(want, before) << o->variable << " changes nothing";
        const double expect = o->kind == OPT_SWITCH ? 1 : o->kind == OPT_CLEAR ? 0 : atof(value);
        EXPECT_EQ(want, expect) << o->variable;
    }
}

/* A value a number option cannot take ends the run before reading, with
   the same message for every option, and writes nothing. */
TEST_F(RunOptions, BadNumbersAreRefusedAlike)
{
    for (int i = 0; i < OPTION_COUNT; i++) {
        const option_spec *o = &option_table[i];
        if (o->kind != OPT_SECONDS && o->kind != OPT_COUNT)
            continue;
        const char *what =
            o->kind == OPT_SECONDS ? "a number of seconds" : "a positive whole number";
        std::string bad[] = {"soon", "-1", "1e12x", "", "nan", "1e300"};
        for (const std::string &value : bad) {
            setenv(o->variable, value.c_str(), 1);
            EntryRun run = run_entry_in_temp_dir("velmin", fixture("full_adder.pla"));
            EXPECT_FALSE(run.wrote) << o->variable << "=" << value;
            EXPECT_EQ(run.console,
                      std::string(o->variable) + " must be " + what + ", not \"" + value + "\"\n");
        }
        if (o->kind == OPT_COUNT) {
            setenv(o->variable, "1.5", 1);
            EntryRun run = run_entry_in_temp_dir("velmin", fixture("full_adder.pla"));
            EXPECT_FALSE(run.wrote) << o->variable << " takes a fraction";
        }
        /* Blanks around a number are accepted (a number large enough for
           no limit to stop the run). */
        setenv(o->variable, " 3000000 ", 1);
        EXPECT_TRUE(run_entry_in_temp_dir("velmin", fixture("full_adder.pla")).wrote)
            << o->variable;
        unsetenv(o->variable);
    }
}

/* Each switch on its own, in the heuristic and an exact mode (with exact
   covering): the run writes every solution and every one verifies. */
TEST_F(RunOptions, EverySwitchLeavesVerifiedResults)
{
    for (int i = 0; i < OPTION_COUNT; i++) {
        const option_spec *o = &option_table[i];
        if (o->kind != OPT_SWITCH && o->kind != OPT_CLEAR)
            continue;
        setenv(o->variable, "", 1);
        for (const char *f : fixtures)
            for (const char *mode : {"velmin", "qm"}) {
                EntryRun run = run_entry_in_temp_dir(mode, fixture(f), false, true);
                EXPECT_TRUE(run.wrote) << o->variable << " " << mode << " " << f;
                EXPECT_EQ(vel_last_status() & VEL_STATUS_FAILED, 0)
                    << o->variable << " " << mode << " " << f << "\n"
                    << run.console;
            }
        unsetenv(o->variable);
    }
}

/* The quiet switches silence what they name and nothing else. */
TEST_F(RunOptions, QuietSwitchesSilenceTheEchoes)
{
    const std::string path = fixture("keywords.pla");
    EntryRun loud = run_entry_in_temp_dir("echo", path);
    setenv("VEL_QUIET_COMMENTS", "", 1);
    setenv("VEL_QUIET_KEYWORDS", "", 1);
    EntryRun quiet = run_entry_in_temp_dir("echo", path);
    EXPECT_NE(loud.console.find('#'), std::string::npos);
    EXPECT_EQ(quiet.console.find('#'), std::string::npos) << quiet.console;
    EXPECT_EQ(quiet.output, loud.output);
}

/* A step that a switch removes leaves no trace line of its own. */
TEST_F(RunOptions, SingleExpandStopsAfterTheFirstPass)
{
    setenv("VEL_SINGLE_EXPAND", "", 1);
    EntryRun run = run_entry_in_temp_dir("velmin", fixture("full_adder.pla"), true);
    /* Step lines, not the timing report's totals of the process. */
    EXPECT_NE(run.console.find("# EXPAND     \tTime was"), std::string::npos);
    EXPECT_EQ(run.console.find("# REDUCE     \tTime was"), std::string::npos) << run.console;
    EXPECT_EQ(run.console.find("# ESSEN      \tTime was"), std::string::npos) << run.console;
}

} // namespace
