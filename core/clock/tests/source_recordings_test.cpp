// Sources recorded on their own beside the program recording: fed with the frames the recording
// takes, drawn alone at their own size, and stopped with why when the recording fails, the source
// goes, their own output fails or falls behind, there is no time left, or nothing was ever drawn.

#include "clock/delivery/source_recordings.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "clock_fakes.h"
#include "clock/clock_tick.h"
#include "clock/delivery/frame_delivery.h"
#include "output/output_record.h"
#include "output_group_fixtures.h"
#include "testing/poll_until.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;
using testing::KeptFrames;
using testing::put_group;

class FakeOutput final : public output::EncodingOutput {
  public:
    output::EncodeSettings settings() const override { return {}; }
    output::OutputReport status() const override { return report; }
    output::OutputReport finish() override {
        while (held.load()) {  // a file that takes long to close
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        char name[16] = {};
        pthread_getname_np(pthread_self(), name, sizeof name);
        finished_on = name;
        finished.store(true);
        return report;
    }
    output::RecordingFileReport close_recording_file() override { return {}; }

    output::OutputReport report;
    std::string finished_on;  // written before `finished` is set
    std::atomic<bool> finished{false};
    std::atomic<bool> held{false};
};

Uuid source_id(uint8_t n) {
    Uuid id;
    id.bytes[0] = n;
    return id;
}

struct Recorded {
    std::shared_ptr<FakeOutput> output = std::make_shared<FakeOutput>();
    std::shared_ptr<KeptFrames> encoder = std::make_shared<KeptFrames>();
};

// A program recording of the main canvas at 64 x 36 whose collection holds `present`.
struct RecordingRig {
    explicit RecordingRig(uint64_t divisor = 1) {
        program_encoder = put_group(rig.shared.main_recording, 64, 36);
        auto group = rig.shared.main_recording.lenient();
        (*group)->output = program;
        (*group)->divisor = divisor;
        snapshot.model = present;
        snapshot.holds_source = [](const void* model, const Uuid& id) {
            return static_cast<const std::set<Uuid>*>(model)->contains(id);
        };
    }

    Recorded add(uint8_t source, GroupSlot* slot = nullptr) {
        Recorded made;
        present->insert(source_id(source));
        auto group = (slot ? *slot : rig.shared.main_recording).lenient();
        (*group)->source_recordings.push_back(
            {made.output, made.encoder, 32, 18, source_id(source), frame_unset, nullptr, {}});
        (*group)->source_statuses.push_back({source_id(source), true, std::nullopt});
        return made;
    }

    EncodeGroup group() { return **rig.shared.main_recording.lenient(); }

    // Delivers clock frame `frame_no` with the main canvas drawn in the recording's NV12.
    Result<void> deliver(uint64_t frame_no) {
        PendingFrame frame;
        frame.frame_no = frame_no;
        frame.pts = instant_from_ns(frame_no * 1'000'000);
        frame.snapshot = snapshot;
        DrawnFrame drawn;
        drawn.width = 64;
        drawn.height = 36;
        drawn.stride = 64 * 4;
        drawn.pixels.assign(64 * 36 * 4, 0);
        drawn.encode_picture = std::make_shared<const std::vector<uint8_t>>(64 * 36 * 3 / 2, 1);
        frame.main = PendingMain{.slot = {.ticket = {}, .frame = std::move(drawn), .failed = false},
                                 .encode_size = {64, 36},
                                 .mailbox_wanted = false,
                                 .preview_size = {},
                                 .mailbox_flag = false};
        return deliver_frame(rig.shared, frame, {}, rig.deadline());
    }

    ClockRig rig;
    std::shared_ptr<FakeOutput> program = std::make_shared<FakeOutput>();
    std::shared_ptr<KeptFrames> program_encoder;
    std::shared_ptr<std::set<Uuid>> present = std::make_shared<std::set<Uuid>>();
    TickSnapshot snapshot{
        .canvas = MainCanvas{64, 36, 30, 1}, .has_on_air_scene = true, .program_marker = 7};
};

TEST(SourceRecordings, EachFrameTheRecordingTakesDrawsTheSourceAloneWithIndexesFromItsFirst) {
    RecordingRig r(2);
    const Recorded one = r.add(5);
    for (uint64_t n = 11; n <= 15; ++n) {
        ASSERT_TRUE(r.deliver(n)) << "frame " << n;
    }
    // The recording takes 11, 13 and 15; the source is drawn for those alone.
    EXPECT_EQ(r.rig.renderer->sources_drawn, std::vector<Uuid>(3, source_id(5)));
    ASSERT_EQ(one.encoder->frames.size(), 3u);
    for (uint64_t i = 0; i < 3; ++i) {
        const EncoderFrame& sent = one.encoder->frames[i];
        EXPECT_EQ(sent.index, i);
        EXPECT_EQ(sent.pts, instant_from_ns((11 + 2 * i) * 1'000'000));
        EXPECT_TRUE(sent.nv12);
        EXPECT_TRUE(sent.textures.empty());
        ASSERT_TRUE(sent.picture);
        EXPECT_EQ(sent.picture->size(), 32u * 18 * 3 / 2);
        EXPECT_EQ(sent.picture->front(), 5);
    }
    const SourceRecording kept = r.group().source_recordings.at(0);
    EXPECT_EQ(kept.first_frame, 11u);
    // The fake drawing takes no time; the capacity check still counts a millisecond.
    EXPECT_EQ(kept.render_time, duration_from_ns(1'000'000));
    EXPECT_EQ(r.program_encoder->frames.size(), 3u);
}

TEST(SourceRecordings, ADrawingThatFailsAfterAPictureSendsTheLastPictureAgain) {
    RecordingRig r;
    const Recorded one = r.add(5);
    ASSERT_TRUE(r.deliver(1));
    r.rig.renderer->failing_sources.insert(source_id(5));
    ASSERT_TRUE(r.deliver(2));
    ASSERT_EQ(one.encoder->frames.size(), 2u);
    EXPECT_EQ(one.encoder->frames[1].picture, one.encoder->frames[0].picture);
    EXPECT_EQ(one.encoder->frames[1].index, 1u);
    EXPECT_EQ(r.group().source_recordings.size(), 1u);
}

TEST(SourceRecordings, EachReasonStopsTheRecordingMarksItsLineAndFinishesItsOutputApart) {
    struct Case {
        std::string name;
        std::function<void(RecordingRig&, const Recorded&)> set_up;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"the program recording failed",
         [](RecordingRig& r, const Recorded&) { r.program->report.error = "the disk is full"; },
         "program recording stopped"},
        {"the source was removed from the collection",
         [](RecordingRig& r, const Recorded&) { r.present->clear(); }, "the source was removed"},
        {"its own output failed",
         [](RecordingRig&, const Recorded& one) { one.output->report.error = "the encoder quit"; },
         "the encoder quit"},
        {"it was never drawn",
         [](RecordingRig& r, const Recorded&) {
             r.rig.renderer->failing_sources.insert(source_id(5));
         },
         "the source has no picture to record"},
        {"there is no renderer and it was never drawn",
         [](RecordingRig& r, const Recorded&) { r.rig.renderer_slot_empty(); },
         "the source has no picture to record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRig r;
        const Recorded one = r.add(5);
        c.set_up(r, one);
        ASSERT_TRUE(r.deliver(1));
        EXPECT_TRUE(one.encoder->frames.empty());
        const EncodeGroup group = r.group();
        EXPECT_TRUE(group.source_recordings.empty());
        EXPECT_EQ(group.source_statuses,
                  (std::vector<SourceRecordingStatus>{{source_id(5), false, c.reason}}));
        ASSERT_TRUE(poll_until([&] { return one.output->finished.load(); }));
        EXPECT_EQ(one.output->finished_on, "tandra-source-f");  // the system's 15 bytes
        // The program recording itself took the frame as ever.
        EXPECT_EQ(r.program_encoder->frames.size(), 1u);
    }
}

TEST(SourceRecordings, AFinishStillRunningIsWaitedForWithinABoundAndJoinedOnceItEnds) {
    RecordingRig r;
    const Recorded one = r.add(5);
    one.output->held = true;
    r.present->clear();  // the source goes: its recording stops and finishes apart
    ASSERT_TRUE(r.deliver(1));
    EXPECT_FALSE(join_source_finishes(std::chrono::milliseconds(100)));
    EXPECT_FALSE(one.output->finished.load());
    one.output->held = false;
    EXPECT_TRUE(join_source_finishes(std::chrono::seconds(30)));
    EXPECT_TRUE(one.output->finished.load());  // joined: its finish has returned
}

TEST(SourceRecordings, AStoppedRecordingMakesRoomAndTheNextOneIsFedTheSameFrame) {
    RecordingRig r;
    const Recorded gone = r.add(5);
    const Recorded next = r.add(6);
    r.present->erase(source_id(5));
    ASSERT_TRUE(r.deliver(1));
    const EncodeGroup group = r.group();
    ASSERT_EQ(group.source_recordings.size(), 1u);
    EXPECT_EQ(group.source_recordings[0].source, source_id(6));
    EXPECT_EQ(group.source_statuses[1], (SourceRecordingStatus{source_id(6), true, std::nullopt}));
    EXPECT_TRUE(gone.encoder->frames.empty());
    ASSERT_EQ(next.encoder->frames.size(), 1u);
    EXPECT_EQ(next.encoder->frames[0].picture->front(), 6);
}

// Its first frames are forgiven a slow drawing; the frame after them is not.
TEST(SourceRecordings, ADrawingSlowerThanATickStopsItsRecordingOnceItsFirstFramesArePast) {
    RecordingRig r;
    const Recorded one = r.add(5);
    r.rig.renderer->source_work_ns = 1'200'000'000;  // the next tick is a second away
    for (uint64_t frame = 1; frame <= source_recording_grace_frames; ++frame) {
        ASSERT_TRUE(r.deliver(frame));
    }
    EXPECT_EQ(r.group().source_recordings.at(0).render_time, duration_from_ns(1'200'000'000));
    EXPECT_EQ(one.encoder->frames.size(), source_recording_grace_frames);
    EXPECT_TRUE(r.group().source_statuses.at(0).ok);
    ASSERT_TRUE(r.deliver(source_recording_grace_frames + 1));
    EXPECT_EQ(one.encoder->frames.size(), source_recording_grace_frames);
    EXPECT_EQ(r.group().source_statuses.at(0).error, std::string(source_recording_no_capacity));
    EXPECT_TRUE(r.group().source_recordings.empty());
}

// The source's first drawing is slow and its encoder loses frames while it starts: the recording
// goes on, and only frames lost after its first ones stop it.
TEST(SourceRecordings, FramesLostOnceItsFirstFramesArePastStopItForEncoderCapacity) {
    for (const bool dropped : {true, false}) {
        SCOPED_TRACE(dropped ? "dropped" : "skipped");
        RecordingRig r;
        const Recorded one = r.add(5);
        uint64_t& lost = dropped ? one.output->report.dropped : one.output->report.skipped;
        lost = 3;
        r.rig.renderer->source_work_ns = 1'200'000'000;  // the first drawing is slow
        ASSERT_TRUE(r.deliver(1));
        r.rig.renderer->source_work_ns = 0;
        for (uint64_t frame = 2; frame <= source_recording_grace_frames + 5; ++frame) {
            ASSERT_TRUE(r.deliver(frame));
        }
        EXPECT_EQ(one.encoder->frames.size(), source_recording_grace_frames + 5);
        EXPECT_TRUE(r.group().source_statuses.at(0).ok);
        lost = 4;
        ASSERT_TRUE(r.deliver(source_recording_grace_frames + 6));
        EXPECT_EQ(one.encoder->frames.size(), source_recording_grace_frames + 5);
        EXPECT_EQ(r.group().source_statuses.at(0).error,
                  std::string(source_recording_no_capacity));
        ASSERT_TRUE(poll_until([&] { return one.output->finished.load(); }));
    }
}

// The clock's first drawing takes three ticks' time and re-bases the grid on itself: the time
// left for the sources is measured to the re-based grid's next tick, not to the old one's.
TEST(SourceRecordings, AFirstDrawingSlowerThanATickStillLeavesTheSourcesTheirTime) {
    RecordingRig r;
    const Recorded one = r.add(5);
    r.rig.feed->snapshot = r.snapshot;
    r.rig.link(0, 0);
    r.rig.renderer->work_ns = 100'000'000;
    ClockPacing pacing = testing::fresh_pacing(r.rig.clock);
    run_clock_tick(r.rig.shared, pacing, r.rig.clock);
    EXPECT_EQ(r.program_encoder->frames.size(), 1u);
    EXPECT_EQ(one.encoder->frames.size(), 1u);
    EXPECT_TRUE(r.group().source_statuses.at(0).ok);
}

TEST(SourceRecordings, TheVerticalRecordingFeedsItsOwnSourceRecordings) {
    RecordingRig r;
    r.rig.shared.main_recording.lenient()->reset();
    auto vertical_encoder = put_group(r.rig.shared.vertical_recording, 36, 64);
    const Recorded one = r.add(9, &r.rig.shared.vertical_recording);
    r.snapshot.has_vertical_canvas = true;
    PendingFrame frame;
    frame.frame_no = 3;
    frame.snapshot = r.snapshot;
    DrawnFrame drawn;
    drawn.width = 36;
    drawn.height = 64;
    drawn.stride = 36 * 4;
    drawn.pixels.assign(36 * 64 * 4, 0);
    drawn.encode_picture = std::make_shared<const std::vector<uint8_t>>(36 * 64 * 3 / 2, 1);
    frame.vertical =
        PendingVertical{.slot = {.ticket = {}, .frame = std::move(drawn), .failed = false},
                        .encode_size = {36, 64}};
    ASSERT_TRUE(deliver_frame(r.rig.shared, frame, {}, r.rig.deadline()));
    EXPECT_EQ(vertical_encoder->frames.size(), 1u);
    ASSERT_EQ(one.encoder->frames.size(), 1u);
    EXPECT_EQ(one.encoder->frames[0].picture->front(), 9);
}

TEST(SourceRecordings, AnInstantPastTheGridLeavesTheRecordingsAsTheyWereAndSaysWhy) {
    RecordingRig r;
    const Recorded one = r.add(5);
    r.rig.shared.main_recording.lenient()->value().source_recordings[0].render_time =
        GridDuration{std::numeric_limits<uint64_t>::max(), 0};
    const Result<void> delivered = r.deliver(1);
    ASSERT_FALSE(delivered);
    EXPECT_EQ(delivered.error().message, "overflow when adding duration to instant");
    EXPECT_EQ(r.group().source_recordings.size(), 1u);
    EXPECT_TRUE(one.encoder->frames.empty());
    EXPECT_FALSE(one.output->finished.load());
}

}  // namespace
}  // namespace tandra::clock
