#include "ffmpeg-log/ffmpeg_log.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/version.h>
}

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tandra {
namespace {

// A stand-in FFmpeg object: FFmpeg reads an AVClass pointer first in every logging context.
const AVClass test_class = [] {
    AVClass c{};
    c.class_name = "tandra-test";
    c.item_name = av_default_item_name;
    c.version = LIBAVUTIL_VERSION_INT;
    return c;
}();
struct FakeObject {
    const AVClass* av_class = &test_class;
};

using Heard = std::vector<std::pair<int, std::string>>;

FfmpegLogListener keep_in(Heard& heard) {
    return [&heard](int level, std::string_view text) { heard.emplace_back(level, std::string(text)); };
}

TEST(FfmpegLog, AThreadsListenerHearsEveryLevelWithoutPrefixEvenDuringACapture) {
    FakeObject object;
    LogCaptureGuard capture = begin_log_capture(&object);
    Heard heard;
    {
        ThreadLogListenerGuard guard = set_thread_log_listener(keep_in(heard));
        av_log(&object, AV_LOG_TRACE, "trace %d\n", 1);
        av_log(&object, AV_LOG_DEBUG, "after a line end\n");
        av_log(nullptr, AV_LOG_ERROR, "no context");
    }
    EXPECT_EQ(heard, (Heard{{AV_LOG_TRACE, "trace 1\n"},
                            {AV_LOG_DEBUG, "after a line end\n"},
                            {AV_LOG_ERROR, "no context"}}));
    EXPECT_EQ(end_log_capture(std::move(capture)), "");
}

TEST(FfmpegLog, ACaptureTakesItsObjectsMessagesFromEveryThreadWithoutAListener) {
    FakeObject captured, other;
    LogCaptureGuard capture = begin_log_capture(&captured);
    av_log(&captured, AV_LOG_INFO, "one ");
    av_log(&other, AV_LOG_TRACE, "not this object");
    av_log(nullptr, AV_LOG_TRACE, "nor none");
    std::thread([&] { av_log(&captured, AV_LOG_VERBOSE, "two"); }).join();
    EXPECT_EQ(end_log_capture(std::move(capture)), "one two");

    // The next capture starts empty, also after one whose user left without taking its text.
    {
        LogCaptureGuard left = begin_log_capture(&captured);
        av_log(&captured, AV_LOG_INFO, "left behind");
    }
    LogCaptureGuard next = begin_log_capture(&captured);
    EXPECT_EQ(end_log_capture(std::move(next)), "");
}

TEST(FfmpegLog, LongMessagesAreCutAt1023BytesAndACutCharacterRepaired) {
    Heard heard;
    ThreadLogListenerGuard guard = set_thread_log_listener(keep_in(heard));
    const std::string exact(1023, 'a');
    av_log(nullptr, AV_LOG_INFO, "%s", exact.c_str());
    // 1022 bytes, then a three-byte character that only its first byte of fits.
    const std::string cut = std::string(1022, 'b') + "\xE2\x82\xAC" + std::string(975, 'c');
    av_log(nullptr, AV_LOG_INFO, "%s", cut.c_str());
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].second, exact);
    EXPECT_EQ(heard[1].second, std::string(1022, 'b') + "\xEF\xBF\xBD");
}

TEST(FfmpegLog, ListenersNestAndTheInnerOneIsDestroyedWithItsGuard) {
    Heard outer_heard, inner_heard;
    auto alive = std::make_shared<int>(0);
    ThreadLogListenerGuard outer = set_thread_log_listener(keep_in(outer_heard));
    {
        ThreadLogListenerGuard inner = set_thread_log_listener(
            [&inner_heard, alive](int level, std::string_view text) {
                inner_heard.emplace_back(level, std::string(text));
            });
        av_log(nullptr, AV_LOG_INFO, "inner");
    }
    EXPECT_EQ(alive.use_count(), 1);  // the inner listener went with its guard
    av_log(nullptr, AV_LOG_INFO, "outer");
    EXPECT_EQ(inner_heard, (Heard{{AV_LOG_INFO, "inner"}}));
    EXPECT_EQ(outer_heard, (Heard{{AV_LOG_INFO, "outer"}}));
}

TEST(FfmpegLog, AListenerThatFailsLosesNeitherItsSlotNorTheProcess) {
    int calls = 0;
    ThreadLogListenerGuard guard = set_thread_log_listener([&](int, std::string_view) {
        ++calls;
        throw std::runtime_error("listener failed");
    });
    av_log(nullptr, AV_LOG_INFO, "first");
    av_log(nullptr, AV_LOG_INFO, "second");
    EXPECT_EQ(calls, 2);
}

TEST(FfmpegLog, AListenerThatMakesFFmpegLogIsNotCalledAgainAndKeepsItsSlot) {
    FakeObject object;
    LogCaptureGuard capture = begin_log_capture(&object);
    Heard heard;
    {
        ThreadLogListenerGuard guard =
            set_thread_log_listener([&heard, &object](int level, std::string_view text) {
                heard.emplace_back(level, std::string(text));
                // The slot is empty during the call: this message takes the other roads.
                av_log(&object, AV_LOG_INFO, "from inside");
            });
        av_log(nullptr, AV_LOG_INFO, "first");
        av_log(nullptr, AV_LOG_INFO, "second");
    }
    EXPECT_EQ(heard, (Heard{{AV_LOG_INFO, "first"}, {AV_LOG_INFO, "second"}}));
    EXPECT_EQ(end_log_capture(std::move(capture)), "from insidefrom inside");
}

TEST(FfmpegLog, ASecondCaptureWaitsForTheFirstAndStartsEmpty) {
    FakeObject object;
    LogCaptureGuard first = begin_log_capture(&object);
    av_log(&object, AV_LOG_INFO, "first's");
    std::atomic<bool> second_began = false;
    std::string second_text = "unset";
    std::thread second([&] {
        LogCaptureGuard guard = begin_log_capture(&object);
        second_began = true;
        second_text = end_log_capture(std::move(guard));
    });
    // A moment for the second to reach the lock; it must still be waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(second_began);
    EXPECT_EQ(end_log_capture(std::move(first)), "first's");
    second.join();
    EXPECT_TRUE(second_began);
    EXPECT_EQ(second_text, "");
}

TEST(FfmpegLog, InstallingFromManyThreadsAtOnceIsSafe) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([] { install_ffmpeg_log(); });
    for (std::thread& t : threads) t.join();
    Heard heard;
    ThreadLogListenerGuard guard = set_thread_log_listener(keep_in(heard));
    av_log(nullptr, AV_LOG_INFO, "once");
    EXPECT_EQ(heard.size(), 1u);  // registered once: one callback call per message
}

}  // namespace
}  // namespace tandra
