// How an encode that failed reports its end: into its output's status, or, when a newer encode
// took the output over meanwhile, only in the log.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "output/encode_body/encode_thread_body.h"

namespace tandra::output {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

EncodeThreadArgs args_in(uint64_t generation, uint64_t current) {
    EncodeThreadArgs args;
    args.stats = std::make_shared<StatsCell>("status");
    args.generation_cell = std::make_shared<std::atomic<uint64_t>>(current);
    args.generation = generation;
    return args;
}

TEST(EncodeEnd, TheCurrentEncodesFailureGoesIntoTheOutputsStatus) {
    const EncodeThreadArgs args = args_in(2, 2);
    EXPECT_FALSE(encode_left_behind(args));
    CaptureStderr();
    report_encode_failure(args, "x264 stopped");
    EXPECT_EQ(GetCapturedStderr(), "[tandra-record] the encode ended: x264 stopped\n");
    EXPECT_EQ(args.stats->strict()->error, "x264 stopped");
}

TEST(EncodeEnd, AnEncodeLeftBehindOnlySaysHowItEndedAndLeavesTheStatusAlone) {
    const EncodeThreadArgs args = args_in(0, 1);
    args.stats->strict()->error = "the newer encode's own error";
    EXPECT_TRUE(encode_left_behind(args));
    CaptureStderr();
    report_encode_failure(args, "h264_vaapi stopped answering");
    EXPECT_EQ(GetCapturedStderr(),
              "[tandra-record] the encode left behind ended: h264_vaapi stopped answering\n");
    EXPECT_EQ(args.stats->strict()->error, "the newer encode's own error");
}

}  // namespace
}  // namespace tandra::output
