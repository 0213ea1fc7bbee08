#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "answers/replies/detector_fire_records.h"
#include "json/record_io.h"

namespace tandra {
namespace {

constexpr const char* id1 = "0190f3a2-7c1e-7abc-8def-0123456789a1";
constexpr const char* id2 = "0190f3a2-7c1e-7abc-8def-0123456789a2";

Uuid uuid(const char* text) { return parse_uuid(text).value(); }

FireEvent plain_fire() {
    FireEvent e;
    e.id = "f1";
    e.at_ms = 1766000000000;
    e.at = "2025-12-17 19:33:20";
    e.detector = uuid(id1);
    e.detector_name = "Kill feed";
    e.source = uuid(id2);
    e.source_name = "Game";
    e.enter = 0.8f;
    e.exit = 0.5f;
    e.margin = 0.25;
    e.steadiness = "steady";
    e.enter_samples = 3;
    e.exit_samples = 2;
    return e;
}

std::string plain_fire_text() {
    return std::string(R"({"id":"f1","at_ms":1766000000000,"at":"2025-12-17 19:33:20",)") +
           R"("kind":"enter","detector":")" + id1 + R"(","detector_name":"Kill feed","source":")" +
           id2 +
           R"(","source_name":"Game","score":null,"enter":0.8,)"
           R"("exit":0.5,"matched":null,"runner_up":null,"references":[],"all_pictures":false,)"
           R"("margin":0.25,"steadiness":"steady","enter_samples":3,"exit_samples":2,"rules":[]})";
}

TEST(DetectorFireRecords, ASavedFireThatDroppedNothingHasNeitherKey) {
    EXPECT_EQ(fire_events_text({plain_fire()}).value(), "[" + plain_fire_text() + "]");
    EXPECT_EQ(read_fire_event(plain_fire_text()).value(), plain_fire());
}

TEST(DetectorFireRecords, AFullFireIsWrittenInTableOrderAndReadsBack) {
    FireEvent e = plain_fire();
    e.kind = FireSide::exit;
    e.role = "watch";
    e.score = std::numeric_limits<float>::quiet_NaN();
    RefScore found{0, "best", "picture", "skull.png", {}, 0.9f, {0, 0, 10, 20}, {{1, 2, 3, 4}}};
    RefScore missed{1, "second", "words", {}, "GG", 0.25f, {0.5, 0, 1, 1}, {}};
    e.matched = found;
    e.runner_up = missed;
    e.references = {found, missed};
    e.rules = {{uuid(id1), "Cheer", "switched scene"}};
    e.reason = "score above enter";
    e.frame_size = std::array<uint32_t, 2>{1920, 1080};
    e.region_png = "r.png";
    e.frame_jpg = "f.jpg";
    e.dropped_before = 4;
    e.saved = false;
    const std::string found_text =
        R"({"index":0,"which":"best","kind":"picture","file":"skull.png","score":0.9,)"
        R"("region":[0.0,0.0,10.0,20.0],"found_at":[1.0,2.0,3.0,4.0]})";
    const std::string missed_text =
        R"({"index":1,"which":"second","kind":"words","words":"GG","score":0.25,)"
        R"("region":[0.5,0.0,1.0,1.0]})";
    const std::string text = fire_events_text({e}).value();
    EXPECT_EQ(text, std::string(R"([{"id":"f1","at_ms":1766000000000,"at":"2025-12-17 19:33:20",)") +
                        R"("kind":"exit","detector":")" + id1 +
                        R"(","detector_name":"Kill feed","source":")" + id2 +
                        R"(","source_name":"Game","role":"watch","score":null,)"
                        R"("enter":0.8,"exit":0.5,"matched":)" +
                        found_text + R"(,"runner_up":)" + missed_text + R"(,"references":[)" +
                        found_text + "," + missed_text +
                        R"(],"all_pictures":false,"margin":0.25,"steadiness":"steady",)"
                        R"("enter_samples":3,"exit_samples":2,"rules":[{"id":")" +
                        id1 +
                        R"(","name":"Cheer","action":"switched scene"}],)"
                        R"("reason":"score above enter","frame_size":[1920,1080],)"
                        R"("region_png":"r.png","frame_jpg":"f.jpg","dropped_before":4,)"
                        R"("saved":false}])");
    FireEvent back = read_fire_event(text.substr(1, text.size() - 2)).value();
    EXPECT_FALSE(back.score.has_value());  // null reads as none
    e.score.reset();
    EXPECT_EQ(back, e);
}

TEST(DetectorFireRecords, ReadingFollowsTheLogsRules) {
    const std::string base = plain_fire_text();
    struct Case {
        std::string text;
        std::string message;
    };
    const std::string without_margin = [&] {
        std::string t = base;
        t.erase(t.find(R"("margin":0.25,)"), 14);
        return t;
    }();
    const std::vector<Case> cases = {
        {R"({"id":"f1"})", "missing field `at_ms` at line 1 column 11"},
        {without_margin, "missing field `margin` at line 1 column 395"},
        {base.substr(0, base.size() - 1) + R"(,"id":"f2"})", "duplicate field `id` at line 1 column 414"},
        {base.substr(0, base.size() - 1) + R"(,"kind":"both"})",
         "duplicate field `kind` at line 1 column 416"},
        {R"({"kind":"both"})", "unknown variant `both`, expected `enter` or `exit` at line 1 column 14"},
        {"[]", "invalid length 0, expected struct FireEvent with 27 elements at line 1 column 2"},
    };
    for (const Case& c : cases) {
        auto read = read_fire_event(c.text);
        EXPECT_EQ(read ? std::string("ok") : read.error().text(), c.message) << c.text;
    }
    auto extra = read_fire_event(base.substr(0, base.size() - 1) + R"(,"later":{"a":[1]}})");
    EXPECT_EQ(extra.value(), plain_fire());
}

TEST(DetectorFireRecords, StatusLeavesOutReadAndPausedUnlessTheyHold) {
    DetectorStatus status{uuid(id1), {}, {}};
    DetectorSourceStatus source{uuid(id2), {}, SourcePresence::appeared, {}, {}, false};
    status.sources = {source};
    source.role = "main";
    source.state = SourcePresence::gone;
    source.score = std::numeric_limits<float>::infinity();
    source.read = "GG WP";
    source.paused = true;
    status.sources.push_back(source);
    status.problem = "the source is not shown";
    EXPECT_EQ(detector_statuses_text({status}).value(),
              std::string(R"([{"detector":")") + id1 + R"(","sources":[{"source":")" + id2 +
                  R"(","role":null,"state":"appeared","score":null},{"source":")" + id2 +
                  R"(","role":"main","state":"gone","score":null,"read":"GG WP","paused":true}],)"
                  R"("problem":"the source is not shown"}])");
    EXPECT_EQ(json::to_compact(SourcePresence::unknown).value(), R"("unknown")");
    EXPECT_EQ(json::to_compact(FireSide::exit).value(), R"("exit")");
}

}  // namespace
}  // namespace tandra
