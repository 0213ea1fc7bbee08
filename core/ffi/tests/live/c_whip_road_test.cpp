// Going live over WHIP through the C interface: the renderer draws a moving clip, the core's audio
// engine mixes its sound, and a WHIP destination publishes the program to the aiortc endpoint on
// 127.0.0.1 with the destination's bearer token, beside an nginx RTMP push from an encode of its
// own (WebRTC's encode has no B-frames and the Main profile); the endpoint decodes both pictures
// and sound, and a stop ends both.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "clock/renderer/renderer_handle.h"
#include "ffi/tests/live/live_road.h"
#include "output/stream/connection/tests/test_peers.h"
#include "whip/stack/tests/whip_endpoint.h"

namespace tandra::live_road {
namespace {

namespace peers = output::stream::test;

std::map<std::string, std::string> states_of(const json::Value& status) {
    std::map<std::string, std::string> states;
    if (const json::Value* canvases = status.find("canvases")) {
        for (const json::Value& one : *canvases->if_array()) {
            states[text_of(one, "destination_id")] = text_of(one, "state");
        }
    }
    return states;
}

uintmax_t size_of(const std::filesystem::path& file) {
    std::error_code ignored;
    const uintmax_t size = std::filesystem::file_size(file, ignored);
    return ignored ? 0 : size;
}

TEST(WhipRoad, AWhipDestinationPublishesTheProgramBesideAPush) {
    whip::test::WhipEndpoint endpoint("normal");
    ASSERT_TRUE(endpoint.running());
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);

    const std::string request =
        R"([{"kind":"whip","dest":{"id":"whip-1"},"name":"WHIP server","url":")" + endpoint.url() +
        R"(","token":"road-token","encoder":"x264"},)" +
        R"({"kind":"custom","dest":{"id":"rtmp-1"},"name":"Nginx","url":"rtmp://127.0.0.1:)" +
        std::to_string(nginx.port) + R"(/live","encoder":"x264","key":"program"}])";
    const json::Value answer =
        answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    EXPECT_EQ(answer.find("error"), nullptr) << json::to_compact_text(answer);
    const json::Value* results = answer.find("results");
    ASSERT_NE(results, nullptr) << json::to_compact_text(answer);
    ASSERT_EQ(results->if_array()->size(), 2u);
    const json::Value& whip_result = (*results->if_array())[0];
    EXPECT_NE(whip_result.find("ok"), nullptr) << json::to_compact_text(answer);
    EXPECT_EQ(text_of(whip_result, "protocol"), "whip");
    EXPECT_EQ(number_of(whip_result, "width"), canvas_width);
    EXPECT_NE((*results->if_array())[1].find("ok"), nullptr) << json::to_compact_text(answer);
    // WebRTC's encode settings differ from the push's: two encodes, two groups on the clock.
    EXPECT_EQ(air.renderer->state->more.strict()->size(), 2u);

    // Two seconds of decoded pictures at the endpoint, and the push's recording growing.
    EXPECT_TRUE(wait_for([&] {
        const std::optional<std::string> progress = endpoint.progress();
        return progress && number_in(*progress, "video_frames") >= 60 &&
               size_of(nginx.recording("program")) > 50000;
    })) << endpoint.progress().value_or("nothing decoded");
    const json::Value status = answer_of(core_live_status(air.core.get()));
    EXPECT_EQ(states_of(status),
              (std::map<std::string, std::string>{{"rtmp-1", "live"}, {"whip-1", "live"}}))
        << json::to_compact_text(status);
    EXPECT_EQ(json::to_compact_text(status).find("road-token"), std::string::npos)
        << "the status never shows the token";
    // Each destination's health carries every figure of its sink, null where it has none.
    for (const json::Value& one : *status.find("canvases")->if_array()) {
        for (const char* key :
             {"state", "estimate_bps", "rtt_ms", "send_bps", "fps", "frames_published",
              "frames_dropped", "rungs_active", "error", "note", "ingest", "network",
              "network_note", "trouble", "loss", "active_tracks", "delay_secs", "bytes",
              "video_frames", "dropped", "start_dropped", "keyframe_requests", "publish_rejects",
              "reconnects", "reconnect_attempt", "sessions", "single_quality", "went_live",
              "delay_held_bytes", "delay_starts_in"}) {
            EXPECT_NE(one.find(key), nullptr) << key << ": " << json::to_compact_text(one);
        }
        if (text_of(one, "destination_id") == "whip-1") {
            // The publication's own figures: the pictures it sent (one quality: no rungs).
            EXPECT_GT(number_of(one, "frames_published"), 0u) << json::to_compact_text(one);
            ASSERT_NE(one.find("rungs_active")->if_array(), nullptr);
        } else {
            EXPECT_TRUE(one.find("frames_published")->is_null()) << json::to_compact_text(one);
        }
    }

    // The publication reconnects when asked.
    EXPECT_EQ(json::to_compact_text(answer_of(core_live_reconnect(air.core.get(), "whip-1"))),
              R"({"destination":"WHIP server","destination_id":"whip-1","reconnecting":true})");
    const auto whip_status = [&] {
        const json::Value now = answer_of(core_live_status(air.core.get()));
        for (const json::Value& one : *now.find("canvases")->if_array()) {
            if (text_of(one, "destination_id") == "whip-1") {
                return one;
            }
        }
        return json::Value(nullptr);
    };
    EXPECT_TRUE(wait_for([&] {
        const json::Value one = whip_status();
        return number_of(one, "reconnects") >= 1 && text_of(one, "state") == "live";
    })) << json::to_compact_text(whip_status());
    // Asked all at once, the publication and the push both reconnect.
    EXPECT_EQ(ffi_testing::take(core_live_reconnect_all(air.core.get())), R"({"reconnecting":2})");

    const json::Value stopped = answer_of(core_live_stop(air.core.get()));
    const json::Value* canvases = stopped.find("canvases");
    ASSERT_NE(canvases, nullptr) << json::to_compact_text(stopped);
    ASSERT_EQ(canvases->if_array()->size(), 2u);
    EXPECT_TRUE(air.renderer->state->more.strict()->empty()) << "both encodes ended";
    EXPECT_EQ(ffi_testing::take(core_live_status(air.core.get())), "null");

    // The stop deleted the stream's resource; the endpoint's report of what it decoded.
    const std::optional<std::string> report = endpoint.report();
    ASSERT_TRUE(report) << "the endpoint wrote no report: the stream's resource wasn't deleted";
    SCOPED_TRACE(*report);
    EXPECT_EQ(number_in(*report, "width"), static_cast<long>(canvas_width));
    EXPECT_EQ(number_in(*report, "height"), static_cast<long>(canvas_height));
    EXPECT_GE(number_in(*report, "video_frames"), 60);
    EXPECT_GT(number_in(*report, "audio_frames"), 0);
    EXPECT_NE(report->find("\"token\": \"Bearer road-token\""), std::string::npos);
}

}  // namespace
}  // namespace tandra::live_road
