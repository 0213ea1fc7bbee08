#include "output/engine/beat/encode_log_listener.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <string>
#include <vector>

#include "base/clock.h"

namespace tandra::output {
namespace {

TEST(EncodeLogListener, KeepsLastLinesAndWritesTheFirstFortyWarnings) {
    auto beat = std::make_shared<EncodeBeat>(std::make_shared<ManualClock>());
    std::vector<std::string> written;
    FfmpegLogListener listener =
        encode_log_listener(beat, [&](std::string_view line) { written.emplace_back(line); });
    listener(AV_LOG_DEBUG, "too fine to keep\n");
    listener(AV_LOG_VERBOSE, "kept, not written\n");
    for (int i = 0; i < 45; ++i) listener(AV_LOG_WARNING, "warning " + std::to_string(i) + " \n");
    listener(AV_LOG_ERROR, "an error after the forty-first");

    ASSERT_EQ(written.size(), 41u);
    EXPECT_EQ(written.front(), "[tandra-record] FFmpeg: warning 0");
    EXPECT_EQ(written[39], "[tandra-record] FFmpeg: warning 39");
    EXPECT_EQ(written[40], "[tandra-record] (FFmpeg's further warnings on this encode are left out)");
    const std::vector<std::string> last = beat_last_lines(*beat, 64);
    EXPECT_EQ(last.size(), 47u);
    EXPECT_EQ(last.front(), "kept, not written");
    EXPECT_EQ(last.back(), "an error after the forty-first");
}

}  // namespace
}  // namespace tandra::output
