/*
 * The output file shared by writers in one directory.  Each run writes its
 * result under a name of its own and renames it over veltemp.out, so a
 * reader of veltemp.out always finds one writer's whole result, and no
 * writer fails because another one is writing.  Eight processes run the
 * entry over and over in one directory, each on its own function, and
 * after every run read veltemp.out back.
 *
 * A write that fails (here: past the process's file size limit, which
 * would raise SIGXFSZ and end the process) fails the run cleanly: the
 * temporary file is removed, an earlier veltemp.out stays, the system's
 * reason is kept (and logged with the failure), and the signal's
 * disposition is the host's again after.
 */
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../../src/entry/entry.h"
#include "../../src/host/message.h"
#include "../../src/host/host.h"
#include "test_regress_run.h"

namespace {

const int writers = 8;
const int runs_per_writer = 100;

/* Writer k's function: four inputs, true on the minterms m with
   (m * (k + 3)) mod 7 < 3, so that each writer's result is its own. */
std::string function_of(int k)
{
    std::string text = ".i 4\n.o 1\n";
    for (int m = 0; m < 16; m++) {
        if ((m * (k + 3)) % 7 >= 3)
            continue;
        for (int b = 3; b >= 0; b--)
            text += (m >> b) & 1 ? '1' : '0';
        text += " 1\n";
    }
    return text + ".e\n";
}

std::string run_quietly(const std::string &path)
{
    char mode[] = "qm";
    char *mode_arg[] = {mode, nullptr};
    char *path_arg[] = {const_cast<char *>(path.c_str()), nullptr};
    vel_main(mode_arg, path_arg);
    bool found;
    return read_whole_file("veltemp.out", &found);
}

/* The child's exit status: bit 0 when it read a veltemp.out that is no
   writer's whole result, bit 1 when one of its runs reported a failure. */
int writer_process(const std::string &path, const std::vector<std::string> &results)
{
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    int status = 0;
    for (int r = 0; r < runs_per_writer; r++) {
        std::string text = run_quietly(path);
        if (vel_last_status() != VEL_STATUS_WROTE)
            status |= 2;
        bool whole = false;
        for (const std::string &result : results)
            whole = whole || text == result;
        if (!whole)
            status |= 1;
    }
    return status;
}

TEST(HostOutput, WritersSharingADirectoryNeverSeeATornFileOrAFalseFailure)
{
    char cwd[PATH_MAX];
    char dir[] = "/tmp/velmin-writers-XXXXXX";
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);

    std::vector<std::string> inputs, results;
    for (int k = 0; k < writers; k++) {
        inputs.push_back(std::string(dir) + "/f" + std::to_string(k) + ".pla");
        FILE *fp = fopen(inputs.back().c_str(), "w");
        ASSERT_NE(fp, nullptr);
        fputs(function_of(k).c_str(), fp);
        fclose(fp);
        testing::internal::CaptureStdout();
        results.push_back(run_quietly(inputs.back()));
        testing::internal::GetCapturedStdout();
        ASSERT_NE(results.back().find(".p "), std::string::npos);
    }

    fflush(stdout);
    std::vector<pid_t> children;
    for (int k = 0; k < writers; k++) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0)
            _exit(writer_process(inputs[k], results));
        children.push_back(pid);
    }
    for (int k = 0; k < writers; k++) {
        int status = 0;
        ASSERT_EQ(waitpid(children[k], &status, 0), children[k]);
        ASSERT_TRUE(WIFEXITED(status)) << "writer " << k;
        EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "writer " << k << " read a torn veltemp.out";
        EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "a run of writer " << k << " failed";
    }

    /* Nothing is left under a temporary name. */
    DIR *d = opendir(dir);
    ASSERT_NE(d, nullptr);
    while (struct dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        EXPECT_TRUE(name == "veltemp.out" || name.compare(0, 1, "f") == 0) << name;
        remove((std::string(dir) + "/" + name).c_str());
    }
    closedir(d);
    EXPECT_EQ(chdir(cwd), 0);
    rmdir(dir);
}

/* The names in dir other than "." and "..". */
std::vector<std::string> names_in(const std::string &dir)
{
    std::vector<std::string> names;
    DIR *d = opendir(dir.c_str());
    if (d == nullptr)
        return names;
    while (struct dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(d);
    return names;
}

void (*file_size_handler(void))(int)
{
    struct sigaction now;
    sigaction(SIGXFSZ, nullptr, &now);
    return now.sa_handler;
}

void note_signal(int)
{
}

/* The detail of the last run's "Failed to write" message, as the log
   keeps it for the hosts: the system's reason. */
std::string failure_reason()
{
    for (int i = 0; i < vel_log_size(); i++) {
        const log_entry *e = vel_log_entry(i);
        if (e->id == MSG_OUTPUT_FAILED)
            return e->detail;
    }
    return "(no failure)";
}

TEST(HostOutput, AWritePastTheFileSizeLimitFailsAndLeavesNothingBehind)
{
    char cwd[PATH_MAX];
    char dir[] = "/tmp/velmin-fsize-XXXXXX";
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_NE(mkdtemp(dir), nullptr);
    ASSERT_EQ(chdir(dir), 0);

    /* 4 000 distinct minterms over 16 inputs: the echo of all three sets
       is some hundred kilobytes. */
    std::string text = ".i 16\n.o 1\n";
    for (int m = 0; m < 4000; m++) {
        int v = (m * 40503) & 0xffff;
        for (int b = 15; b >= 0; b--)
            text += (v >> b) & 1 ? '1' : '0';
        text += " 1\n";
    }
    std::string input = std::string(dir) + "/input.pla";
    FILE *fp = fopen(input.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    fputs(text.c_str(), fp);
    fclose(fp);
    fp = fopen("veltemp.out", "wb");
    ASSERT_NE(fp, nullptr);
    fputs("earlier\n", fp);
    fclose(fp);

    /* The default action of SIGXFSZ ends the process: a write that raised
       it would end this test. */
    std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 16384;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    char mode[] = "echo";
    char *mode_arg[] = {mode, nullptr};
    char *path_arg[] = {const_cast<char *>(input.c_str()), nullptr};
    testing::internal::CaptureStdout();
    vel_main(mode_arg, path_arg);
    std::string console = testing::internal::GetCapturedStdout();
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(console, "Failed to write truth table for mode  echo\n");
    EXPECT_NE(vel_last_status() & VEL_STATUS_FAILED, 0);
    EXPECT_EQ(vel_last_status() & VEL_STATUS_WROTE, 0);
    EXPECT_EQ(vel_last_write_errno(), EFBIG);
    EXPECT_EQ(failure_reason(), strerror(EFBIG));
    EXPECT_EQ(file_size_handler(), SIG_DFL);
    bool found;
    EXPECT_EQ(read_whole_file("veltemp.out", &found), "earlier\n");
    std::vector<std::string> names = names_in(dir);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"input.pla", "veltemp.out"}));

    /* Without the limit the same run writes, and no reason is left. */
    testing::internal::CaptureStdout();
    vel_main(mode_arg, path_arg);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(vel_last_status(), VEL_STATUS_WROTE);
    EXPECT_EQ(vel_last_write_errno(), 0);
    EXPECT_EQ(failure_reason(), "(no failure)");
    EXPECT_GT(read_whole_file("veltemp.out", &found).size(), small.rlim_cur);

    for (const std::string &name : names_in(dir))
        remove((std::string(dir) + "/" + name).c_str());
    EXPECT_EQ(chdir(cwd), 0);
    rmdir(dir);
}

TEST(HostOutput, TheFileSizeSignalIsIgnoredOnlyWhileAnOutputIsOpen)
{
    char dir[] = "/tmp/velmin-fsize-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string target = std::string(dir) + "/out.txt";
    std::signal(SIGXFSZ, note_signal);
    for (int commit = 0; commit < 2; commit++) {
        FILE *fp = vel_fopen_replacing(target.c_str());
        ASSERT_NE(fp, nullptr);
        EXPECT_EQ(file_size_handler(), SIG_IGN);
        fputs("text\n", fp);
        if (commit) {
            EXPECT_EQ(vel_fcommit(fp), 0);
            EXPECT_EQ(vel_last_write_errno(), 0);
        } else {
            vel_close_open_streams();
        }
        EXPECT_EQ(file_size_handler(), note_signal);
    }
    std::signal(SIGXFSZ, SIG_DFL);

    /* An output that cannot be opened keeps the system's reason. */
    EXPECT_EQ(vel_fopen_replacing((std::string(dir) + "/no/such/dir/out.txt").c_str()), nullptr);
    EXPECT_EQ(vel_last_write_errno(), ENOENT);
    EXPECT_EQ(file_size_handler(), SIG_DFL);
    remove(target.c_str());
    rmdir(dir);
}

} // namespace
