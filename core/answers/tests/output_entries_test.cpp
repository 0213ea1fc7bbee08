#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "answers/output_entries.h"
#include "json/write.h"

namespace tandra {
namespace {

std::string compact(const json::Value& v) { return json::to_compact_text(v); }

Uuid id(uint8_t last) {
    Uuid u;
    u.bytes[15] = last;
    return u;
}

TEST(OutputEntries, IsoRecordingsAreAllFinishedBeforeAnyEntryIsMade) {
    std::vector<std::string> events;
    auto recording = [&](uint8_t n, std::string path) {
        return IsoRecording{id(n), "Cam " + std::to_string(n), std::move(path), [&events, n] {
                                events.push_back("finish " + std::to_string(n));
                                json::Object report;
                                report.emplace("frames", n * 10);
                                return json::Value(std::move(report));
                            }};
    };
    std::vector<IsoRecording> recordings;
    recordings.push_back(recording(1, "/rec/cam1.mp4"));
    recordings.push_back(recording(2, "/rec/bad\xFF.mp4"));  // not UTF-8
    recordings.push_back(recording(3, "/rec/cam3.mp4"));
    json::Value entries = finish_iso_recordings(std::move(recordings));
    EXPECT_EQ(events, (std::vector<std::string>{"finish 1", "finish 2", "finish 3"}));
    EXPECT_EQ(compact(entries),
              R"([{"name":"Cam 1","path":"/rec/cam1.mp4",)"
              R"("source":"00000000-0000-0000-0000-000000000001","status":{"frames":10}},)"
              R"({"name":"Cam 2","path":"/rec/bad)" "\xEF\xBF\xBD" R"(.mp4",)"
              R"("source":"00000000-0000-0000-0000-000000000002","status":{"frames":20}},)"
              R"({"name":"Cam 3","path":"/rec/cam3.mp4",)"
              R"("source":"00000000-0000-0000-0000-000000000003","status":{"frames":30}}])");
    EXPECT_EQ(compact(finish_iso_recordings({})), "[]");
}

TEST(OutputEntries, NdiOutputsNameTheirModeAndSound) {
    EXPECT_EQ(compact(ndi_source_entry({id(1), "Studio (Cam)", 1, false, -1, 600})),
              R"x({"connections":-1,"frames":600,"mode":"video_audio","name":"Studio (Cam)",)x"
              R"("sound":"always","source":"00000000-0000-0000-0000-000000000001"})");
    struct Case {
        uint8_t mode;
        bool on_air;
        std::string piece;
    };
    const Case cases[] = {{0, true, R"("mode":"off","name":"n","sound":"on_air")"},
                          {2, false, R"("mode":"video","name":"n","sound":"always")"},
                          {3, true, R"("mode":"audio","name":"n","sound":"on_air")"},
                          {9, false, R"("mode":"off","name":"n","sound":"always")"}};
    for (const Case& c : cases) {
        std::string text = compact(ndi_source_entry({id(1), "n", c.mode, c.on_air, 2, 0}));
        EXPECT_NE(text.find(c.piece), std::string::npos) << text;
    }
}

TEST(OutputEntries, PluginPerformanceMeansCountNoFramesAsOne) {
    EXPECT_EQ(compact(plugin_perf_entry({"src", std::nullopt, 0, 0, 0, 0, 5000, 1500, 0, 0})),
              R"({"failed":0,"frames":0,"late":0,"ready_ms_max":1.5,"ready_ms_mean":5.0,)"
              R"("render_ms_max":0.0,"render_ms_mean":0.0,"skipped":0,"source":"src",)"
              R"("transport":null})");
    std::vector<PluginPerfRecord> records = {
        {"a", "shm", 4, 1, 2, 3, 10000, 4000, 2000, 900},
        {"b", std::nullopt, std::numeric_limits<uint64_t>::max(), 0, 0, 0, 0, 0, 0, 0}};
    std::string text = compact(plugin_perf_entries(records));
    EXPECT_NE(text.find(R"("ready_ms_mean":2.5,"render_ms_max":0.9,"render_ms_mean":0.5,)"
                        R"("skipped":2,"source":"a","transport":"shm")"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("frames":18446744073709551615)"), std::string::npos) << text;
}

}  // namespace
}  // namespace tandra
