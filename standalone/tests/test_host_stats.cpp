/*
 * Run statistics: the time text, the cost of covers in both text forms,
 * the trace lines, the charging of timing slots and the timing report.
 */
#include <string>

#include "../../src/run/context.h"
#include "../../src/run/stats.h"
#include "test_cube_helpers.h"

namespace {

TEST(HostStats, TimeTextTruncatesToHundredths)
{
    const struct {
        int64_t t;
        const char *text;
    } cases[] = {
        {0, "0.00 sec"},
        {9999, "0.00 sec"},
        {10000, "0.01 sec"},
        {999999, "0.99 sec"},
        {1234567, "1.23 sec"},
        {60050000, "60.05 sec"},
        {5000000000000LL, "5000000.00 sec"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(util_print_time(c.t), c.text) << c.t;
}

/* A cover of the current geometry from cubes given part by part. */
set_family *cover_of(std::initializer_list<std::initializer_list<int>> cubes, int prime_mask = 0)
{
    set_family *F = sf_new(4, cube.num_parts);
    int i = 0;
    for (auto parts : cubes) {
        set c = make_set(cube.num_parts, parts);
        if (prime_mask & (1 << i++))
            SET(c, FLAG_PRIME);
        F = sf_addset(F, c);
        set_free(c);
    }
    return F;
}

class HostCost : public CubeTest {};

/* Two binary inputs (parts 0-1 and 2-3: value 0 on the even part) and one
   output part (4). */
TEST_F(HostCost, BinaryFunctionsUseTheShortForm)
{
    setup_geometry(Layout(2, {1}));
    set_family *empty = cover_of({});
    EXPECT_STREQ(print_cost(empty), "c=0(0) in=0 out=0 tot=0");

    /* "1- 1" and "0? 1" */
    set_family *F = cover_of({{1, 2, 3, 4}, {0, 4}});
    EXPECT_STREQ(print_cost(F), "c=2(2) in=4 out=2 tot=6");

    /* "-- 1" prime, "10 0" */
    set_family *G = cover_of({{0, 1, 2, 3, 4}, {1, 2}}, 1);
    cost_record cost, copy;
    cover_cost(G, &cost);
    EXPECT_EQ(cost.cubes, 2);
    EXPECT_EQ(cost.input_literals, 2);
    EXPECT_EQ(cost.output_literals, 1);
    EXPECT_EQ(cost.mv_literals, 0);
    EXPECT_EQ(cost.total_literals, 3);
    EXPECT_EQ(cost.primes, 1);
    copy_cost(&cost, &copy);
    EXPECT_STREQ(fmt_cost(&copy), "c=2(1) in=2 out=1 tot=3");
    sf_free(empty);
    sf_free(F);
    sf_free(G);
}

/* One binary input (parts 0-1), a three-valued input (parts 2-4) and two
   outputs (parts 5-6).  Cube A: x=1, y full, first output; cube B (prime):
   x free, y=1, both outputs. */
TEST_F(HostCost, MultipleValuedInputsCountByTheirSparseness)
{
    setup_geometry(Layout(1, {3, 2}));
    set_family *F = cover_of({{1, 2, 3, 4, 5}, {0, 1, 3, 5, 6}}, 2);

    cost_record cost;
    cover_cost(F, &cost);
    EXPECT_EQ(cost.input_literals, 1);
    EXPECT_EQ(cost.mv_literals, 4) << "present parts: 3 + 1";
    EXPECT_EQ(cost.output_literals, 3);
    EXPECT_EQ(cost.total_literals, 8);
    EXPECT_STREQ(fmt_cost(&cost), "c=2(1) in=1 mv=4 out=3");

    cube.var_sparse[1] = 0;
    EXPECT_STREQ(print_cost(F), "c=2(1) in=1 mv=2 out=3") << "absent parts: 0 + 2";
    sf_free(F);
}

/* Without an output variable the last binary variable is an input like the
   others, and the long form applies. */
TEST_F(HostCost, FunctionsWithoutOutputsUseTheLongForm)
{
    setup_geometry(Layout(2, {}));
    set_family *F = cover_of({{1, 2}, {0, 1, 3}});
    EXPECT_STREQ(print_cost(F), "c=2(2) in=3 mv=0 out=0");
    sf_free(F);
}

/* Each test runs with the timing tables and the trace flag it sets, and
   leaves the process's tables as they were. */
class HostTrace : public CubeTest {
protected:
    int64_t saved_time[TIME_COUNT];
    long saved_calls[TIME_COUNT];
    int saved_trace = 0;
    void SetUp() override
    {
        CubeTest::SetUp();
        for (int i = 0; i < TIME_COUNT; i++) {
            saved_time[i] = total_time[i];
            saved_calls[i] = total_calls[i];
            total_time[i] = 0;
            total_calls[i] = 0;
        }
        saved_trace = vel_run->trace;
        init_runtime();
        setup_geometry(Layout(2, {1}));
    }
    void TearDown() override
    {
        for (int i = 0; i < TIME_COUNT; i++) {
            total_time[i] = saved_time[i];
            total_calls[i] = saved_calls[i];
        }
        vel_run->trace = saved_trace;
        CubeTest::TearDown();
    }
};

std::string captured(void (*run)(void *), void *arg)
{
    testing::internal::CaptureStdout();
    run(arg);
    return testing::internal::GetCapturedStdout();
}

TEST_F(HostTrace, StampAndTraceLines)
{
    set_family *F = cover_of({{1, 2, 3, 4}, {0, 4}});
    std::string out = captured([](void *f) { size_stamp((set_family *)f, "EXPAND     "); }, F);
    EXPECT_EQ(out, "# EXPAND     \tCost is c=2(2) in=4 out=2 tot=6\n");
    out = captured([](void *f) { print_trace((set_family *)f, "velmin", 1234567); }, F);
    EXPECT_EQ(out, "# velmin\tTime was 1.23 sec, cost is c=2(2) in=4 out=2 tot=6\n");
    sf_free(F);
}

/* The operation "began" two seconds ago, so at least that much is charged
   and the trace line shows it. */
TEST_F(HostTrace, TotalsChargeTheSlotAndTraceWhenAsked)
{
    static set_family *F;
    static cost_record cost;
    F = cover_of({{1, 2, 3, 4}, {0, 4}}, 1);
    for (int on = 0; on <= 1; on++) {
        vel_run->trace = on;
        int64_t before = total_time[TIME_EXPAND];
        std::string out = captured(
            [](void *) { totals(util_cpu_time() - 2000000, TIME_EXPAND, F, &cost); }, nullptr);
        int64_t charged = total_time[TIME_EXPAND] - before;
        EXPECT_GE(charged, 2000000);
        EXPECT_LT(charged, 3000000);
        EXPECT_EQ(total_calls[TIME_EXPAND], on + 1);
        EXPECT_EQ(cost.cubes, 2);
        EXPECT_EQ(cost.primes, 1);
        EXPECT_EQ(cost.total_literals, 6);
        if (on) {
            EXPECT_EQ(out.rfind("# EXPAND     \tTime was 2.", 0), 0u) << out;
            EXPECT_EQ(out.substr(out.find(" sec")), " sec, cost is c=2(1) in=4 out=2 tot=6\n");
        } else {
            EXPECT_EQ(out, "");
        }
    }
    for (int i = 0; i < TIME_COUNT; i++) {
        if (i != TIME_EXPAND) {
            EXPECT_EQ(total_calls[i], 0) << i;
        }
    }
    sf_free(F);
}

std::string report()
{
    return captured([](void *) { runtime(); }, nullptr);
}

/* Percentages are of the sum of all slots plus 1: 150000000 / 2000001 is
   74 remainder 1999926, whose tenths are 9. */
TEST_F(HostTrace, ReportListsCountedSlotsOnly)
{
    EXPECT_EQ(report(), "");

    total_calls[TIME_READ] = 1;
    total_calls[TIME_WRITE] = 2;
    EXPECT_EQ(report(), "# READ       \t 1 call(s) for 0.00 sec ( 0.0%)\n"
                        "# WRITE      \t 2 call(s) for 0.00 sec ( 0.0%)\n");

    total_calls[TIME_WRITE] = 0;
    total_time[TIME_READ] = 1500000;
    total_calls[TIME_READ] = 3;
    total_time[TIME_EXPAND] = 500000;
    total_calls[TIME_EXPAND] = 12;
    EXPECT_EQ(report(), "# READ       \t 3 call(s) for 1.50 sec (74.9%)\n"
                        "# EXPAND     \t12 call(s) for 0.50 sec (24.9%)\n");
}

/* Fifty minutes in one slot: time * 100 is far beyond 32 bits. */
TEST_F(HostTrace, ReportHoldsLongTimes)
{
    total_time[TIME_MINCOV] = 3000000000LL;
    total_calls[TIME_MINCOV] = 1;
    total_time[TIME_IRRED] = 3000000000LL;
    EXPECT_EQ(report(), "# MINCOV     \t 1 call(s) for 3000.00 sec (49.9%)\n");
}

} // namespace
