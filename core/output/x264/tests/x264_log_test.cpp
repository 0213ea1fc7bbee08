#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/x264/child_process.h"
#include "output/x264/x264_log.h"

namespace tandra {
namespace {

TEST(X264Log, InvalidUtf8InTheLogIsReplacedAndReadingGoesOn) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    OwnedFd read_end(ends[0]);
    {
        OwnedFd write_end(ends[1]);
        const std::string text = "  first \xff\xfe line \r\n\n\t\nx264 [error]: bad\nlast\n";
        ASSERT_EQ(::write(write_end.get(), text.data(), text.size()),
                  static_cast<ssize_t>(text.size()));
    }
    X264Log log;
    read_x264_log(read_end.get(), log);
    EXPECT_EQ(std::vector<std::string>(log.lines.begin(), log.lines.end()),
              (std::vector<std::string>{"first \xEF\xBF\xBD\xEF\xBF\xBD line",
                                        "x264 [error]: bad", "last"}));
    EXPECT_EQ(x264_last_stderr_line(log), "x264 [error]: bad");
}

TEST(X264Log, KeepsTheLast12LinesAndPrintsEachWithoutItsLineEnd) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    OwnedFd read_end(ends[0]);
    {
        OwnedFd write_end(ends[1]);
        std::string text;
        for (int line = 1; line <= 13; ++line) {
            text += "line " + std::to_string(line) + "\r\n";
            text += line % 2 == 0 ? "   \t\n" : "\n";
        }
        ASSERT_EQ(::write(write_end.get(), text.data(), text.size()),
                  static_cast<ssize_t>(text.size()));
    }
    X264Log log;
    ::testing::internal::CaptureStderr();
    read_x264_log(read_end.get(), log);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    std::vector<std::string> kept;
    std::string expected_print;
    for (int line = 1; line <= 13; ++line) {
        if (line >= 2) {
            kept.push_back("line " + std::to_string(line));
        }
        expected_print += "[tandra-x264] line " + std::to_string(line) + "\n";
    }
    EXPECT_EQ(std::vector<std::string>(log.lines.begin(), log.lines.end()), kept);
    EXPECT_EQ(printed, expected_print);
}

}  // namespace
}  // namespace tandra
