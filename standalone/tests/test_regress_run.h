/*
 * test_regress_run.h -- one call of the entry, as the host makes it, in a
 * private directory.
 *
 * The entry writes veltemp.out into the current directory, so each run
 * gets a fresh temporary directory as its working directory; the console
 * text is captured and the output file, when the run wrote one, is read
 * back before the directory is removed.
 */
#ifndef VELMIN_TEST_REGRESS_RUN_H
#define VELMIN_TEST_REGRESS_RUN_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../../src/entry/entry.h"
#include "../../src/host/host.h"

struct EntryRun {
    std::string console;
    bool wrote = false;
    std::string output; /* veltemp.out, when wrote */
};

inline std::string read_whole_file(const std::string &path, bool *found)
{
    std::string text;
    FILE *fp = fopen(path.c_str(), "rb");
    *found = fp != nullptr;
    if (fp == nullptr)
        return text;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, fp)) > 0)
        text.append(buf, n);
    fclose(fp);
    return text;
}

inline void set_env_flag(const char *name, bool on)
{
    if (on)
        setenv(name, "1", 1);
    else
        unsetenv(name);
}

/* vel_main(mode, path) in a new temporary directory; path must be absolute.
   The environment variables are set for this call only. */
inline EntryRun run_entry_in_temp_dir(const std::string &mode, const std::string &path,
                                      bool verbose_debug = false, bool exact_cover = false)
{
    EntryRun run;
    char cwd[PATH_MAX];
    char dir[] = "/tmp/velmin-test-XXXXXX";
    if (getcwd(cwd, sizeof cwd) == nullptr || mkdtemp(dir) == nullptr || chdir(dir) != 0) {
        ADD_FAILURE() << "cannot make a private directory";
        return run;
    }
    set_env_flag("VEL_VERBOSE_DEBUG", verbose_debug);
    set_env_flag("VEL_EXACT_COVER", exact_cover);
    char *mode_arg[] = {const_cast<char *>(mode.c_str()), nullptr};
    char *path_arg[] = {const_cast<char *>(path.c_str()), nullptr};
    testing::internal::CaptureStdout();
    vel_main(mode_arg, path_arg);
    run.console = testing::internal::GetCapturedStdout();
    unsetenv("VEL_VERBOSE_DEBUG");
    unsetenv("VEL_EXACT_COVER");

    std::string out = std::string(dir) + "/veltemp.out";
    run.output = read_whole_file(out, &run.wrote);
    remove(out.c_str());
    if (chdir(cwd) != 0 || rmdir(dir) != 0)
        ADD_FAILURE() << "the run left files in " << dir;
    return run;
}

/* Writes text into a new temporary file and returns its absolute path. */
inline std::string write_temp_file(const std::string &text)
{
    char name[] = "/tmp/velmin-input-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) {
        ADD_FAILURE() << "cannot create a temporary file";
        return "";
    }
    FILE *fp = fdopen(fd, "wb");
    fwrite(text.data(), 1, text.size(), fp);
    fclose(fp);
    return name;
}

/* How a run must end. */
struct expectation {
    enum kind { none, output, no_output, error } what = none;
    std::string message;
};

inline bool contains(const std::string &s, const std::string &part)
{
    return s.find(part) != std::string::npos;
}

/* The head of a long console text, for failure messages. */
inline std::string excerpt(const std::string &s)
{
    return s.size() <= 2000 ? s : s.substr(0, 2000) + "...\n";
}

inline void check_run(const EntryRun &run, const expectation &e, const std::string &what)
{
    const std::string stopped = "Call to velmin finished with errors.\n";
    switch (e.what) {
    case expectation::output:
        EXPECT_TRUE(run.wrote) << what << "\n" << excerpt(run.console);
        EXPECT_FALSE(contains(run.console, stopped)) << what << "\n" << excerpt(run.console);
        EXPECT_FALSE(contains(run.console, "did not verify")) << what << "\n" << excerpt(run.console);
        EXPECT_FALSE(contains(run.console, "Failed to write")) << what << "\n" << excerpt(run.console);
        break;
    case expectation::no_output:
        EXPECT_FALSE(run.wrote) << what;
        EXPECT_FALSE(contains(run.console, stopped)) << what << "\n" << excerpt(run.console);
        break;
    case expectation::error:
        EXPECT_FALSE(run.wrote) << what;
        EXPECT_TRUE(contains(run.console, "velmin: " + e.message + "\n" + stopped))
            << what << "\n" << excerpt(run.console);
        break;
    case expectation::none:
        ADD_FAILURE() << what << ": no \"# expect: ...\" line";
        break;
    }
}

#endif
