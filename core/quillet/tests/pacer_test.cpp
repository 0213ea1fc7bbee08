#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "quillet/lib/track_pacer.h"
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

TEST(TrackPacerTest, EmptyFramesAndHandlesBelowOneChangeNothing) {
    TrackPacer pacer("video-0", true, 60, false, nullptr);
    EXPECT_TRUE(pacer.push(1, {}, 0, true));
    EXPECT_TRUE(pacer.push(0, bytes(), 0, true));
    EXPECT_EQ(pacer.stats(), TrackPacerStats{});
}

TEST(TrackPacerTest, AVideoPacerWaitsForAKeyframeAfterEveryAttach) {
    auto session = std::make_shared<RecordingSession>();
    TrackPacer pacer("video-0", true, 60, false, nullptr);
    EXPECT_FALSE(pacer.push(1, bytes(), 1, false));  // no session
    pacer.attach(session);
    EXPECT_FALSE(pacer.push(1, bytes(), 2, false));
    EXPECT_TRUE(pacer.push(1, bytes(5), 3, true));
    EXPECT_TRUE(pacer.push(1, bytes(6), 4, false));
    ASSERT_TRUE(wait_for([&] { return session->published() == 2; }));
    const TrackPacerStats stats = pacer.stats();
    EXPECT_EQ(stats.frames_in, 4u);
    EXPECT_EQ(stats.dropped, 2u);
    EXPECT_EQ(stats.dropped_keyframe_wait, 1u);
    EXPECT_EQ(stats.frames_published, 2u);
    EXPECT_EQ(stats.keyframes_published, 1u);
    EXPECT_EQ(stats.bytes_published, 11u);
    std::lock_guard lock(session->mutex);
    EXPECT_EQ(session->times, std::vector<uint64_t>({3, 4}));
}

TEST(TrackPacerTest, AFullAudioQueueDropsItsOldestFrame) {
    auto session = std::make_shared<RecordingSession>();
    session->held = true;
    TrackPacer pacer("audio-0", false, 2, false, nullptr);
    pacer.attach(session);
    EXPECT_TRUE(pacer.push(1, bytes(), 10, false));
    ASSERT_TRUE(wait_for([&] { return session->entered_count() == 1; }));  // the thread holds it
    EXPECT_TRUE(pacer.push(1, bytes(), 20, false));
    EXPECT_TRUE(pacer.push(1, bytes(), 30, false));
    EXPECT_FALSE(pacer.push(1, bytes(), 40, false));
    EXPECT_EQ(pacer.stats().dropped, 1u);
    EXPECT_EQ(pacer.queue_len(), 2u);
    session->release();
    ASSERT_TRUE(wait_for([&] { return session->published() == 3; }));
    std::lock_guard lock(session->mutex);
    EXPECT_EQ(session->times, std::vector<uint64_t>({10, 30, 40}));
}

TEST(TrackPacerTest, AKeyframeMeetingAFullVideoQueueReplacesIt) {
    auto session = std::make_shared<RecordingSession>();
    session->held = true;
    TrackPacer pacer("video-0", true, 2, false, nullptr);
    pacer.attach(session);
    EXPECT_TRUE(pacer.push(1, bytes(), 1, true));
    ASSERT_TRUE(wait_for([&] { return session->entered_count() == 1; }));
    EXPECT_TRUE(pacer.push(1, bytes(), 2, false));
    EXPECT_TRUE(pacer.push(1, bytes(), 3, false));
    EXPECT_FALSE(pacer.push(1, bytes(), 4, false));  // full: dropped, waits for a keyframe
    EXPECT_FALSE(pacer.push(1, bytes(), 5, false));
    EXPECT_FALSE(pacer.push(1, bytes(), 6, true));  // full: the queue goes, the keyframe stays
    const TrackPacerStats stats = pacer.stats();
    EXPECT_EQ(stats.dropped, 4u);
    EXPECT_EQ(stats.dropped_keyframe_wait, 2u);
    EXPECT_EQ(pacer.queue_len(), 1u);
    session->release();
    ASSERT_TRUE(wait_for([&] { return session->published() == 2; }));
    std::lock_guard lock(session->mutex);
    EXPECT_EQ(session->times, std::vector<uint64_t>({1, 6}));
}

TEST(TrackPacerTest, ARefusedFrameIsCountedAndAVideoPacerWaitsForAKeyframe) {
    auto session = std::make_shared<RecordingSession>();
    session->result = -1;
    TrackPacer pacer("video-0", true, 60, false, nullptr);
    pacer.attach(session);
    pacer.push(1, bytes(), 1, true);
    ASSERT_TRUE(wait_for([&] { return pacer.stats().refused == 1; }));
    EXPECT_FALSE(pacer.push(1, bytes(), 2, false));
    EXPECT_EQ(pacer.stats().dropped_keyframe_wait, 1u);
}

TEST(TrackPacerTest, ATimestampThatGoesBackIsCountedAndSaidOnce) {
    StderrCapture capture;
    TrackPacer pacer("audio-0", false, 60, false, nullptr);
    pacer.push(1, bytes(), 5, false);
    pacer.push(1, bytes(), 5, false);
    pacer.push(1, bytes(), 4, false);
    const std::string err = capture.take();
    EXPECT_EQ(pacer.stats().timestamps_back, 2u);
    EXPECT_NE(err.find("[tandra-quillet] audio-0: a timestamp went back (5 after 5 us); the ingest "
                       "will drop such frames\n"),
              std::string::npos);
    EXPECT_EQ(err.find("4 after 5"), std::string::npos);
}

TEST(TrackPacerTest, DetachingDropsTheQueueAndTheEndSendsWhatIsQueued) {
    auto session = std::make_shared<RecordingSession>();
    session->held = true;
    {
        TrackPacer pacer("audio-0", false, 60, false, nullptr);
        pacer.attach(session);
        pacer.push(1, bytes(), 1, false);
        ASSERT_TRUE(wait_for([&] { return session->entered_count() == 1; }));
        pacer.push(1, bytes(), 2, false);
        pacer.push(1, bytes(), 3, false);
        session->release();
    }  // the end waits for the queued frames
    EXPECT_EQ(session->published(), 3u);

    auto other = std::make_shared<RecordingSession>();
    other->held = true;
    TrackPacer pacer("audio-1", false, 60, false, nullptr);
    pacer.attach(other);
    pacer.push(1, bytes(), 1, false);
    ASSERT_TRUE(wait_for([&] { return other->entered_count() == 1; }));
    pacer.push(1, bytes(), 2, false);
    pacer.attach(nullptr);
    EXPECT_EQ(pacer.queue_len(), 0u);
    EXPECT_EQ(pacer.stats().dropped, 1u);
    other->release();
}

TEST(TrackPacerTest, TheSharedAnchorTiesTimeStampsToOneTimeLine) {
    PacingAnchor anchor;
    const PaceInstant start{std::chrono::seconds(100)};
    EXPECT_EQ(anchor.due_time(1'000'000, start), start);
    EXPECT_EQ(anchor.due_time(1'500'000, start + std::chrono::seconds(5)),
              start + std::chrono::milliseconds(500));
    // An earlier time stamp moves the anchor back but no due time changes.
    EXPECT_EQ(anchor.due_time(500'000, start), start - std::chrono::milliseconds(500));
    EXPECT_EQ(anchor.due_time(1'500'000, start), start + std::chrono::milliseconds(500));
}

TEST(TrackPacerTest, TheEnvironmentSetsDepthAndPacing) {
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
        EXPECT_EQ(link_queue_depth(), c.depth) << (c.value ? c.value : "unset");
    }
    unsetenv("ORBISK_PACE_QUEUE_DEPTH");
    for (const char* on : {"yes", "True", "1"}) {
        setenv("ORBISK_PACE_FRAMES", on, 1);
        EXPECT_TRUE(link_pacing_enabled()) << on;
    }
    for (const char* off : {"no", "0"}) {
        setenv("ORBISK_PACE_FRAMES", off, 1);
        EXPECT_FALSE(link_pacing_enabled()) << off;
    }
    unsetenv("ORBISK_PACE_FRAMES");
    EXPECT_FALSE(link_pacing_enabled());
}

}  // namespace
}  // namespace tandra::quillet
