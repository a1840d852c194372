/*
 * The entry's frame: the start of a run (flags, banner, recovery from an
 * aborted call) and a missing input file.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "../../src/entry/entry.h"
#include "../../src/run/context.h"
#include "test_cube_helpers.h"

namespace {

std::string run_entry(const char *mode, const char *path)
{
    char *args[2] = {const_cast<char *>(mode), const_cast<char *>(path)};
    testing::internal::CaptureStdout();
    vel_main(&args[0], &args[1]);
    return testing::internal::GetCapturedStdout();
}

class HostEntry : public testing::Test {
protected:
    void SetUp() override { unsetenv("VEL_VERBOSE_DEBUG"); }
    void TearDown() override
    {
        unsetenv("VEL_VERBOSE_DEBUG");
        EXPECT_EQ(vel_alloc_count(), 0);
    }
};

TEST_F(HostEntry, MissingInputIsReportedAndNothingElse)
{
    EXPECT_EQ(run_entry("echo", "/nonexistent/dir/in.pla"),
              "Unable to open /nonexistent/dir/in.pla\n");
}

/* What is not a regular file is refused at once, without waiting for a
   writer that may never come: a FIFO nobody writes, a directory, a device.
   Nothing stays open or allocated. */
TEST_F(HostEntry, InputsThatAreNotRegularFilesAreRefusedWithoutBlocking)
{
    char dir[] = "/tmp/velmin-special-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/in.pla";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int lowest_free = open("/dev/null", O_RDONLY);
    close(lowest_free);
    for (const std::string &path : {fifo, std::string(dir), std::string("/dev/null")}) {
        EXPECT_EQ(run_entry("echo", path.c_str()), "Unable to open " + path + ": not a regular file\n");
        int fd = open("/dev/null", O_RDONLY);
        EXPECT_EQ(fd, lowest_free) << path << ": a descriptor was left open";
        close(fd);
    }
    remove(fifo.c_str());
    rmdir(dir);
}

/* Flags left over from an earlier run are reset; "VEL_VERBOSE_DEBUG", even
   empty, switches on exactly the three tracing flags and the banner. */
TEST_F(HostEntry, EveryCallResetsTheFlags)
{
    for (const char *debug : {(const char *)nullptr, "", "1"}) {
        if (debug)
            setenv("VEL_VERBOSE_DEBUG", debug, 1);
        else
            unsetenv("VEL_VERBOSE_DEBUG");
        vel_run->trace = vel_run->summary = vel_run->verbose_debug = debug ? 0 : 1;
        vel_run->use_super_gasp = vel_run->vosk = 1;
        vel_run->single_row_mv = vel_run->toggle = vel_run->echo_comments = 0;
        std::string out = run_entry("velmin", "/nonexistent.pla");
        const int on = debug != nullptr;
        EXPECT_EQ(out, std::string(on ? "# velmin 0.1.0\n" : "") +
                           "Unable to open /nonexistent.pla\n");
        EXPECT_EQ(vel_run->trace, on);
        EXPECT_EQ(vel_run->summary, on);
        EXPECT_EQ(vel_run->verbose_debug, on);
        EXPECT_EQ(vel_run->use_super_gasp + vel_run->vosk, 0);
        EXPECT_EQ(vel_run->single_row_mv + vel_run->toggle + vel_run->echo_comments, 3);
    }
}

/* A call aborted from outside (the host's own error jump) leaves blocks,
   a family on the free list, a geometry and an open stream behind; the next
   call releases them all and starts from an empty geometry. */
TEST_F(HostEntry, CallAfterAnAbortedCallStartsFromNothing)
{
    setup_geometry(Layout(3, {2}));
    sf_free(sf_new(8, cube.num_parts));
    vel_calloc(10, 10);
    FILE *fp = vel_fopen("/dev/null", "r");
    ASSERT_NE(fp, nullptr);
    const int fd = fileno(fp);
    ASSERT_GT(vel_alloc_count(), 3);

    EXPECT_EQ(run_entry("echo", "/nonexistent.pla"), "Unable to open /nonexistent.pla\n");
    EXPECT_EQ(vel_alloc_count(), 0);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1) << "the stream is still open";
    EXPECT_EQ(cube.num_vars, 0);
    EXPECT_EQ(cube.part_count, nullptr);
    EXPECT_EQ(cube.scratch, nullptr);

    set_family *F = sf_new(2, 40);
    EXPECT_EQ(vel_alloc_count(), 2) << "a fresh record, not a released one from the free list";
    sf_free(F);
    sf_cleanup();
}

} // namespace
