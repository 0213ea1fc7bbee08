// The recording's length in seconds in remote control's outputs report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/host/outputs_report.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

TEST(RecordingSeconds, FramesOverTheRecordingsOwnRateOrTheCanvasRate) {
    struct Case {
        const char* status;
        double canvas_rate;
        std::string seconds;
    };
    const std::vector<Case> cases = {
        {R"({"written_ticks":300,"written_frames":0,"fps":{"num":30,"den":1}})", 60, "10"},
        {R"({"written_frames":90,"fps":{"num":60000,"den":1001}})", 30, "2"},
        {R"({"written_frames":120})", 30, "4"},
        {R"({"written_frames":120})", 60, "2"},
        {R"({"written_frames":77,"fps":{"num":0}})", 60, "77"},
        {R"({"written_ticks":-5,"written_frames":60,"fps":{"num":30,"den":0}})", 60, "2"},
        {R"({"written_ticks":"many","fps":{"num":"30"}})", 60, "0"},
        {R"({"written_frames":45,"fps":{"num":30,"den":1},"seconds":99})", 60, "2"},
    };
    for (const Case& one : cases) {
        auto status = json::parse_json_value(one.status);
        ASSERT_TRUE(status) << one.status;
        const json::Value reported = recording_with_seconds(*status, one.canvas_rate);
        const json::Value* seconds = reported.find("seconds");
        ASSERT_NE(seconds, nullptr) << one.status;
        EXPECT_EQ(json::to_compact_text(*seconds), one.seconds) << one.status;
    }
    for (const char* kept : {"null", "[1]", R"("recording")"}) {
        auto status = json::parse_json_value(kept);
        ASSERT_TRUE(status);
        EXPECT_EQ(json::to_compact_text(recording_with_seconds(*status, 60)),
                  json::to_compact_text(*status));
    }
}

}  // namespace
}  // namespace tandra
