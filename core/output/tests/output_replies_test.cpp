#include "output/output_replies.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "json/text_reader.h"

namespace tandra::output {
namespace {

json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value();
}

TEST(OutputStats, CarryEveryCounterOfTheReport) {
    OutputReport report;
    report.encoder = "h264_nvenc";
    report.encoder_card = "NVIDIA RTX";
    report.frames = 600;
    report.repeated = 3;
    report.skipped = 2;
    report.dropped = 1;
    report.lost = 3;
    report.not_drawn = 1;
    report.canvas_fps = 41.26;
    report.lost_note = "the encoder skipped 7.5% of frames";
    report.audio_dropped = 4;
    report.audio_filled = 37;
    report.video_submit_ms = 1.5;
    report.bytes = 123456;
    report.written_frames = 598;
    report.written_ticks = 601;
    report.path = "/videos/a.mkv";
    report.first_picture_ms = 1798806994832;
    report.first_picture_after_ms = 65200;
    EXPECT_EQ(
        output_stats_to_json(report),
        parsed(R"({"audio_dropped":4,"audio_filled":37,"bytes":123456,"canvas_fps":41.3,"dropped":1,
                         "encoder":"h264_nvenc","encoder_card":"NVIDIA RTX","error":null,
                         "first_picture_after_ms":65200,"first_picture_ms":1798806994832,
                         "frames":600,"lost":3,"lost_note":"the encoder skipped 7.5% of frames",
                         "not_drawn":1,"path":"/videos/a.mkv","repeated":3,"skipped":2,
                         "video_submit_ms":1.5,"written_frames":598,"written_ticks":601})"));
}

TEST(OutputStats, FailForATimeWithoutAJsonForm) {
    for (double time :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        OutputReport report;
        report.video_submit_ms = time;
        EXPECT_FALSE(output_stats_to_json(report).has_value());
    }
}

TEST(RecordingReport, CountsTheWrittenFramesAsFrames) {
    const RecordingFileReport file{"x264", "/videos/b.mkv", 300, 301, 2, 1, 999, "disk full", 12};
    const OutputReport report = recording_report(file);
    EXPECT_EQ(report.frames, 300u);
    EXPECT_EQ(report.written_frames, 300u);
    EXPECT_EQ(report.written_ticks, 301u);
    EXPECT_EQ(report.dropped, 2u);
    EXPECT_EQ(report.audio_dropped, 1u);
    EXPECT_EQ(report.audio_filled, 12u);
    EXPECT_EQ(report.bytes, 999u);
    EXPECT_EQ(report.encoder, "x264");
    EXPECT_EQ(report.path, "/videos/b.mkv");
    EXPECT_EQ(report.error, "disk full");
}

TEST(Replies, RefusalIsASingleErrorMember) {
    EXPECT_EQ(error_reply("already recording"), parsed(R"({"error":"already recording"})"));
}

TEST(RecordingStopReply, CombinesTheCanvasesMainFirst) {
    const json::Value main = parsed(R"({"dropped":2,"audio_dropped":1,"error":null,"frames":10})");
    const json::Value vertical =
        parsed(R"({"dropped":5,"audio_dropped":"x","error":"disk full","frames":9,"iso":[1]})");
    const json::Value quiet_vertical = parsed(R"({"dropped":5,"error":"","frames":9})");
    const struct {
        std::vector<CanvasStats> stats;
        const char* reply;
    } cases[] = {
        {{{main_canvas, main}},
         R"({"canvas":"main","dropped":2,"audio_dropped":1,"error":null,"frames":10})"},
        {{{vertical_canvas, vertical}},
         R"({"canvas":"vertical","dropped":5,"audio_dropped":"x","error":"disk full","frames":9,
             "iso":[1]})"},
        {{{main_canvas, main}, {vertical_canvas, vertical}},
         R"({"canvas":"both","dropped":7,"audio_dropped":1,"error":"disk full","frames":10,
             "iso":[1],"vertical":{"dropped":5,"audio_dropped":"x","error":"disk full",
             "frames":9,"iso":[1]}})"},
        // an empty error text of the second leaves the first's
        {{{main_canvas, main}, {vertical_canvas, quiet_vertical}},
         R"({"canvas":"both","dropped":7,"audio_dropped":1,"error":null,"frames":10,
             "vertical":{"dropped":5,"error":"","frames":9}})"},
        // a canvas whose report had no JSON form leaves the other's counters
        {{{main_canvas, nullptr}, {vertical_canvas, quiet_vertical}},
         R"({"canvas":"both","dropped":5,"audio_dropped":0,
             "vertical":{"dropped":5,"error":"","frames":9}})"},
        // the two canvases record one mix: its silences count once
        {{{main_canvas, parsed(R"({"audio_filled":30,"frames":10})")},
          {vertical_canvas, parsed(R"({"audio_filled":31,"frames":9})")}},
         R"({"canvas":"both","dropped":0,"audio_dropped":0,"audio_filled":31,"frames":10,
             "vertical":{"audio_filled":31,"frames":9}})"},
        {{}, R"({"error":"not recording"})"},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(recording_stop_reply(test.stats), parsed(test.reply)) << test.reply;
    }
}

}  // namespace
}  // namespace tandra::output
