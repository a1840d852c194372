/*
 * The message log: every message a run gives is logged with its code, its
 * severity and its input line, as printed; the catalogue's codes are
 * unique and every row has a text or is made at its call.
 */
#include <set>
#include <string>

#include "../../src/host/message.h"
#include "test_regress_run.h"

namespace {

struct Logged {
    std::string code;
    int severity;
    int line;
    std::string text;
};

std::vector<Logged> log_of_run(const std::string &text, const char *mode = "velmin")
{
    char path[] = "/tmp/velmin-msg-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, text.data(), text.size()), (ssize_t)text.size());
    close(fd);
    run_entry_in_temp_dir(mode, path);
    remove(path);
    std::vector<Logged> out;
    for (int i = 0; i < vel_log_size(); i++) {
        const log_entry *e = vel_log_entry(i);
        out.push_back({vel_message_code(e->id), vel_message_severity(e->id), e->line, e->text});
    }
    return out;
}

TEST(HostMessages, CodesAreUniqueAndWordsInLowerCase)
{
    std::set<std::string> seen;
    for (int id = 0; id < MSG_COUNT; id++) {
        std::string code = vel_message_code(id);
        EXPECT_TRUE(seen.insert(code).second) << code;
        for (char c : code)
            EXPECT_TRUE((c >= 'a' && c <= 'z') || c == '_' || (c >= '0' && c <= '9')) << code;
    }
}

/* Warnings carry the line they concern; a fatal error while reading
   carries the reader's line; the unwinding adds its own entry. */
TEST(HostMessages, ARunLogsWhatItPrintsWithLines)
{
    std::vector<Logged> log = log_of_run(".i 3\n.o 1\n1x1 1\n0-0 1\n.e\n");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].code, "read_line_ignored");
    EXPECT_EQ(log[0].severity, SEV_WARNING);
    EXPECT_EQ(log[0].line, 3);
    EXPECT_EQ(log[0].text, "warning): input line #3 ignored");

    log = log_of_run("# a comment\n.i 2\n.o 1\n.i 3\n.o 2\n11 1\n.e\n");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].code, "read_extra_declaration");
    EXPECT_EQ(log[0].line, 4);
    EXPECT_EQ(log[1].text, "extra .o ignored");
    EXPECT_EQ(log[1].line, 5);

    log = log_of_run(".o 1\n.i 2\n11 1\n");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].code, "read_o_before_i");
    EXPECT_EQ(log[0].severity, SEV_ERROR);
    EXPECT_EQ(log[0].line, 1);
    EXPECT_EQ(log[0].text, ".o cannot appear before .i");
    EXPECT_EQ(log[1].code, "run_aborted");

    log = log_of_run(".i 2\n.o 1\n.type fr\n11 1\n11 0\n.e\n");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].code, "sets_on_off_overlap");

    log = log_of_run(".i 2\n.o 1\n11 1\n.e\n", "fast");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].code, "mode_unknown");
    EXPECT_EQ(log[0].text, "Unknown option fast");
    EXPECT_EQ(vel_alloc_count(), 0);
}

/* The log keeps its first entries and counts every one. */
TEST(HostMessages, TheLogCountsPastItsCapacity)
{
    std::string text = ".i 2\n.o 1\n";
    const int lines = LOG_CAPACITY + 40;
    for (int i = 0; i < lines; i++)
        text += "1x 1\n";
    text += "11 1\n.e\n";
    log_of_run(text);
    EXPECT_EQ(vel_log_size(), LOG_CAPACITY);
    EXPECT_EQ(vel_log_count(MSG_READ_LINE_IGNORED), lines);
    EXPECT_EQ(vel_log_entry(LOG_CAPACITY - 1)->line, LOG_CAPACITY + 2);
}

} // namespace
