#include "answers/reply_steps/capture_health_items.h"

#include <gtest/gtest.h>

#include <limits>

#include "json/write.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

Uuid id_ending(uint8_t last) {
    Uuid id{};
    id.bytes[15] = last;
    return id;
}

std::string item_text(const CaptureHealthEntry& entry, const CaptureKinds& kinds = {}) {
    json::Array out;
    capture_health_items(std::span(&entry, 1), kinds, out);
    EXPECT_EQ(out.size(), 1u);
    return json::to_compact_text(out.at(0));
}

TEST(CaptureHealthItems, FreshRatesToOneDecimalOrNull) {
    struct Case {
        std::optional<double> fps;
        std::string member;
    };
    const Case cases[] = {
        {29.96, R"("fresh_fps":30.0)"},
        {0.04, R"("fresh_fps":0.0)"},
        {0.25, R"("fresh_fps":0.3)"},
        {std::nullopt, R"("fresh_fps":null)"},
        {std::numeric_limits<double>::infinity(), R"("fresh_fps":null)"},
        {std::numeric_limits<double>::quiet_NaN(), R"("fresh_fps":null)"},
    };
    for (const Case& c : cases) {
        CaptureHealthEntry entry;
        entry.fresh_fps = c.fps;
        std::string text = item_text(entry);
        EXPECT_NE(text.find(c.member), std::string::npos) << text;
    }
}

TEST(CaptureHealthItems, WholeObjectInKeyOrder) {
    CaptureHealthEntry entry;
    entry.fresh_fps = 59.94;
    entry.name = "Game \"A\"";
    entry.starved_for = 1s + 234500us;  // 1.2345 s
    entry.id = id_ending(0x2a);
    entry.on_program = true;
    entry.starved = true;
    entry.why = StarvingCause::gpu_busy;
    CaptureKinds kinds{{entry.id, "window"}};
    EXPECT_EQ(item_text(entry, kinds),
              R"({"fresh_fps":59.9,"id":"00000000-0000-0000-0000-00000000002a","kind":"window",)"
              R"("name":"Game \"A\"","on_program":true,"starved":true,"starved_ms":1234,)"
              R"("why":"gpu_busy"})");
}

TEST(CaptureHealthItems, KindFallsBackAndCausesRead) {
    CaptureHealthEntry entry;
    entry.id = id_ending(1);
    CaptureKinds kinds{{id_ending(2), "display"}};
    std::string text = item_text(entry, kinds);
    EXPECT_NE(text.find(R"("kind":"other")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("why":null)"), std::string::npos) << text;
    entry.why = StarvingCause::screen_changed_more;
    EXPECT_NE(item_text(entry).find(R"("why":"screen_changed_more")"), std::string::npos);
}

TEST(CaptureHealthItems, AppendsInGivenOrderAndEmptyGivesNothing) {
    json::Array out{json::Value("kept")};
    capture_health_items({}, {}, out);
    EXPECT_EQ(out.size(), 1u);
    std::vector<CaptureHealthEntry> entries(3);
    entries[0].name = "c";
    entries[1].name = "a";
    entries[2].name = "b";
    capture_health_items(entries, {}, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(*out[1].find("name"), json::Value("c"));
    EXPECT_EQ(*out[2].find("name"), json::Value("a"));
    EXPECT_EQ(*out[3].find("name"), json::Value("b"));
}

}  // namespace
}  // namespace tandra
