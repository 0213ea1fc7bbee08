// A whole encode published over WHIP: the engine with its real body, the software encoder
// program, the WHIP sink and the studio's WHIP publisher, to the aiortc endpoint on 127.0.0.1,
// which decodes the pictures and the sound it receives.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "output/encode_body/encode_thread_body.h"
#include "output/engine/encode_access.h"
#include "output/engine/encode_engine.h"
#include "output/engine/requests/encode_requests.h"
#include "output/sink/start/sink_start.h"
#include "output/sink/start/whip_publishers.h"
#include "tests/test_program.h"
#include "whip/stack/tests/whip_endpoint.h"

namespace tandra::output {
namespace whip_encode_test {
namespace {

using namespace std::chrono_literals;
using body_test::long_bound;
constexpr uint32_t fps = body_test::test_fps;

long number_in(const std::string& report, const std::string& key) {
    const std::string marker = "\"" + key + "\": ";
    const size_t at = report.find(marker);
    if (at == std::string::npos) {
        return -1;
    }
    return std::strtol(report.c_str() + at + marker.size(), nullptr, 10);
}

// The program's pictures and sound in time order, until `done` says so or `pictures` are in.
template <typename Done>
uint64_t feed(EncodeShared& shared, uint64_t pictures, Done done) {
    std::optional<Sender<EncodePicture>> picture_sender = shared.engine.strict()->picture_sender;
    std::optional<Sender<SoundBlock>> sound_sender = *shared.audio->strict();
    if (!picture_sender) {
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    uint64_t block = 0;
    uint64_t sent = 0;
    for (uint64_t i = 0; i < pictures && !done(); ++i) {
        const auto at = start + std::chrono::nanoseconds(1'000'000'000 * i / fps);
        std::this_thread::sleep_until(at);
        while (sound_sender && block * 10'000'000 < 1'000'000'000 * (i + 1) / fps) {
            SoundBlock sound{0, block, body_test::tone(block), start + block * 10ms};
            if (!sound_sender->send_timeout(std::move(sound), long_bound)) {
                return sent;
            }
            ++block;
        }
        EncodePicture picture{{}, at, body_test::pattern(i), i, false};
        if (!picture_sender->send_timeout(std::move(picture), long_bound)) {
            return sent;
        }
        ++sent;
    }
    return sent;
}

TEST(WhipEncode, AnEncodePublishedOverWhipIsDecodedByTheServer) {
    ::setenv("TANDRA_X264", TANDRA_X264_TEST_PROGRAM, 1);
    whip::test::WhipEndpoint endpoint("normal");
    ASSERT_TRUE(endpoint.running());
    PublisherFactory publishers = whip_publishers([&](const SinkOpening&) {
        WhipDestination destination;
        destination.endpoint = endpoint.url();
        destination.token = "encode-key";
        return std::expected<WhipDestination, OutputError>(destination);
    });
    auto handle = start_encode(body_test::small_software_encode(), studio_encode_parts(publishers));
    ASSERT_TRUE(handle) << fmt_output_error(handle.error());
    auto id = add_output(*handle->shared, OpusTarget{0}, std::nullopt, 0, 0ns, std::nullopt);
    ASSERT_TRUE(id) << fmt_output_error(id.error());
    // Thirty seconds at most: until the server has decoded two seconds of pictures.
    const uint64_t fed = feed(*handle->shared, fps * 30, [&] {
        const std::optional<std::string> progress = endpoint.progress();
        return progress && number_in(*progress, "video_frames") >= 60;
    });
    EXPECT_LT(fed, uint64_t{fps} * 30) << "the server decoded too little in thirty seconds";
    EXPECT_EQ(stop_encode(*handle), StopOutcome::Joined);
    ::unsetenv("TANDRA_X264");

    const std::optional<std::string> report = endpoint.report();
    ASSERT_TRUE(report) << "the endpoint wrote no report: the stream's resource wasn't deleted";
    SCOPED_TRACE(*report);
    EXPECT_EQ(number_in(*report, "width"), 320);
    EXPECT_EQ(number_in(*report, "height"), 240);
    EXPECT_GE(number_in(*report, "video_frames"), 60);
    EXPECT_GT(number_in(*report, "audio_frames"), 0);
    EXPECT_NE(report->find("\"token\": \"Bearer encode-key\""), std::string::npos);
}

}  // namespace
}  // namespace whip_encode_test
}  // namespace tandra::output
