// The process's hook on FFmpeg's log: a capture collects only its context's lines, and a thread
// that keeps its errors gets the last one.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "media/ffmpeg_log/ffmpeg_log.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace tandra {
namespace {

struct Context {
    AVFormatContext* context = avformat_alloc_context();
    ~Context() { avformat_free_context(context); }
};

TEST(FfmpegLogCapture, CollectsTheLinesOfItsContextOnly) {
    Context ours;
    Context other;
    FfmpegLogCapture capture = ffmpeg_log_capture_begin(*ours.context);
    av_log(ours.context, AV_LOG_INFO, "listed: %d modes\n", 3);
    av_log(other.context, AV_LOG_INFO, "someone else's line\n");
    av_log(ours.context, AV_LOG_DEBUG, "too fine to collect\n");
    av_log(ours.context, AV_LOG_ERROR, "a part ");
    av_log(ours.context, AV_LOG_ERROR, "and the rest\n");
    const std::string text = ffmpeg_log_capture_end(std::move(capture));
    EXPECT_NE(text.find("listed: 3 modes\n"), std::string::npos) << text;
    EXPECT_NE(text.find("a part and the rest\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("someone else"), std::string::npos) << text;
    EXPECT_EQ(text.find("too fine"), std::string::npos) << text;

    // Once ended, nothing more is collected: the next capture starts empty.
    av_log(ours.context, AV_LOG_INFO, "after the end\n");
    FfmpegLogCapture next = ffmpeg_log_capture_begin(*other.context);
    EXPECT_EQ(ffmpeg_log_capture_end(std::move(next)), "");
}

TEST(KeptFfmpegErrors, KeepsTheLastErrorOfItsThread) {
    KeptFfmpegErrors kept;
    av_log(nullptr, AV_LOG_ERROR, "Cannot load %s\n", "libcuda.so.1");
    av_log(nullptr, AV_LOG_WARNING, "only a warning\n");
    EXPECT_EQ(kept.last(), "Cannot load libcuda.so.1");
    std::thread([] { av_log(nullptr, AV_LOG_ERROR, "another thread's error\n"); }).join();
    EXPECT_EQ(kept.last(), "Cannot load libcuda.so.1");
}

}  // namespace
}  // namespace tandra
