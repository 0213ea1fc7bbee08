// A renderer whose graphics device keeps failing past its rebuild budget ends what it feeds:
// through the C interface, a recording and a stream to an SRT listener are on air when the test
// harness loses the device again and again; the renderer is made again three times, and at the
// fourth loss the stream and the recording end through the live control (the file is whole and
// the log names what was stopped), rather than staying on with no pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ffi/tests/live/live_road.h"
#include "output/stream/connection/tests/test_peers.h"
#include "testing/ffprobe.h"

namespace tandra::live_road {
namespace {

namespace peers = output::stream::test;

TEST(RenderEndRoad, ARendererPastItsRebuildsEndsTheStreamAndTheRecording) {
    peers::SrtListener srt;
    ASSERT_NO_FATAL_FAILURE(srt.start());
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    const std::filesystem::path file = air.folder.path() / "take.mkv";
    const std::string record = R"({"path":")" + file.string() + R"(","encoder":"x264"})";
    const json::Value started =
        answer_of(core_record_start(air.core.get(), air.renderer, record.c_str()));
    ASSERT_NE(started.find("ok"), nullptr) << json::to_compact_text(started);
    const std::string live = R"([{"kind":"custom","dest":{"id":"srt-1"},"name":"SRT listener",)"
                             R"("url":"srt://127.0.0.1:)" +
                             std::to_string(srt.port) + R"(?mode=caller","encoder":"x264"}])";
    const json::Value answer =
        answer_of(core_live_start(air.core.get(), air.renderer, live.c_str()));
    ASSERT_EQ(answer.find("error"), nullptr) << json::to_compact_text(answer);

    json::Value status;
    const auto frames = [&] {
        status = answer_of(core_record_status(air.core.get()));
        return status.is_null() ? uint64_t{0} : number_of(status, "frames");
    };
    ASSERT_TRUE(wait_for([&] { return frames() >= 15; })) << json::to_compact_text(status);

    ::setenv("TANDRA_TEST_HOOKS", "1", 1);
    ::unsetenv("TANDRA_TEST_LOSE_DEVICE_HOW");
    std::string said;
    {
        ErrorLog log(air.folder.path() / "stderr.txt");
        // Three losses are recovered (the recording goes on); the fourth is past the budget.
        bool ended = false;
        for (int loss = 1; loss <= 6 && !ended; ++loss) {
            const uint64_t before = frames();
            core_test_lose_device(air.renderer);
            ASSERT_TRUE(wait_for([&] {
                const uint64_t now = frames();
                ended = status.is_null();
                return ended || now >= before + 10;
            })) << "loss " << loss << ": " << json::to_compact_text(status) << log.text();
            if (ended) {
                // Three rebuilds within the budget, then the end (a rebuild the watchdog asked
                // for on a loaded machine counts too).
                EXPECT_LE(loss, 4) << log.text();
            }
        }
        ASSERT_TRUE(ended) << log.text();
        // The supervisor logs each end's result once it has it.
        EXPECT_TRUE(wait_for([&] { return log.text().find("recording: ") != std::string::npos; }));
        said = log.text();
    }
    ::unsetenv("TANDRA_TEST_HOOKS");
    EXPECT_EQ(ffi_testing::take(core_live_status(air.core.get())), "null");
    EXPECT_NE(said.find("stream: stopped SRT listener\n"), std::string::npos) << said;
    EXPECT_NE(said.find("recording: saved " + file.string() + "\n"), std::string::npos) << said;
    EXPECT_EQ(said.find("not connected to the program clock"), std::string::npos) << said;
    EXPECT_EQ(ffi_testing::take(core_record_status(air.core.get())), "null");
    EXPECT_EQ(text_of(answer_of(core_live_stop(air.core.get())), "error"), "not live");

    // The recording was closed as a stop closes it: the file opens with its pictures.
    const ffprobe::Probed probed = ffprobe::probe_file(file);
    ASSERT_TRUE(probed.opened) << probed.complaints;
    EXPECT_GE(probed.video_frames, 15u);
}

}  // namespace
}  // namespace tandra::live_road
