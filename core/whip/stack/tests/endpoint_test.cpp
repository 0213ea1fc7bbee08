// The publisher against an independent WebRTC peer: aiortc's, behind a WHIP endpoint on
// 127.0.0.1 that decodes what it receives.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "whip/attempt/network_connector.h"
#include "whip/layers/layer_tracker.h"
#include "whip/publisher/publisher_handle.h"
#include "whip/stack/tests/test_media.h"
#include "whip/stack/tests/whip_endpoint.h"
#include "whip/stack/webrtc_session.h"

namespace tandra::whip {
namespace {

using namespace std::chrono_literals;
using output::WhipPublisher;

template <typename F>
bool eventually(F done) {
    const auto limit = std::chrono::steady_clock::now() + test::long_bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

WhipConfig config_for(const test::WhipEndpoint& endpoint) {
    WhipConfig config;
    config.endpoint = endpoint.url();
    config.client_text = "Tandra Studio test";
    config.token = "test-key";
    config.width = 320;
    config.height = 240;
    config.frame_rate = 30;
    config.base_kbps = 500;
    config.audio = true;
    config.card_setting = output::stream::NetworkChoice{};  // the system's route
    return config;
}

std::unique_ptr<WhipPublisher> publish(const WhipConfig& config) {
    NetworkConnectorParts parts;
    parts.stack = webrtc_session_starter();
    parts.estimation_setting = std::optional<std::string>();
    parts.dump_sdp = false;
    return start_whip_publisher(config, network_connector(std::move(parts)));
}

// The number after "key": in the endpoint's one-line report; -1 when it has none.
long number_in(const std::string& report, const std::string& key) {
    const std::string marker = "\"" + key + "\": ";
    const size_t at = report.find(marker);
    if (at == std::string::npos) {
        return -1;
    }
    return std::strtol(report.c_str() + at + marker.size(), nullptr, 10);
}

std::string describe(const WhipStatus& status) {
    return status.last_error.value_or("(no error)");
}

TEST(WhipEndpoint, TheServerReceivesAndDecodesThePicturesAndTheSound) {
    test::WhipEndpoint endpoint("normal");
    ASSERT_TRUE(endpoint.running());
    test::Folder folder;
    constexpr int frames = 30;
    const std::vector<test::TestFrame> media = test::make_test_media(folder.path, frames);
    ASSERT_FALSE(media.empty());

    auto publisher = publish(config_for(endpoint));
    ASSERT_TRUE(eventually([&] {
        const WhipStatus status = publisher->status_snapshot();
        return status.state.kind == WhipStateKind::Live;
    })) << describe(publisher->status_snapshot());

    const auto start = std::chrono::steady_clock::now();
    int video_sent = 0;
    for (const test::TestFrame& frame : media) {
        std::this_thread::sleep_until(start + std::chrono::duration<double>(frame.seconds));
        if (frame.video) {
            whip_send_video(*publisher, 0, frame.bytes, frame.time, frame.keyframe);
            ++video_sent;
        } else {
            whip_send_audio(*publisher, frame.bytes, frame.time);
        }
    }
    EXPECT_EQ(video_sent, frames);
    ASSERT_TRUE(eventually(
        [&] { return publisher->status_snapshot().video_frames_sent == uint64_t{frames}; }));
    // The receiver hands a picture on once the next one begins: all but the last are decoded.
    ASSERT_TRUE(eventually([&] {
        const std::optional<std::string> progress = endpoint.progress();
        return progress && number_in(*progress, "video_frames") >= frames - 1;
    })) << endpoint.progress().value_or("nothing decoded");
    const WhipStatus last = publisher->finish();
    EXPECT_EQ(last.state.kind, WhipStateKind::Stopped);
    EXPECT_EQ(last.frames_dropped, 0u);

    const std::optional<std::string> report = endpoint.report();
    ASSERT_TRUE(report) << "the endpoint wrote no report: the stream's resource wasn't deleted";
    SCOPED_TRACE(*report);
    EXPECT_EQ(number_in(*report, "width"), 320);
    EXPECT_EQ(number_in(*report, "height"), 240);
    EXPECT_GE(number_in(*report, "video_frames"), frames - 1);
    EXPECT_LE(number_in(*report, "video_frames"), frames);
    // Its sound buffer holds the last few packets back.
    EXPECT_GE(number_in(*report, "audio_frames"), static_cast<long>(last.audio_frames_sent / 2));
    EXPECT_GT(last.audio_frames_sent, 40u);
    EXPECT_NE(report->find("\"token\": \"Bearer test-key\""), std::string::npos) << *report;
}

TEST(WhipEndpoint, LossOnThePathIsAnsweredWithRetransmissionsAndShedsTheTopLayer) {
    test::WhipEndpoint endpoint("lossy");  // every tenth RTP packet from us is lost
    ASSERT_TRUE(endpoint.running());
    test::Folder folder;
    constexpr int frames = 30 * 20;
    const std::vector<test::TestFrame> media = test::make_test_media(folder.path, frames);
    ASSERT_FALSE(media.empty());
    WhipConfig config = config_for(endpoint);
    config.extra_layers = {{150}};
    auto publisher = publish(config);
    ASSERT_TRUE(eventually([&] {
        return publisher->status_snapshot().state.kind == WhipStateKind::Live;
    })) << describe(publisher->status_snapshot());

    const auto start = std::chrono::steady_clock::now();
    for (const test::TestFrame& frame : media) {
        std::this_thread::sleep_until(start + std::chrono::duration<double>(frame.seconds));
        if (frame.video) {
            whip_send_video(*publisher, 0, frame.bytes, frame.time, frame.keyframe);
            whip_send_video(*publisher, 1, frame.bytes, frame.time, frame.keyframe);
        } else {
            whip_send_audio(*publisher, frame.bytes, frame.time);
        }
        if (publisher->status_snapshot().layers_dropped > 0) {
            break;
        }
    }
    const WhipStatus seen = publisher->status_snapshot();
    EXPECT_GT(seen.nacks, 0u);
    // The receiver's own estimate, from the packets' send times, comes back as REMB.
    EXPECT_TRUE(seen.bandwidth_estimate.has_value());
    EXPECT_EQ(seen.loss_known, 1u);
    EXPECT_GT(seen.loss_fraction, 0.03F);
    EXPECT_LT(seen.loss_fraction, 0.3F);
    EXPECT_EQ(seen.layers_dropped, 1u);
    EXPECT_EQ(seen.active_layers, (std::vector<bool>{true, false}));
    // The same loss, as the engine's layer tracker takes it every ten seconds, sheds the lowest
    // quality of the encode at the fifth tick.
    whip::LayerTracker tracker = whip::new_layer_tracker(2, false);
    std::vector<whip::LayerEvent> events;
    for (int tick = 0; tick < 5; ++tick) {
        for (const whip::LayerEvent& event :
             whip::tick(tracker, seen.loss_fraction * 100.0F, 10.0F, true, 0.0F)) {
            events.push_back(event);
        }
    }
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].reason, whip::ShedReason::loss);
    EXPECT_EQ(events[0].layer, 1u);
    const WhipStatus last = publisher->finish();
    const std::optional<std::string> report = endpoint.report();
    ASSERT_TRUE(report);
    SCOPED_TRACE(*report);
    EXPECT_GT(number_in(*report, "dropped"), 0);
    EXPECT_GT(number_in(*report, "resent"), 0) << "the NACKs were not answered";
    EXPECT_GT(number_in(*report, "video_frames"), 0);
    EXPECT_EQ(last.state.kind, WhipStateKind::Stopped);
}

TEST(WhipEndpoint, AServerTakingOneQualityOnlyAndThenRefusingEndsThePublication) {
    test::WhipEndpoint endpoint("422");
    ASSERT_TRUE(endpoint.running());
    WhipConfig config = config_for(endpoint);
    config.extra_layers = {{300}, {150}};
    auto publisher = publish(config);
    ASSERT_TRUE(eventually(
        [&] { return publisher->status_snapshot().state.kind == WhipStateKind::Stopped; }));
    const WhipStatus last = publisher->finish();
    EXPECT_TRUE(last.single_quality);
    EXPECT_EQ(last.last_error, "HTTP 422: simulcast is not supported");
}

TEST(WhipEndpoint, AForbiddenStreamKeyEndsThePublication) {
    test::WhipEndpoint endpoint("403");
    ASSERT_TRUE(endpoint.running());
    auto publisher = publish(config_for(endpoint));
    ASSERT_TRUE(eventually(
        [&] { return publisher->status_snapshot().state.kind == WhipStateKind::Stopped; }));
    EXPECT_EQ(publisher->finish().last_error, "HTTP 403: stream key refused");
}

TEST(WhipEndpoint, AServerWithoutH264IsRetriedAfterTheWait) {
    test::WhipEndpoint endpoint("no-h264");
    ASSERT_TRUE(endpoint.running());
    auto publisher = publish(config_for(endpoint));
    ASSERT_TRUE(eventually([&] {
        const WhipStatus status = publisher->status_snapshot();
        return status.state.kind == WhipStateKind::Reconnecting && status.state.attempt >= 2;
    })) << describe(publisher->status_snapshot());
    EXPECT_EQ(publisher->finish().last_error, "the server didn't accept H.264");
}

TEST(WhipEndpoint, AWrongCertificateFingerprintEndsTheSession) {
    test::WhipEndpoint endpoint("bad-fingerprint");
    ASSERT_TRUE(endpoint.running());
    auto publisher = publish(config_for(endpoint));
    ASSERT_TRUE(eventually([&] {
        return publisher->status_snapshot().state.kind == WhipStateKind::Reconnecting;
    })) << describe(publisher->status_snapshot());
    const WhipStatus last = publisher->finish();
    EXPECT_EQ(last.last_error, "the server closed the connection");
    EXPECT_EQ(last.video_frames_sent, 0u);
}

}  // namespace
}  // namespace tandra::whip
