#include "quillet/log/log_sink.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quillet::log {
namespace {

struct Received {
    std::vector<std::pair<uint32_t, std::string>> lines;
};

void record(void* user, uint32_t level, const char* text) {
    static_cast<Received*>(user)->lines.emplace_back(level, text);
}

class LogSinkTest : public ::testing::Test {
protected:
    void TearDown() override { SetLogSink(nullptr, nullptr); }
};

TEST_F(LogSinkTest, WithoutCallbackALineGoesToStandardErrorWithALineFeed) {
    testing::internal::CaptureStderr();
    EmitLog(kWarning, "[qlp] a line");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[qlp] a line\n");
}

TEST_F(LogSinkTest, CallbackGetsTheLineWithoutLineFeedAndItsLevel) {
    Received received;
    SetLogSink(record, &received);
    LogPrintf(kInfo, "I", "Quillet.Publish", "registered %d", 3);
    EmitLog(kError, "[quillet-tls] x");
    ASSERT_EQ(received.lines.size(), 2u);
    EXPECT_EQ(received.lines[0], (std::pair<uint32_t, std::string>{2, "[Quillet.Publish] registered 3"}));
    EXPECT_EQ(received.lines[1], (std::pair<uint32_t, std::string>{0, "[quillet-tls] x"}));
}

TEST_F(LogSinkTest, NullCallbackSendsLinesToStandardErrorAgain) {
    Received received;
    SetLogSink(record, &received);
    SetLogSink(nullptr, nullptr);
    testing::internal::CaptureStderr();
    LogPrintf(kWarning, "W", "Quillet", "back %s", "here");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Quillet] back here\n");
    EXPECT_TRUE(received.lines.empty());
}

TEST_F(LogSinkTest, DebugLineNeverReachesTheCallback) {
    Received received;
    SetLogSink(record, &received);
    testing::internal::CaptureStderr();
    LogPrintf(kDebug, "D", "Quillet", "post-drain buf=%zu", size_t{4});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[D/Quillet] post-drain buf=4\n");
    EXPECT_TRUE(received.lines.empty());
}

TEST_F(LogSinkTest, LongMessageIsWrittenWhole) {
    Received received;
    SetLogSink(record, &received);
    const std::string long_text(3000, 'x');
    LogPrintf(kInfo, "I", "Quillet", "%s!", long_text.c_str());
    ASSERT_EQ(received.lines.size(), 1u);
    EXPECT_EQ(received.lines[0].second, "[Quillet] " + long_text + "!");
}

}  // namespace
}  // namespace quillet::log
