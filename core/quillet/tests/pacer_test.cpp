#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "quillet/lib/session_sink.h"
#include "tests/wait_for.h"

namespace tandra::quillet {
namespace {

using testing::wait_for;

// A session that records published frames; it can hold the pacer's thread in its publish.
class RecordingSession final : public QuilletSession {
  public:
    int32_t set_producer(std::string_view, std::string_view, std::string_view) override {
        return 0;
    }
    int32_t register_track(std::string_view, std::string_view, std::span<const uint8_t>,
                           const TrackDetails&) override {
        return 1;
    }
    int32_t update_track(int32_t, const TrackDetails&) override { return 0; }
    int32_t set_on_air(int32_t, int32_t) override { return 0; }
    int32_t update_track_details(int32_t, const TrackDetails&) override { return 0; }
    int32_t publish_frame(int32_t, std::span<const uint8_t> frame, uint64_t time_us,
                          bool) override {
        std::unique_lock lock(mutex);
        ++entered;
        changed.notify_all();
        changed.wait(lock, [this] { return !held; });
        times.push_back(time_us);
        sizes.push_back(frame.size());
        return result;
    }
    std::optional<DeliveryCounts> delivery_counts() override { return DeliveryCounts{}; }
    std::optional<PublishStats> stats() override { return PublishStats{}; }

    void release() {
        std::lock_guard lock(mutex);
        held = false;
        changed.notify_all();
    }
    size_t published() {
        std::lock_guard lock(mutex);
        return times.size();
    }
    int entered_count() {
        std::lock_guard lock(mutex);
        return entered;
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
    int entered = 0;
    int32_t result = 0;
    std::vector<uint64_t> times;
    std::vector<size_t> sizes;
};

std::vector<uint8_t> bytes(size_t n = 4) {
    return std::vector<uint8_t>(n, 7);
}

// The link's pacers, the library's, over a session.
bool push(FramePacer& pacer, int32_t track, const std::vector<uint8_t>& frame, uint64_t time_us,
          bool keyframe) {
    return pacer.push(track, frame.data(), frame.size(), time_us, keyframe);
}

bool untouched(const PacerStats& s) {
    return s.frames_in == 0 && s.frames_sent == 0 && s.dropped == 0 &&
           s.dropped_waiting_keyframe == 0 && s.send_failed == 0 && s.bytes_sent == 0 &&
           s.keyframes_sent == 0 && s.timestamps_back == 0;
}

TEST(LinkPacerTest, EmptyFramesAndHandlesBelowOneChangeNothing) {
    FramePacer pacer("video-0", true, 60, false, nullptr);
    EXPECT_TRUE(push(pacer, 1, {}, 0, true));
    EXPECT_TRUE(push(pacer, 0, bytes(), 0, true));
    EXPECT_TRUE(untouched(pacer.stats()));
}

TEST(LinkPacerTest, AVideoPacerWaitsForAKeyframeAfterEveryAttach) {
    auto session = std::make_shared<RecordingSession>();
    FramePacer pacer("video-0", true, 60, false, nullptr);
    EXPECT_FALSE(push(pacer, 1, bytes(), 1, false));  // no session
    attach_session(pacer, session);
    EXPECT_FALSE(push(pacer, 1, bytes(), 2, false));
    EXPECT_TRUE(push(pacer, 1, bytes(5), 3, true));
    EXPECT_TRUE(push(pacer, 1, bytes(6), 4, false));
    ASSERT_TRUE(wait_for([&] { return session->published() == 2; }));
    const PacerStats stats = pacer.stats();
    EXPECT_EQ(stats.frames_in, 4u);
    EXPECT_EQ(stats.dropped, 2u);
    EXPECT_EQ(stats.dropped_waiting_keyframe, 1u);
    EXPECT_EQ(stats.frames_sent, 2u);
    EXPECT_EQ(stats.keyframes_sent, 1u);
    EXPECT_EQ(stats.bytes_sent, 11u);
    std::lock_guard lock(session->mutex);
    EXPECT_EQ(session->times, std::vector<uint64_t>({3, 4}));
}

TEST(LinkPacerTest, AFullAudioQueueDropsItsOldestFrame) {
    auto session = std::make_shared<RecordingSession>();
    session->held = true;
    FramePacer pacer("audio-0", false, 2, false, nullptr);
    attach_session(pacer, session);
    EXPECT_TRUE(push(pacer, 1, bytes(), 10, false));
    ASSERT_TRUE(wait_for([&] { return session->entered_count() == 1; }));  // the thread holds it
    EXPECT_TRUE(push(pacer, 1, bytes(), 20, false));
    EXPECT_TRUE(push(pacer, 1, bytes(), 30, false));
    EXPECT_FALSE(push(pacer, 1, bytes(), 40, false));
    EXPECT_EQ(pacer.stats().dropped, 1u);
    EXPECT_EQ(pacer.queued_frames(), 2u);
    session->release();
    ASSERT_TRUE(wait_for([&] { return session->published() == 3; }));
    std::lock_guard lock(session->mutex);
    EXPECT_EQ(session->times, std::vector<uint64_t>({10, 30, 40}));
}

TEST(LinkPacerTest, AKeyframeMeetingAFullVideoQueueReplacesIt) {
    auto session = std::make_shared<RecordingSession>();
    session->held = true;
    FramePacer pacer("video-0", true, 2, false, nullptr);
    attach_session(pacer, session);
    EXPECT_TRUE(push(pacer, 1, bytes(), 1, true));
    ASSERT_TRUE(wait_for([&] { return session->entered_count() == 1; }));
    EXPECT_TRUE(push(pacer, 1, bytes(), 2, false));
    EXPECT_TRUE(push(pacer, 1, bytes(), 3, false));
    EXPECT_FALSE(push(pacer, 1, bytes(), 4, false));  // full: dropped, waits for a keyframe
    EXPECT_FALSE(push(pacer, 1, bytes(), 5, false));
    EXPECT_FALSE(push(pacer, 1, bytes(), 6, true));  // full: the queue goes, the keyframe stays
    const PacerStats stats = pacer.stats();
    EXPECT_EQ(stats.dropped, 4u);
    EXPECT_EQ(stats.dropped_waiting_keyframe, 2u);
    EXPECT_EQ(pacer.queued_frames(), 1u);
    session->release();
    ASSERT_TRUE(wait_for([&] { return session->published() == 2; }));
    std::lock_guard lock(session->mutex);
    EXPECT_EQ(session->times, std::vector<uint64_t>({1, 6}));
}

TEST(LinkPacerTest, ARefusedFrameIsCountedAndAVideoPacerWaitsForAKeyframe) {
    auto session = std::make_shared<RecordingSession>();
    session->result = -1;
    FramePacer pacer("video-0", true, 60, false, nullptr);
    attach_session(pacer, session);
    push(pacer, 1, bytes(), 1, true);
    ASSERT_TRUE(wait_for([&] { return pacer.stats().send_failed == 1; }));
    EXPECT_FALSE(push(pacer, 1, bytes(), 2, false));
    EXPECT_EQ(pacer.stats().dropped_waiting_keyframe, 1u);
}

TEST(LinkPacerTest, ATimestampThatGoesBackIsCountedAndSaidOnce) {
    StderrCapture capture;
    FramePacer pacer("audio-0", false, 60, false, nullptr);
    push(pacer, 1, bytes(), 5, false);
    push(pacer, 1, bytes(), 5, false);
    push(pacer, 1, bytes(), 4, false);
    const std::string err = capture.take();
    EXPECT_EQ(pacer.stats().timestamps_back, 2u);
    EXPECT_NE(err.find("[tandra-quillet] audio-0: a timestamp went back (5 after 5 us); the ingest "
                       "will drop such frames\n"),
              std::string::npos);
    EXPECT_EQ(err.find("4 after 5"), std::string::npos);
}

TEST(LinkPacerTest, DetachingDropsTheQueueAndTheEndSendsWhatIsQueued) {
    auto session = std::make_shared<RecordingSession>();
    session->held = true;
    {
        FramePacer pacer("audio-0", false, 60, false, nullptr);
        attach_session(pacer, session);
        push(pacer, 1, bytes(), 1, false);
        ASSERT_TRUE(wait_for([&] { return session->entered_count() == 1; }));
        push(pacer, 1, bytes(), 2, false);
        push(pacer, 1, bytes(), 3, false);
        session->release();
    }  // the end waits for the queued frames
    EXPECT_EQ(session->published(), 3u);

    auto other = std::make_shared<RecordingSession>();
    other->held = true;
    FramePacer pacer("audio-1", false, 60, false, nullptr);
    attach_session(pacer, other);
    push(pacer, 1, bytes(), 1, false);
    ASSERT_TRUE(wait_for([&] { return other->entered_count() == 1; }));
    push(pacer, 1, bytes(), 2, false);
    attach_session(pacer, nullptr);
    EXPECT_EQ(pacer.queued_frames(), 0u);
    EXPECT_EQ(pacer.stats().dropped, 1u);
    other->release();
}

TEST(LinkPacerTest, TheSharedAnchorTiesTimeStampsToOneTimeLine) {
    PaceAnchor anchor;
    const PaceClock::time_point start{std::chrono::seconds(100)};
    EXPECT_EQ(anchor.due_time(1'000'000, start), start);
    EXPECT_EQ(anchor.due_time(1'500'000, start + std::chrono::seconds(5)),
              start + std::chrono::milliseconds(500));
    // An earlier time stamp moves the anchor back but no due time changes.
    EXPECT_EQ(anchor.due_time(500'000, start), start - std::chrono::milliseconds(500));
    EXPECT_EQ(anchor.due_time(1'500'000, start), start + std::chrono::milliseconds(500));
}

TEST(LinkPacerTest, TheEnvironmentSetsDepthAndPacing) {
    struct Case {
        const char* value;
        size_t depth;
    };
    for (const Case c : {Case{nullptr, 60}, Case{"abc", 60}, Case{"3", 60}, Case{"-5", 60},
                         Case{"4", 4}, Case{"1000", 600}, Case{"+20", 20}, Case{" 20", 60}}) {
        if (c.value) {
            setenv("ORBISK_PACE_QUEUE_DEPTH", c.value, 1);
        } else {
            unsetenv("ORBISK_PACE_QUEUE_DEPTH");
        }
        EXPECT_EQ(pace_queue_depth(), c.depth) << (c.value ? c.value : "unset");
    }
    unsetenv("ORBISK_PACE_QUEUE_DEPTH");
    for (const char* on : {"yes", "True", "1"}) {
        setenv("ORBISK_PACE_FRAMES", on, 1);
        EXPECT_TRUE(pace_frames_enabled()) << on;
    }
    for (const char* off : {"no", "0"}) {
        setenv("ORBISK_PACE_FRAMES", off, 1);
        EXPECT_FALSE(pace_frames_enabled()) << off;
    }
    unsetenv("ORBISK_PACE_FRAMES");
    EXPECT_FALSE(pace_frames_enabled());
}

}  // namespace
}  // namespace tandra::quillet
