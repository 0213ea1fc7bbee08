#include "output/captions/caption_send.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "json/write.h"
#include "output/captions/caption_registry.h"

namespace tandra::output {
namespace {

struct LogLines {
    std::vector<std::string> lines;
    CaptionLog log() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

TEST(CaptionSend, CutsALongTextBeforeTheCharacterItsLimitFallsIn) {
    // 5,000 bytes: 3,999 of ASCII, then two-byte characters, so that byte 4,000 is the second
    // half of one.
    std::string text(3999, 'a');
    for (int i = 0; i < 500; ++i) {
        text += "\u00E9";
    }
    text += "b";
    ASSERT_EQ(text.size(), 5000u);
    EXPECT_EQ(cut_caption_text(text).size(), 3999u);
    ManualClock clock;
    LogLines log;
    send_captions(text, clock, log.log());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.lines[0].ends_with("(3999 characters)")) << log.lines[0];

    std::string even(3998, 'a');
    while (even.size() < 5000) {
        even += "\u00E9";
    }
    EXPECT_EQ(cut_caption_text(even).size(), 4000u);
    EXPECT_EQ(cut_caption_text("short"), "short");
}

TEST(CaptionSend, WithNothingRunningTheTextIsDroppedAndSaidSo) {
    ManualClock clock;
    LogLines log;
    const CaptionSendResult result = send_captions("h\u00E9llo", clock, log.log());
    EXPECT_EQ(result, (CaptionSendResult{0, 0, false}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "[tandra-captions] caption dropped: nothing is live or recording "
                             "(5 characters)"}));
    EXPECT_TRUE(send_captions("  ", clock, log.log()).cleared);
}

TEST(CaptionSend, EveryLiveQueueTakesTheText) {
    ManualClock clock;
    LogLines log;
    auto first = new_caption_queue();
    auto second = new_caption_queue();
    { auto gone = new_caption_queue(); }
    EXPECT_EQ(live_caption_queues().size(), 2u);
    const CaptionSendResult result = send_captions("hello world", clock, log.log());
    EXPECT_EQ(result, (CaptionSendResult{2, 1, false}));
    EXPECT_EQ(first->state.strict()->items.size(), 2u);
    EXPECT_EQ(second->state.strict()->items.size(), 2u);
    EXPECT_TRUE(log.lines.empty());
    second.reset();
    EXPECT_EQ(send_captions("", clock, log.log()), (CaptionSendResult{1, 0, true}));
    EXPECT_EQ(first->state.strict()->items, (std::deque<CaptionItem>{ClearItem{2}}));
}

TEST(CaptionSend, TheResultReadsAsJson) {
    EXPECT_EQ(json::to_compact_text(caption_send_result_to_json(CaptionSendResult{2, 3, false})),
              R"({"cleared":false,"encodes":2,"rows":3})");
}

std::string lines_of(int count, int first) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += "row" + std::to_string(first + i) + "\n";
    }
    return text;
}

TEST(CaptionSend, SkippedLinesAreReportedAtMostEveryTenSeconds) {
    ManualClock clock;
    LogLines log;
    auto queue = new_caption_queue();
    send_captions(lines_of(30, 1000), clock, log.log());
    ASSERT_EQ(log.lines.size(), 1u);
    const uint64_t skipped = queue->state.strict()->skipped_lines;
    ASSERT_GT(skipped, 0u);
    EXPECT_EQ(log.lines[0], "[tandra-captions] captions ran 4 s behind; " +
                                std::to_string(skipped) +
                                " older line(s) skipped (said at most every 10 s)");
    clock.advance(std::chrono::seconds(9));
    send_captions(lines_of(30, 2000), clock, log.log());
    EXPECT_EQ(log.lines.size(), 1u);  // counted, not said yet
    const uint64_t later = queue->state.strict()->skipped_lines - skipped;
    ASSERT_GT(later, 0u);
    clock.advance(std::chrono::seconds(1));
    send_captions(lines_of(30, 3000), clock, log.log());
    ASSERT_EQ(log.lines.size(), 2u);
    const uint64_t last = queue->state.strict()->skipped_lines - skipped - later;
    EXPECT_EQ(log.lines[1], "[tandra-captions] captions ran 4 s behind; " +
                                std::to_string(later + last) +
                                " older line(s) skipped (said at most every 10 s)");
}

}  // namespace
}  // namespace tandra::output
