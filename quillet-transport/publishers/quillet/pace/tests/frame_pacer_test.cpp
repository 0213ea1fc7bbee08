#include "quillet/pace/frame_pacer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace tandra::quillet {
namespace {

using namespace std::chrono_literals;
constexpr auto kHang = 30s;  // only a real hang waits this long

struct Sent {
    int32_t track;
    std::string bytes;
    uint64_t timestamp;
    bool keyframe;
    PaceClock::time_point at;
};

class RecordingSink : public FrameSink {
public:
    explicit RecordingSink(PacerTime* time = nullptr) : time_(time) {}
    int32_t publish(int32_t track, const uint8_t* data, uint64_t length, uint64_t ts,
                    bool keyframe) override {
        std::unique_lock lock(mutex_);
        if (hold_) {
            holding_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return !hold_; });
            holding_ = false;
        }
        sent_.push_back(Sent{track, std::string(reinterpret_cast<const char*>(data), length), ts,
                             keyframe, time_ ? time_->now() : PaceClock::now()});
        changed_.notify_all();
        return result_;
    }
    // The next publish waits until release(); returns once the pacer's thread is waiting there.
    void hold() {
        std::lock_guard lock(mutex_);
        hold_ = true;
    }
    bool wait_holding() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kHang, [&] { return holding_; });
    }
    void release() {
        std::lock_guard lock(mutex_);
        hold_ = false;
        changed_.notify_all();
    }
    bool wait_for(size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kHang, [&] { return sent_.size() >= count; });
    }
    std::vector<Sent> sent() {
        std::lock_guard lock(mutex_);
        return sent_;
    }
    void set_result(int32_t r) {
        std::lock_guard lock(mutex_);
        result_ = r;
    }

private:
    PacerTime* time_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Sent> sent_;
    bool hold_ = false;
    bool holding_ = false;
    int32_t result_ = 0;
};

// Time that moves only when the pacer sleeps.
class FakeTime : public PacerTime {
public:
    PaceClock::time_point now() override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    void sleep_for(PaceClock::duration d) override {
        std::lock_guard lock(mutex_);
        sleeps_.push_back(d);
        now_ += d;
    }
    void advance(PaceClock::duration d) {
        std::lock_guard lock(mutex_);
        now_ += d;
    }
    std::vector<PaceClock::duration> sleeps() {
        std::lock_guard lock(mutex_);
        return sleeps_;
    }

private:
    std::mutex mutex_;
    PaceClock::time_point now_{std::chrono::hours(10)};
    std::vector<PaceClock::duration> sleeps_;
};

bool push(FramePacer& p, const std::string& bytes, uint64_t ts, bool key, int32_t track = 1) {
    return p.push(track, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), ts, key);
}

TEST(FramePacerSettings, QueueDepthFromTheEnvironmentValue) {
    EXPECT_EQ(pace_queue_depth_from(nullptr), 60u);
    EXPECT_EQ(pace_queue_depth_from(""), 60u);
    EXPECT_EQ(pace_queue_depth_from("abc"), 60u);
    EXPECT_EQ(pace_queue_depth_from("3"), 60u);
    EXPECT_EQ(pace_queue_depth_from("-5"), 60u);
    EXPECT_EQ(pace_queue_depth_from("4"), 4u);
    EXPECT_EQ(pace_queue_depth_from("1000"), 600u);
    EXPECT_EQ(pace_queue_depth_from("+20"), 20u);
    EXPECT_EQ(pace_queue_depth_from(" 20"), 60u);
    EXPECT_EQ(pace_queue_depth_from("20x"), 60u);
    EXPECT_EQ(pace_queue_depth_from("99999999999999999999"), 60u);
}

TEST(FramePacerSettings, PacingSwitchFromTheEnvironmentValue) {
    EXPECT_TRUE(pace_frames_enabled_from("yes"));
    EXPECT_TRUE(pace_frames_enabled_from("True"));
    EXPECT_TRUE(pace_frames_enabled_from("1"));
    EXPECT_FALSE(pace_frames_enabled_from("no"));
    EXPECT_FALSE(pace_frames_enabled_from("0"));
    EXPECT_FALSE(pace_frames_enabled_from(""));
    EXPECT_FALSE(pace_frames_enabled_from(nullptr));
}

TEST(FramePacer, EmptyFrameOrTrackZeroChangesNothing) {
    FramePacer pacer("audio-mic", false, 4, false, std::make_shared<PaceAnchor>());
    EXPECT_TRUE(pacer.push(1, nullptr, 0, 1, false));
    EXPECT_TRUE(push(pacer, "x", 1, false, 0));
    const PacerStats s = pacer.stats();
    EXPECT_EQ(s.frames_in, 0u);
    EXPECT_EQ(s.dropped, 0u);
}

TEST(FramePacer, AFullAudioQueueDropsItsOldestFrame) {
    auto sink = std::make_shared<RecordingSink>();
    FramePacer pacer("audio-mic", false, 2, false, std::make_shared<PaceAnchor>());
    pacer.set_sink(sink);
    sink->hold();
    EXPECT_TRUE(push(pacer, "a0", 1, false));
    ASSERT_TRUE(sink->wait_holding());  // the thread holds a0 in publish
    EXPECT_TRUE(push(pacer, "a1", 2, false));
    EXPECT_TRUE(push(pacer, "a2", 3, false));
    EXPECT_FALSE(push(pacer, "a3", 4, false));
    EXPECT_EQ(pacer.stats().dropped, 1u);
    EXPECT_EQ(pacer.queued_frames(), 2u);
    sink->release();
    ASSERT_TRUE(sink->wait_for(3));
    const auto sent = sink->sent();
    EXPECT_EQ(sent[1].bytes, "a2");
    EXPECT_EQ(sent[2].bytes, "a3");
}

TEST(FramePacer, VideoWithoutSinkDropsAndAfterAttachWaitsForAKeyframe) {
    auto sink = std::make_shared<RecordingSink>();
    FramePacer pacer("video-cam", true, 8, false, std::make_shared<PaceAnchor>());
    EXPECT_FALSE(push(pacer, "k", 1, true));
    EXPECT_FALSE(push(pacer, "d", 2, false));
    EXPECT_EQ(pacer.stats().dropped, 2u);
    pacer.set_sink(sink);
    EXPECT_FALSE(push(pacer, "d", 3, false));
    EXPECT_EQ(pacer.stats().dropped_waiting_keyframe, 1u);
    EXPECT_TRUE(push(pacer, "K", 4, true));
    EXPECT_TRUE(push(pacer, "d2", 5, false));
    ASSERT_TRUE(sink->wait_for(2));
    const auto sent = sink->sent();
    EXPECT_EQ(sent[0].bytes, "K");
    EXPECT_TRUE(sent[0].keyframe);
    EXPECT_EQ(sent[1].bytes, "d2");
    pacer.stop();
    const PacerStats s = pacer.stats();
    EXPECT_EQ(s.frames_sent, 2u);
    EXPECT_EQ(s.keyframes_sent, 1u);
    EXPECT_EQ(s.bytes_sent, 3u);
    EXPECT_EQ(s.frames_in, 5u);
}

TEST(FramePacer, AKeyframeMeetingAFullVideoQueueReplacesIt) {
    auto sink = std::make_shared<RecordingSink>();
    FramePacer pacer("video-cam", true, 2, false, std::make_shared<PaceAnchor>());
    pacer.set_sink(sink);
    sink->hold();
    EXPECT_TRUE(push(pacer, "K0", 1, true));
    ASSERT_TRUE(sink->wait_holding());
    EXPECT_TRUE(push(pacer, "d1", 2, false));
    EXPECT_TRUE(push(pacer, "d2", 3, false));
    EXPECT_FALSE(push(pacer, "d3", 4, false));  // full: dropped, now waiting for a keyframe
    EXPECT_EQ(pacer.stats().dropped_waiting_keyframe, 1u);
    EXPECT_FALSE(push(pacer, "K4", 5, true));  // full while waiting: replaces the queue
    EXPECT_EQ(pacer.stats().dropped, 3u);
    EXPECT_EQ(pacer.queued_frames(), 1u);
    sink->release();
    ASSERT_TRUE(sink->wait_for(2));
    EXPECT_EQ(sink->sent()[1].bytes, "K4");
}

TEST(FramePacer, ATimestampThatGoesBackIsCountedAndReportedOnce) {
    FramePacer pacer("audio-mic", false, 8, false, std::make_shared<PaceAnchor>());
    ::testing::internal::CaptureStderr();
    push(pacer, "a", 100, false);
    push(pacer, "b", 100, false);
    push(pacer, "c", 50, false);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[tandra-quillet] audio-mic: a timestamp went back (100 after 100 us); the "
                   "ingest will drop such frames\n");
    EXPECT_EQ(pacer.stats().timestamps_back, 2u);
}

TEST(FramePacer, APacedFrameFarAheadWaitsAtMostTwoHundredMilliseconds) {
    auto time = std::make_shared<FakeTime>();
    auto sink = std::make_shared<RecordingSink>(time.get());
    FramePacer pacer("video-cam", true, 8, true, std::make_shared<PaceAnchor>(), time);
    pacer.set_sink(sink);
    push(pacer, "K", 1'000'000, true);  // the anchor: due at once
    push(pacer, "d", 2'000'000, false); // 1 s later
    ASSERT_TRUE(sink->wait_for(2));
    const auto sleeps = time->sleeps();
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_EQ(sleeps[0], std::chrono::milliseconds(200));
}

TEST(FramePacer, APacedFrameIsHeldUntilItsDueTime) {
    auto time = std::make_shared<FakeTime>();
    auto sink = std::make_shared<RecordingSink>(time.get());
    FramePacer pacer("audio-mic", false, 8, true, std::make_shared<PaceAnchor>(), time);
    pacer.set_sink(sink);
    push(pacer, "a", 0, false);
    push(pacer, "b", 20'000, false);
    ASSERT_TRUE(sink->wait_for(2));
    const auto sent = sink->sent();
    EXPECT_EQ(sent[1].at - sent[0].at, std::chrono::milliseconds(20));
}

TEST(FramePacer, UnpacedFramesGoOutWithoutWaiting) {
    auto time = std::make_shared<FakeTime>();
    auto sink = std::make_shared<RecordingSink>(time.get());
    FramePacer pacer("audio-mic", false, 8, false, std::make_shared<PaceAnchor>(), time);
    pacer.set_sink(sink);
    push(pacer, "a", 0, false);
    push(pacer, "b", 5'000'000, false);
    ASSERT_TRUE(sink->wait_for(2));
    EXPECT_TRUE(time->sleeps().empty());
}

TEST(FramePacer, StopSendsWhatIsQueued) {
    auto sink = std::make_shared<RecordingSink>();
    FramePacer pacer("audio-mic", false, 16, false, std::make_shared<PaceAnchor>());
    pacer.set_sink(sink);
    sink->hold();
    push(pacer, "a0", 1, false);
    ASSERT_TRUE(sink->wait_holding());
    for (int i = 1; i < 5; ++i) {
        push(pacer, "a" + std::to_string(i), 1 + i, false);
    }
    sink->release();
    pacer.stop();
    EXPECT_EQ(sink->sent().size(), 5u);
}

TEST(FramePacer, DetachingEmptiesTheQueue) {
    auto sink = std::make_shared<RecordingSink>();
    FramePacer pacer("audio-mic", false, 16, false, std::make_shared<PaceAnchor>());
    pacer.set_sink(sink);
    sink->hold();
    push(pacer, "a0", 1, false);
    ASSERT_TRUE(sink->wait_holding());
    push(pacer, "a1", 2, false);
    push(pacer, "a2", 3, false);
    pacer.set_sink(nullptr);
    EXPECT_EQ(pacer.queued_frames(), 0u);
    EXPECT_EQ(pacer.stats().dropped, 2u);
    sink->release();  // the frame in flight still reaches the connection it was taken for
    pacer.stop();
    EXPECT_EQ(sink->sent().size(), 1u);
}

TEST(FramePacer, ARefusedFrameIsCountedAndVideoWaitsForAKeyframe) {
    auto sink = std::make_shared<RecordingSink>();
    sink->set_result(-1);
    FramePacer pacer("video-cam", true, 16, false, std::make_shared<PaceAnchor>());
    pacer.set_sink(sink);
    push(pacer, "K", 1, true);
    ASSERT_TRUE(sink->wait_for(1));
    pacer.stop();
    EXPECT_EQ(pacer.stats().send_failed, 1u);
    EXPECT_EQ(pacer.stats().frames_sent, 0u);
    // The pacer waits for a keyframe again: a delta frame is dropped at the door.
    EXPECT_FALSE(push(pacer, "d", 2, false));
    EXPECT_EQ(pacer.stats().dropped_waiting_keyframe, 1u);
}

TEST(PaceAnchor, AnEarlierTimestampMovesTheAnchorBackWithoutChangingOtherDueTimes) {
    PaceAnchor anchor;
    const PaceClock::time_point t0{std::chrono::hours(5)};
    EXPECT_EQ(anchor.due_time(1'000'000, t0), t0);
    const auto later = anchor.due_time(1'500'000, t0 + 1s);
    EXPECT_EQ(later, t0 + 500ms);
    EXPECT_EQ(anchor.due_time(400'000, t0 + 2s), t0 - 600ms);
    EXPECT_EQ(anchor.due_time(1'500'000, t0 + 3s), t0 + 500ms);
}

TEST(PaceAnchor, ADueTimeBeyondTheClockIsTheLatestItCanHold) {
    PaceAnchor anchor;
    const PaceClock::time_point t0{std::chrono::hours(5)};
    anchor.due_time(0, t0);
    EXPECT_EQ(anchor.due_time(~uint64_t{0}, t0), PaceClock::time_point::max());
}

TEST(FramePacer, ThreadIsNamedForItsTrack) {
    FramePacer pacer("video-cam", true, 4, false, std::make_shared<PaceAnchor>());
    EXPECT_TRUE(pacer.has_thread());
    EXPECT_EQ(pacer.name(), "video-cam");
}

}  // namespace
}  // namespace tandra::quillet
