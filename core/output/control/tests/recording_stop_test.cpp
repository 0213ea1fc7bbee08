#include "output/control/recording_stop.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "json/text_reader.h"
#include "json/write.h"
#include "tests/broken_locks.h"
#include "tests/fake_output.h"

namespace tandra::output {
namespace {

class NoFeed final : public clock::ClockFeed {
  public:
    uint64_t generation() const override { return 1; }
    clock::TickSnapshot snapshot_at(int64_t) override { return {}; }
};

std::string text_of(const json::Value& value) {
    return json::to_compact_text(value);
}

std::string canonical(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? text_of(*value) : std::string();
}

// The clock's shared state with a linked feed, listening to its output triggers and to the
// remote control's wake-ups.
struct StopRig {
    clock::ClockShared shared;
    std::vector<std::pair<uint32_t, int64_t>> triggers;
    int remote_wakes = 0;

    StopRig() {
        *shared.feed.strict() = std::make_shared<NoFeed>();
        *shared.output_slots.triggers.strict() = [this](uint32_t code, int64_t value) {
            triggers.emplace_back(code, value);
        };
        *shared.remote_wake.strict() = [this] { ++remote_wakes; };
    }

    // A recording of `canvas` at the rate, reporting `dropped` frames; its log.
    std::shared_ptr<FakeOutputLog> record(uint8_t canvas, uint32_t fps_num, uint32_t fps_den,
                                          uint64_t dropped) {
        OutputReport report;
        report.encoder = "x264";
        report.frames = 100;
        report.written_frames = 99;
        report.dropped = dropped;
        report.path = canvas == main_canvas ? "/videos/main.mkv" : "/videos/vertical.mkv";
        auto [output, log] = fake_output({"x264", 1920, 1080, fps_num, fps_den, {}}, report);
        shared.output_slots.canvases[canvas].recording.strict()->output =
            clock::SlotOutput{clock::OutputState::Recording, std::move(output), {}};
        return log;
    }

    std::optional<clock::SlotOutput>& slot(uint8_t canvas) {
        // read by the test's own thread only, after the call under test returned
        return shared.output_slots.canvases[canvas].recording.lenient()->output;
    }
};

TEST(RecordingStop, OnlyTheVerticalCanvasGivesOneReport) {
    StopRig rig;
    auto log = rig.record(vertical_canvas, 30000, 1001, 4);
    const json::Value reply = stop_recording(rig.shared);
    EXPECT_EQ(text_of(reply), canonical(R"({
        "audio_dropped":0,"audio_filled":0,"bytes":0,"canvas":"vertical","canvas_fps":null,"dropped":4,"encoder":"x264",
        "encoder_card":null,"error":null,"first_picture_after_ms":null,"first_picture_ms":null,
        "fps":{"den":1001,"num":30000},"frames":100,"iso":[],
        "lost":0,"lost_note":null,"not_drawn":0,"path":"/videos/vertical.mkv","repeated":0,"skipped":0,"video_submit_ms":0.0,
        "written_frames":99,"written_ticks":0})"));
    EXPECT_EQ(log->finished, 1);
    EXPECT_TRUE(log->destroyed);
    EXPECT_FALSE(rig.slot(vertical_canvas).has_value());
    EXPECT_EQ(rig.triggers, (std::vector<std::pair<uint32_t, int64_t>>{{5, 0}}));
    EXPECT_EQ(rig.remote_wakes, 1);
}

TEST(RecordingStop, BothCanvasesAnswerTogetherMainFirst) {
    StopRig rig;
    rig.record(vertical_canvas, 30, 1, 4);
    rig.record(main_canvas, 60, 1, 1);
    const json::Value reply = stop_recording(rig.shared);
    ASSERT_TRUE(reply.is_object());
    EXPECT_EQ(text_of(*reply.find("canvas")), R"("both")");
    EXPECT_EQ(text_of(*reply.find("path")), R"("/videos/main.mkv")");
    EXPECT_EQ(text_of(*reply.find("fps")), R"({"den":1,"num":60})");
    EXPECT_EQ(text_of(*reply.find("dropped")), "5");
    const json::Value* vertical = reply.find("vertical");
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(text_of(*vertical->find("path")), R"("/videos/vertical.mkv")");
    EXPECT_EQ(text_of(*vertical->find("fps")), R"({"den":1,"num":30})");
    EXPECT_EQ(rig.triggers.size(), 1u) << "one announcement for the whole stop";
}

TEST(RecordingStop, ReplaySharingTheMainEncodeKeepsTheEncoderAndStillReports) {
    StopRig rig;
    auto log = rig.record(main_canvas, 60, 1, 0);
    auto [replay_output, replay_log] = fake_output({"x264", 1920, 1080, 60, 1, {}});
    *rig.shared.output_slots.replay.strict() = clock::ReplayBuffer{};
    (*rig.shared.output_slots.replay.strict())
        ->outputs.push_back(
            {main_canvas, clock::replay_shares_recording_encode, std::move(replay_output)});

    const json::Value reply = stop_recording(rig.shared);
    EXPECT_EQ(text_of(*reply.find("canvas")), R"("main")");
    EXPECT_EQ(text_of(*reply.find("path")), R"("/videos/main.mkv")");
    EXPECT_EQ(text_of(*reply.find("written_frames")), "99");
    EXPECT_EQ(text_of(*reply.find("fps")), R"({"den":1,"num":60})");

    EXPECT_EQ(log->files_closed, 1);
    EXPECT_EQ(log->finished, 0);
    EXPECT_FALSE(log->destroyed);
    ASSERT_TRUE(rig.slot(main_canvas).has_value());
    EXPECT_EQ(rig.slot(main_canvas)->state, clock::OutputState::EncoderOnly);
    EXPECT_EQ(replay_log->finished + replay_log->files_closed, 0);
    EXPECT_EQ((*rig.shared.output_slots.replay.lenient())->outputs.size(), 1u);

    // the encoder-only slot is no recording: a second stop finds nothing
    EXPECT_EQ(text_of(stop_recording(rig.shared)), R"({"error":"not recording"})");
    EXPECT_EQ(log->files_closed, 1);
}

TEST(RecordingStop, AReplayOnTheStreamsEncodeOrTheOtherCanvasDoesNotKeepTheEncoder) {
    for (auto [canvas, source] :
         {std::pair{main_canvas, clock::replay_takes_stream_encode},
          std::pair{vertical_canvas, clock::replay_shares_recording_encode}}) {
        StopRig rig;
        auto log = rig.record(main_canvas, 60, 1, 0);
        auto [replay_output, replay_log] = fake_output({"x264", 1920, 1080, 60, 1, {}});
        {
            auto replay = rig.shared.output_slots.replay.strict();
            *replay = clock::ReplayBuffer{};
            (*replay)->outputs.push_back({canvas, source, std::move(replay_output)});
        }
        (void)stop_recording(rig.shared);
        EXPECT_EQ(log->finished, 1);
        EXPECT_FALSE(rig.slot(main_canvas).has_value());
    }
}

TEST(RecordingStop, OutputsEndAfterOutputChangeIsReleasedWhileSetupIsHeld) {
    StopRig rig;
    auto log = rig.record(main_canvas, 60, 1, 0);
    bool change_free = false;
    bool setup_held = false;
    log->on_finish = [&] {
        change_free = rig.shared.output_change.try_lenient().has_value();
        setup_held = !rig.shared.output_slots.setup.try_lenient().has_value();
    };
    (void)stop_recording(rig.shared);
    ASSERT_EQ(log->finished, 1);
    EXPECT_TRUE(change_free);
    EXPECT_TRUE(setup_held);
}

TEST(RecordingStop, StoppingTwiceAnswersNotRecording) {
    StopRig rig;
    rig.record(main_canvas, 60, 1, 0);
    (void)stop_recording(rig.shared);
    EXPECT_EQ(text_of(stop_recording(rig.shared)), R"({"error":"not recording"})");
    EXPECT_EQ(rig.triggers.size(), 1u) << "nothing more to announce";
    EXPECT_EQ(rig.remote_wakes, 2);
}

TEST(RecordingStop, IsoRecordingsStopWithTheirRecordingAndQueuedValuesGo) {
    StopRig rig;
    rig.record(main_canvas, 60, 1, 0);
    std::vector<std::string> finished;
    {
        auto slot = rig.shared.output_slots.canvases[main_canvas].recording.strict();
        for (const char* name : {"Camera", "Mic"}) {
            slot->iso.push_back(
                {Uuid{}, name, std::string("/videos/") + name + ".mkv", [&finished, name] {
                     finished.emplace_back(name);
                     return json::Value(json::Object{{"frames", 7}});
                 }});
        }
        slot->queued.push_back(json::Value("chapter"));
    }
    const json::Value reply = stop_recording(rig.shared);
    EXPECT_EQ(finished, (std::vector<std::string>{"Camera", "Mic"}));
    const json::Value* iso = reply.find("iso");
    ASSERT_NE(iso, nullptr);
    ASSERT_TRUE(iso->is_array());
    ASSERT_EQ(iso->if_array()->size(), 2u);
    EXPECT_EQ(text_of(*(*iso->if_array())[0].find("name")), R"("Camera")");
    auto slot = rig.shared.output_slots.canvases[main_canvas].recording.lenient();
    EXPECT_TRUE(slot->iso.empty());
    EXPECT_TRUE(slot->queued.empty());
}

TEST(RecordingStop, AReportWithoutJsonFormIsNull) {
    StopRig rig;
    OutputReport report;
    report.video_submit_ms = std::numeric_limits<double>::quiet_NaN();
    auto [output, log] = fake_output({"x264", 1280, 720, 30, 1, {}}, report);
    rig.shared.output_slots.canvases[vertical_canvas].recording.strict()->output =
        clock::SlotOutput{clock::OutputState::Recording, std::move(output), {}};
    rig.record(main_canvas, 60, 1, 2);
    const json::Value reply = stop_recording(rig.shared);
    EXPECT_EQ(text_of(*reply.find("canvas")), R"("both")");
    EXPECT_EQ(text_of(*reply.find("vertical")), "null");
    EXPECT_EQ(text_of(*reply.find("dropped")), "2");
    EXPECT_EQ(log->finished, 1) << "its encoder is stopped all the same";
}

TEST(RecordingStop, WithoutAFeedNothingIsAnnounced) {
    StopRig rig;
    *rig.shared.feed.strict() = nullptr;
    rig.record(main_canvas, 60, 1, 0);
    EXPECT_EQ(text_of(*stop_recording(rig.shared).find("canvas")), R"("main")");
    EXPECT_TRUE(rig.triggers.empty());
}

TEST(RecordingStop, ABrokenLockFailsTheStopNamingIt) {
    const struct {
        const char* name;
        void (*breaks)(clock::ClockShared&);
    } cases[] = {
        {"output setup", [](clock::ClockShared& s) { break_lock(s.output_slots.setup); }},
        {"output change", [](clock::ClockShared& s) { break_lock(s.output_change); }},
        {"replay", [](clock::ClockShared& s) { break_lock(s.output_slots.replay); }},
        {"recording",
         [](clock::ClockShared& s) {
             break_lock(s.output_slots.canvases[vertical_canvas].recording);
         }},
    };
    for (const auto& test : cases) {
        StopRig rig;
        auto log = rig.record(main_canvas, 60, 1, 0);
        test.breaks(rig.shared);
        try {
            (void)stop_recording(rig.shared);
            ADD_FAILURE() << test.name << ": the stop went on";
        } catch (const BrokenLock& broken) {
            EXPECT_EQ(std::string(broken.what()),
                      std::string(test.name) + ": a thread failed while holding this lock");
        }
    }
}

}  // namespace
}  // namespace tandra::output
