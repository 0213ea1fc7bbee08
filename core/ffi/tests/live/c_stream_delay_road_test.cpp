// A stream delay through the C interface: a stop lets a delayed stream play out what its delay
// holds (the status says "stopping" until it has, and going live again waits), a stop now cuts
// a stream that plays out its delay short, and so does a renderer that closes.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ffi/tests/live/live_road.h"
#include "live/live_control.h"
#include "output/stream/connection/tests/test_peers.h"

namespace tandra::live_road {
namespace {

namespace peers = output::stream::test;

std::string delayed_destination(uint16_t port, const std::string& key, uint32_t delay_secs) {
    return R"([{"kind":"custom","dest":{"id":"rtmp-1"},"name":"Nginx","url":"rtmp://127.0.0.1:)" +
           std::to_string(port) + R"(/live","encoder":"x264","key":")" + key +
           R"(","delay_secs":)" + std::to_string(delay_secs) + "}]";
}

uintmax_t size_of(const std::filesystem::path& file) {
    std::error_code ignored;
    const uintmax_t size = std::filesystem::file_size(file, ignored);
    return ignored ? 0 : size;
}

TEST(StreamDelayRoad, AStopLetsTheDelayPlayOutAndGoingLiveWaitsForIt) {
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);

    const std::string request = delayed_destination(nginx.port, "delayed", 3);
    const json::Value answer =
        answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    ASSERT_EQ(answer.find("error"), nullptr) << json::to_compact_text(answer);
    EXPECT_TRUE(live::live_flag().load());
    // The delayed program reaches the server.
    ASSERT_TRUE(wait_for([&] { return size_of(nginx.recording("delayed")) > 20000; }))
        << nginx.error_log();

    const json::Value stopped = answer_of(core_live_stop(air.core.get()));
    EXPECT_EQ(json::to_compact_text(*stopped.find("stopping")), "true")
        << json::to_compact_text(stopped);
    const json::Value& last = (*stopped.find("canvases")->if_array())[0];
    EXPECT_EQ(text_of(last, "state"), "stopping") << json::to_compact_text(stopped);
    const uintmax_t at_stop = size_of(nginx.recording("delayed"));

    // While the delay plays out: the status, a second stop, and going live again.
    const json::Value status = answer_of(core_live_status(air.core.get()));
    if (!status.is_null()) {  // a slow machine may have played it all out already
        EXPECT_EQ(text_of(status, "state"), "stopping") << json::to_compact_text(status);
        EXPECT_EQ(text_of(status, "destination"), "Nginx");
        EXPECT_LE(number_of(status, "stopping_in"), 3u);
        EXPECT_EQ(json::to_compact_text(*status.find("canvases")), "[]");
        const json::Value again = answer_of(core_live_stop(air.core.get()));
        if (again.find("error") == nullptr) {
            EXPECT_EQ(json::to_compact_text(again), R"({"ok":true,"stopping":true})");
        }
        const json::Value restart =
            answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
        const std::string refused = text_of(restart, "error");
        if (!refused.empty()) {
            EXPECT_EQ(refused.rfind("The last stream is still playing out its delay (", 0), 0u)
                << refused;
            EXPECT_NE(refused.find(" s left). End it now, or go live once it has."),
                      std::string::npos)
                << refused;
        } else {
            ADD_FAILURE() << "went live while the delay played out: "
                          << json::to_compact_text(restart);
            (void)core_live_stop_now(air.core.get());
        }
        const json::Value more = answer_of(core_live_start_more(air.core.get(), air.renderer, request.c_str()));
        const std::string more_error = text_of(more, "error");
        EXPECT_TRUE(more_error == "The stream is ending (its delay is playing out)." ||
                    more_error == "not live")
            << more_error;
    }
    // It plays out, and then nothing is on air.
    EXPECT_TRUE(wait_for([&] { return ffi_testing::take(core_live_status(air.core.get())) == "null"; }));
    EXPECT_TRUE(wait_for([&] { return !live::live_flag().load(); }));
    EXPECT_GT(size_of(nginx.recording("delayed")), at_stop) << "the delayed tail reached the server";
    EXPECT_EQ(text_of(answer_of(core_live_stop(air.core.get())), "error"), "not live");
}

TEST(StreamDelayRoad, AStopNowCutsAStreamPlayingOutItsDelayShort) {
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);

    // Ten minutes of delay: far longer than any wait of this test, so only a cut ends it.
    const std::string request = delayed_destination(nginx.port, "long", 600);
    const json::Value answer =
        answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    ASSERT_EQ(answer.find("error"), nullptr) << json::to_compact_text(answer);
    // The delay holds some of the program.
    EXPECT_TRUE(wait_for([&] {
        return number_of(answer_of(core_live_status(air.core.get())), "delay_held_bytes") > 20000;
    }));
    const json::Value stopped = answer_of(core_live_stop(air.core.get()));
    EXPECT_NE(stopped.find("stopping"), nullptr) << json::to_compact_text(stopped);
    const json::Value status = answer_of(core_live_status(air.core.get()));
    EXPECT_EQ(text_of(status, "state"), "stopping") << json::to_compact_text(status);
    EXPECT_GE(number_of(status, "stopping_in"), 590u);

    EXPECT_EQ(json::to_compact_text(answer_of(core_live_stop_now(air.core.get()))),
              R"({"ok":true,"stopping":true})");
    EXPECT_TRUE(wait_for([&] { return ffi_testing::take(core_live_status(air.core.get())) == "null"; }));
    EXPECT_TRUE(wait_for([&] { return !live::live_flag().load(); }));
    EXPECT_EQ(text_of(answer_of(core_live_stop_now(air.core.get())), "error"), "not live");
    // Going live again is open.
    const json::Value restart =
        answer_of(core_live_start(air.core.get(), air.renderer, delayed_destination(nginx.port, "next", 0).c_str()));
    EXPECT_EQ(restart.find("error"), nullptr) << json::to_compact_text(restart);
    EXPECT_EQ(text_of(answer_of(core_live_stop_destination(air.core.get(), "rtmp-1")), "state"),
              "stopped");
}

TEST(StreamDelayRoad, AClosingRendererEndsWhatItStillSends) {
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);

    const std::string request = delayed_destination(nginx.port, "closing", 600);
    const json::Value answer =
        answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    ASSERT_EQ(answer.find("error"), nullptr) << json::to_compact_text(answer);
    EXPECT_TRUE(wait_for([&] {
        return number_of(answer_of(core_live_status(air.core.get())), "delay_held_bytes") > 20000;
    }));
    // The renderer goes while its stream is on air, ten minutes of it still held back.
    core_renderer_free(air.renderer);
    air.renderer = nullptr;
    EXPECT_EQ(ffi_testing::take(core_live_status(air.core.get())), "null");
    EXPECT_EQ(text_of(answer_of(core_live_stop(air.core.get())), "error"), "not live");
    EXPECT_TRUE(wait_for([&] { return !live::live_flag().load(); }));
}

}  // namespace
}  // namespace tandra::live_road
