// Starting a fire record from a detector, ranking its references and the record's line form.

#include <gtest/gtest.h>

#include <limits>

#include "automation/firelog/fire_records.h"

namespace tandra::firelog {
namespace {

Detector detector_named(std::string steadiness) {
    Detector d;
    d.id = parse_uuid("0190f3a2-7c1e-7abc-8def-0123456789a1").value();
    d.name = "Kill feed";
    d.steadiness = std::move(steadiness);
    d.margin = 0.25;
    d.enter = 0.75f;
    d.exit = 0.5f;
    return d;
}

const Uuid source = parse_uuid("0190f3a2-7c1e-7abc-8def-0123456789a2").value();

TEST(FireRecords, SamplesFollowTheSteadinessWordExactly) {
    struct Case {
        const char* word;
        uint32_t enter, exit;
    };
    for (const Case& c : {Case{"snappy", 2, 3}, Case{"steady", 5, 10}, Case{"Steady", 3, 5},
                          Case{"balanced", 3, 5}, Case{"", 3, 5}}) {
        const FireEvent e = new_fire_event(FireSide::enter, 5, detector_named(c.word), source);
        EXPECT_EQ(e.enter_samples, c.enter) << c.word;
        EXPECT_EQ(e.exit_samples, c.exit) << c.word;
    }
}

TEST(FireRecords, AFreshRecordWritesOnlyWhatItHas) {
    FireEvent e = new_fire_event(FireSide::exit, 1766000000000, detector_named("snappy"), source);
    const std::string line = write_fire_event_json(e).value();
    for (const char* absent : {"\"role\"", "\"reason\"", "\"frame_size\"", "\"region_png\"",
                               "\"frame_jpg\"", "\"dropped_before\"", "\"saved\""}) {
        EXPECT_EQ(line.find(absent), std::string::npos) << absent << " in " << line;
    }
    for (const char* null : {"\"score\":null", "\"matched\":null", "\"runner_up\":null",
                             "\"kind\":\"exit\"", "\"margin\":0.25", "\"enter\":0.75"}) {
        EXPECT_NE(line.find(null), std::string::npos) << null << " not in " << line;
    }
    e.saved = false;
    e.dropped_before = 3;
    EXPECT_TRUE(write_fire_event_json(e).value().ends_with(",\"dropped_before\":3,\"saved\":false}"));
    // Read back, a line without the two keys means 0 dropped and saved.
    const FireEvent back = read_fire_event(line).value();
    EXPECT_EQ(back.dropped_before, 0u);
    EXPECT_TRUE(back.saved);
    // A margin that is not a number is written as null and such a line does not read back.
    e.margin = std::numeric_limits<double>::quiet_NaN();
    const std::string bad = write_fire_event_json(e).value();
    EXPECT_NE(bad.find("\"margin\":null"), std::string::npos);
    EXPECT_FALSE(read_fire_event(bad));
}

RefScore ref(uint64_t index, std::optional<float> score) {
    return RefScore{index, index == 0 ? "reference" : "also " + std::to_string(index), "image",
                    "a.png", {}, score, {0, 0, 1, 1}, {}};
}

TEST(FireRecords, RankingPicksTheDecidingReference) {
    struct Case {
        std::vector<RefScore> refs;
        bool all;
        std::optional<uint64_t> matched, runner_up;
    };
    const Case cases[] = {
        {{}, false, std::nullopt, std::nullopt},
        {{ref(0, 0.2f), ref(1, 0.9f), ref(2, 0.9f)}, false, 1, 2},
        {{ref(0, 0.2f), ref(1, 0.9f), ref(2, 0.9f)}, true, 0, 1},
        {{ref(0, std::nullopt), ref(1, 0.1f)}, false, 1, 0},
        {{ref(0, 0.4f)}, false, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto [matched, runner_up] = rank_references(c.refs, c.all);
        EXPECT_EQ(matched ? std::optional(matched->index) : std::nullopt, c.matched);
        EXPECT_EQ(runner_up ? std::optional(runner_up->index) : std::nullopt, c.runner_up);
    }
}

}  // namespace
}  // namespace tandra::firelog
