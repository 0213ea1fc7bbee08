#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "answers/replies/card_usage_records.h"
#include "answers/replies/plugin_host_status.h"
#include "tests/reply_test_support.h"

namespace tandra {
namespace {

using testing::compact;

TEST(PluginHostStatus, EachPhaseCarriesOnlyItsOwnMembers) {
    namespace p = plugin_host_phases;
    const std::vector<std::pair<PluginHostPhase, std::string>> cases = {
        {p::Starting{}, R"({"state":"starting"})"},
        {p::Running{}, R"({"state":"running"})"},
        {p::Restarting{1500, "crashed"}, R"({"in_ms":1500,"state":"restarting","why":"crashed"})"},
        {p::Disabled{"crashed 5 times"}, R"({"state":"disabled","why":"crashed 5 times"})"},
        {p::Missing{"libfoo.so"}, R"({"state":"missing","why":"libfoo.so"})"},
    };
    for (const auto& [phase, text] : cases) {
        EXPECT_EQ(compact(plugin_host_phase_to_json(phase)), text);
    }
}

TEST(PluginHostStatus, WritesNullForAnUnknownSizeAndProcess) {
    PluginHostStatus status;
    const std::string zero_stats =
        R"({"audio_lost_frames":0,"audio_overruns":0,"audio_underruns":0,"failed":0,"frames":0,)"
        R"("late":0,"latency_sum":0,"latency_us_last":0,"latency_us_max":0,"render_us_last":0,)"
        R"("skipped":0})";
    EXPECT_EQ(compact(plugin_host_status_to_json(status)),
              R"({"error":null,"host_pid":null,"latency_us_mean":0,"phase":{"state":"starting"},)"
              R"("restarts":0,"size":null,"stats":)" +
                  zero_stats + R"(,"transport":null})");
    status.phase = plugin_host_phases::Running{};
    status.size = std::array<uint32_t, 2>{1920, 1080};
    status.error = "slow frame";
    status.restarts = 2;
    status.host_pid = 0;
    status.transport = "shm";
    status.stats.frames = 18446744073709551615u;
    status.stats.render_us_last = 4294967295u;
    status.latency_us_mean = 830;
    EXPECT_EQ(compact(plugin_host_status_to_json(status)),
              R"({"error":"slow frame","host_pid":0,"latency_us_mean":830,"phase":{"state":"running"},)"
              R"("restarts":2,"size":[1920,1080],"stats":{"audio_lost_frames":0,"audio_overruns":0,)"
              R"("audio_underruns":0,"failed":0,"frames":18446744073709551615,"late":0,)"
              R"("latency_sum":0,"latency_us_last":0,"latency_us_max":0,)"
              R"("render_us_last":4294967295,"skipped":0},"transport":"shm"})");
}

TEST(CardUsage, LeavesOutWhatIsNotKnownButKeepsTheEnginePercentagesAsNull) {
    CardUsage card;
    card.key = "pci:01:00.0";
    card.render_percent = std::numeric_limits<double>::quiet_NaN();
    card.source = "nvml";
    EXPECT_EQ(compact(card_usages_to_json({card})),
              R"([{"encode_percent":null,"key":"pci:01:00.0","name":null,"render_percent":null,)"
              R"("source":"nvml","vendor":null,"video_percent":null}])");
    card.name = "RTX";
    card.vendor = "NVIDIA";
    card.render_percent = 12.5;
    card.video_percent = 3;
    card.encode_percent = std::numeric_limits<double>::infinity();
    card.engines = {{"3D", "3d", 10, 40.25}};
    card.whole_percent = 41;
    card.top_other = OtherProcessUsage{4242, "game", 30};
    EXPECT_EQ(compact(card_usages_to_json({card})),
              R"([{"encode_percent":null,"engines":[{"all":40.25,"engine":"3D","kind":"3d",)"
              R"("ours":10.0}],"key":"pci:01:00.0","name":"RTX","render_percent":12.5,)"
              R"("source":"nvml","top_other":{"name":"game","percent":30.0,"pid":4242},)"
              R"("vendor":"NVIDIA","video_percent":3.0,"whole_percent":41.0}])");
}

TEST(CaptionAndReleaseRecords, AreWrittenWhole) {
    EXPECT_EQ(compact(caption_outcome_to_json({0, 0, true})),
              R"({"cleared":true,"encodes":0,"rows":0})");
    EXPECT_EQ(compact(caption_outcome_to_json({2, 3, false})),
              R"({"cleared":false,"encodes":2,"rows":3})");
    EXPECT_EQ(compact(release_records_to_json({{"1.2.0", "2026-11-02", "Fixes"}})),
              R"([{"date":"2026-11-02","notes":"Fixes","version":"1.2.0"}])");
    EXPECT_EQ(compact(release_records_to_json({})), "[]");
}

}  // namespace
}  // namespace tandra
