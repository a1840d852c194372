/*
 * The user's interrupt.  A run interrupted in the middle of a long
 * minimization unwinds like a failed run: one message and the closing
 * line, nothing left allocated, no partial file, an earlier veltemp.out
 * untouched; and the next call works as if nothing had happened.
 *
 * The interrupt arrives as the command-line program's SIGINT handler
 * delivers it, through vel_request_interrupt from a signal handler: here
 * the handler of a one-shot processor-time timer, so that it lands while
 * the run is busy.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "../../src/covering/search/lp.h"
#include "../../src/entry/entry.h"
#include "../../src/host/host.h"

namespace {

void request_interrupt(int)
{
    vel_request_interrupt();
}

/* Calls vel_request_interrupt once the process has used `usec' more
   microseconds of processor time; disarmed and restored when it goes. */
class InterruptTimer {
public:
    explicit InterruptTimer(long usec)
    {
        struct sigaction sa = {};
        sa.sa_handler = request_interrupt;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGPROF, &sa, &saved_);
        struct itimerval it = {};
        it.it_value.tv_sec = usec / 1000000;
        it.it_value.tv_usec = usec % 1000000;
        setitimer(ITIMER_PROF, &it, nullptr);
    }
    ~InterruptTimer()
    {
        struct itimerval off = {};
        setitimer(ITIMER_PROF, &off, nullptr);
        sigaction(SIGPROF, &saved_, nullptr);
    }

private:
    struct sigaction saved_;
};

/* A random function of n inputs given as minterms (type fd), ON with
   probability 0.45 and don't-care with 0.1.  With 14 inputs its prime
   generation alone takes a second or two, its exact minimization minutes
   and its heuristic one seconds; with 11 inputs the exact minimization is
   done in a fifth of a second, but with exact covering the search runs for
   minutes. */
std::string random_function(int n)
{
    std::string text = ".i " + std::to_string(n) + "\n.o 1\n.type fd\n";
    uint32_t state = 12345;
    for (int m = 0; m < (1 << n); m++) {
        state = state * 1103515245u + 12345u;
        unsigned r = (state >> 16) % 100;
        if (r >= 55)
            continue;
        for (int b = n - 1; b >= 0; b--)
            text += (m >> b) & 1 ? '1' : '0';
        text += r < 45 ? " 1\n" : " -\n";
    }
    return text + ".e\n";
}

/* A small function: the 2-bit adder's three outputs. */
std::string adder2(void)
{
    std::string text = ".i 4\n.o 3\n";
    for (int m = 0; m < 16; m++) {
        int a = m & 3, b = m >> 2, s = a + b;
        for (int i = 3; i >= 0; i--)
            text += (m >> i) & 1 ? '1' : '0';
        text += ' ';
        for (int i = 2; i >= 0; i--)
            text += (s >> i) & 1 ? '1' : '0';
        text += '\n';
    }
    return text + ".e\n";
}

void write_file(const std::string &path, const std::string &text)
{
    FILE *fp = fopen(path.c_str(), "w");
    ASSERT_NE(fp, nullptr);
    fputs(text.c_str(), fp);
    fclose(fp);
}

/* The whole file, or "(missing)" when it cannot be read. */
std::string read_file(const char *path)
{
    FILE *fp = fopen(path, "rb");
    if (fp == nullptr)
        return "(missing)";
    std::string text;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, fp)) > 0)
        text.append(buf, n);
    fclose(fp);
    return text;
}

std::set<std::string> directory_entries(const std::string &dir)
{
    std::set<std::string> names;
    DIR *d = opendir(dir.c_str());
    if (d == nullptr)
        return names;
    while (struct dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    closedir(d);
    return names;
}

/* Every run of a test in one private directory, which is the current
   directory while the test runs. */
class HostInterrupt : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("VEL_VERBOSE_DEBUG");
        unsetenv("VEL_EXACT_COVER");
        ASSERT_NE(getcwd(saved_cwd_, sizeof saved_cwd_), nullptr);
        ASSERT_NE(mkdtemp(dir_), nullptr);
        ASSERT_EQ(chdir(dir_), 0);
        big_ = std::string(dir_) + "/big.pla";
        medium_ = std::string(dir_) + "/medium.pla";
        small_ = std::string(dir_) + "/small.pla";
        write_file(big_, random_function(14));
        write_file(medium_, random_function(11));
        write_file(small_, adder2());
    }
    void TearDown() override
    {
        unsetenv("VEL_EXACT_COVER");
        for (const std::string &name : directory_entries(dir_))
            remove((std::string(dir_) + "/" + name).c_str());
        EXPECT_EQ(chdir(saved_cwd_), 0);
        rmdir(dir_);
    }

    std::string run(const char *mode, const std::string &path)
    {
        char *mode_arg[] = {const_cast<char *>(mode), nullptr};
        char *path_arg[] = {const_cast<char *>(path.c_str()), nullptr};
        testing::internal::CaptureStdout();
        vel_main(mode_arg, path_arg);
        return testing::internal::GetCapturedStdout();
    }

    char saved_cwd_[PATH_MAX];
    char dir_[32] = "/tmp/velmin-interrupt-XXXXXX";
    std::string big_, medium_, small_;
};

/* The interrupt lands, a fifth of a second of processor time into the run,
   in prime generation (qm), in the heuristic loop (velmin) and in the
   branch and bound of exact covering. */
TEST_F(HostInterrupt, InterruptedRunUnwindsAndTheNextRunIsUnaffected)
{
    struct interrupted_case {
        const char *mode;
        const std::string *input;
        bool exact_cover;
    } cases[] = {{"qm", &big_, false}, {"velmin", &big_, false}, {"qm", &medium_, true}};
    for (const interrupted_case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + *c.input + (c.exact_cover ? " exact" : ""));
        ASSERT_EQ(run("qm", small_), "");
        const std::string fresh = read_file("veltemp.out");
        ASSERT_NE(fresh.find(".p "), std::string::npos);

        std::string console;
        if (c.exact_cover)
            setenv("VEL_EXACT_COVER", "1", 1);
        {
            InterruptTimer timer(200000);
            console = run(c.mode, *c.input);
        }
        unsetenv("VEL_EXACT_COVER");
        EXPECT_EQ(console, "velmin: interrupted\nCall to velmin finished with errors.\n");
        EXPECT_EQ(vel_alloc_count(), 0);
        EXPECT_EQ(read_file("veltemp.out"), fresh) << "the earlier veltemp.out was replaced";
        EXPECT_EQ(directory_entries(dir_),
                  (std::set<std::string>{"big.pla", "medium.pla", "small.pla", "veltemp.out"}));

        EXPECT_EQ(run("qm", small_), "");
        EXPECT_EQ(read_file("veltemp.out"), fresh);
        EXPECT_EQ(vel_alloc_count(), 0);
    }
}

/* With the linear relaxation solved at every node of exact covering, the
   interrupt lands in the middle of an LP solve (the delays are swept
   until one does): the run unwinds as any interrupted run, frees the LP
   model the unwinding finds, and leaves no block. */
TEST_F(HostInterrupt, InterruptInAnLpSolveFreesTheModel)
{
    if (!lp_available())
        GTEST_SKIP() << "no LP solver in this build";
    setenv("VEL_EXACT_COVER", "1", 1);
    setenv("VEL_TEST_LP_EVERY_NODE", "1", 1);
    long before = lp_unwound_in_solve();
    for (long usec = 150000; usec < 3000000 && lp_unwound_in_solve() == before; usec += 50000) {
        std::string console;
        {
            InterruptTimer timer(usec);
            console = run("qm", medium_);
        }
        EXPECT_EQ(console, "velmin: interrupted\nCall to velmin finished with errors.\n")
            << usec << " us";
        EXPECT_EQ(vel_alloc_count(), 0) << usec << " us";
        EXPECT_EQ(lp_live_models(), 0) << usec << " us";
    }
    unsetenv("VEL_TEST_LP_EVERY_NODE");
    unsetenv("VEL_EXACT_COVER");
    EXPECT_GT(lp_unwound_in_solve(), before) << "no interrupt landed in an LP solve";
    EXPECT_EQ(run("qm", small_), "");
    EXPECT_EQ(vel_alloc_count(), 0);
}

/* The reader looks for interrupts too: a file of 64 MB of blanks before
   its one cube takes a good part of a second to read, and the interrupt
   lands in it. */
TEST_F(HostInterrupt, ReaderIsInterrupted)
{
    const std::string huge = std::string(dir_) + "/blanks.pla";
    write_file(huge, ".i 1\n.o 1\n" + std::string(64 << 20, ' ') + "1 1\n");
    std::string console;
    {
        InterruptTimer timer(20000);
        console = run("echo", huge);
    }
    EXPECT_EQ(console, "velmin: interrupted\nCall to velmin finished with errors.\n");
    EXPECT_EQ(vel_alloc_count(), 0);
    remove(huge.c_str());
}

/* A request made between two calls belongs to neither: the next call
   starts without it.  The run is long enough (a fifth of a second) to ask
   for interrupts many times. */
TEST_F(HostInterrupt, RequestBeforeACallIsForgotten)
{
    ASSERT_EQ(run("qm", medium_), "");
    const std::string fresh = read_file("veltemp.out");
    remove("veltemp.out");
    vel_request_interrupt();
    EXPECT_EQ(run("qm", medium_), "");
    EXPECT_EQ(read_file("veltemp.out"), fresh);
}

} // namespace
