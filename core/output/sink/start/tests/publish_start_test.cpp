// Starting publishing sinks: WHIP and Quillet targets reach their writing threads only when the
// build gives a publisher for them, the taken streams become the publisher's tracks, and the
// sink's stop ends the publication with the status finished.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "output/sink/quillet/tests/fake_quillet.h"
#include "output/sink/start/publish_start.h"
#include "output/sink/start/sink_start.h"
#include "output/sink/whip/tests/fake_whip.h"

namespace tandra::output {
namespace publish_start_test {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<uint8_t>;

PipelineStream publish_stream(StreamKind kind, uint64_t index, int32_t den, Bytes header = {}) {
    PipelineStream stream;
    stream.kind = kind;
    stream.index = index;
    stream.parameters.reset(avcodec_parameters_alloc());
    const bool video = kind == StreamKind::MainVideo || kind == StreamKind::Rung;
    stream.parameters->codec_type = video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO;
    stream.parameters->codec_id = video ? AV_CODEC_ID_H264 : AV_CODEC_ID_OPUS;
    if (!header.empty()) {
        stream.parameters->extradata =
            static_cast<uint8_t*>(av_mallocz(header.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(stream.parameters->extradata, header.data(), header.size());
        stream.parameters->extradata_size = static_cast<int>(header.size());
    }
    stream.time_base_den = den;
    return stream;
}

const Bytes configuration_record = {1,    0x42, 0, 0x1e, 0xff, 0xe1, 0,   2,
                                    0x67, 0x42, 1, 0,    2,    0x68, 0xce};
const Bytes parameter_sets = {0, 0, 0, 1, 0x67, 0x42, 0, 0, 0, 1, 0x68, 0xce};

struct PublishOpening {
    std::vector<PipelineStream> streams;
    SinkOpening opening;
    explicit PublishOpening(OutputTarget target) {
        streams.push_back(publish_stream(StreamKind::MainVideo, 0, 30, configuration_record));
        streams.push_back(publish_stream(StreamKind::AacTrack, 1, 48000));
        streams.push_back(publish_stream(StreamKind::Rung, 1, 30, parameter_sets));
        streams.push_back(publish_stream(StreamKind::OpusTrack, 1, 48000));
        streams.push_back(publish_stream(StreamKind::OpusTrack, 2, 48000));
        opening.target = std::move(target);
        opening.streams = streams;
        opening.taken = {true, false, true, true, true};
    }
};

struct TestPacket {
    AVPacket* packet = av_packet_alloc();
    TestPacket(Bytes bytes, int64_t pts, bool keyframe) {
        av_new_packet(packet, static_cast<int>(bytes.size()));
        std::memcpy(packet->data, bytes.data(), bytes.size());
        packet->pts = pts;
        packet->dts = pts;
        if (keyframe) {
            packet->flags |= AV_PKT_FLAG_KEY;
        }
    }
    ~TestPacket() { av_packet_free(&packet); }
};

SinkTimes publish_times() {
    return SinkTimes{1000ms, 5000ms, 5000ms, 5000ms, nullptr};
}

std::string start_text(const std::expected<OutputSinkPtr, OutputError>& made) {
    return made ? std::string("started") : fmt_output_error(made.error());
}

TEST(PublishLayout, TakenStreamsBecomeVideoAndSoundTracksInOrder) {
    PublishOpening made(OpusTarget{1});
    const PublishLayout layout = publish_layout(made.opening);
    const PublishTrackMap expected = {{PublishTrackKind::Video, 0},
                                      {PublishTrackKind::Video, 1},
                                      {PublishTrackKind::Audio, 0},
                                      {PublishTrackKind::Audio, 1}};
    EXPECT_EQ(layout.tracks, expected);
    ASSERT_EQ(layout.video_parameters.size(), 2u);
    EXPECT_EQ(layout.video_parameters[0], parameter_sets);  // from the configuration record
    EXPECT_EQ(layout.video_parameters[1], parameter_sets);
}

TEST(PublishStart, WithoutAPublisherTheTargetsAreStillRefused) {
    PublisherFactory only_quillet;
    only_quillet.quillet = [](const SinkOpening&) -> std::expected<QuilletPlan, OutputError> {
        return QuilletPlan{};
    };
    EXPECT_EQ(start_text(start_sink(PublishOpening(OpusTarget{1}).opening, publish_times(), {},
                                    only_quillet)),
              "publishing over WHIP or Quillet isn't available in this build");
    EXPECT_EQ(
        start_text(start_sink(PublishOpening(LayeredTarget{}).opening, publish_times(), {}, {})),
        "publishing over WHIP or Quillet isn't available in this build");
    EXPECT_EQ(publish_kind(VideoOnlyTarget{}, only_quillet), std::nullopt);
}

TEST(PublishStart, AQuilletPublicationWithoutVideoIsRefusedBeforeItsPlanIsMade) {
    bool planned = false;
    PublisherFactory publishers;
    publishers.quillet = [&planned](const SinkOpening&) -> std::expected<QuilletPlan, OutputError> {
        planned = true;
        return QuilletPlan{};
    };
    PublishOpening made(LayeredTarget{{TargetLayer{1, 64}}});
    made.opening.taken = {false, false, false, true, false};
    EXPECT_EQ(start_text(start_sink(made.opening, publish_times(), {}, publishers)),
              "stream to Quillet publication: no video to send");
    EXPECT_FALSE(planned);
}

TEST(PublishStart, AFactorysFailureIsTheSinksError) {
    PublisherFactory failing;
    failing.whip = [](const SinkOpening&) -> std::expected<WhipPlan, OutputError> {
        return std::unexpected(OutputError(Other{"the WHIP endpoint is missing"}));
    };
    EXPECT_EQ(
        start_text(start_sink(PublishOpening(OpusTarget{1}).opening, publish_times(), {}, failing)),
        "the WHIP endpoint is missing");
}

TEST(PublishStart, AnOpusTargetIsPublishedOverWhipUntilTheSinkStops) {
    auto calls = std::make_shared<whip_test::WhipCalls>();
    PublisherFactory publishers;
    publishers.whip = [calls](const SinkOpening&) -> std::expected<WhipPlan, OutputError> {
        return WhipPlan{whip_test::fake_whip_start(calls), nullptr};
    };
    PublishOpening made(OpusTarget{1});
    auto sink = start_sink(made.opening, publish_times(), {}, publishers);
    ASSERT_TRUE(sink) << start_text(sink);
    TestPacket key({0, 0, 1, 0x65, 0x88}, 30, true);
    // The sound from the keyframe's second on: what ends before it is not the sink's.
    TestPacket sound({0xfc, 0x01}, 48960, false);
    TestPacket rung({0, 0, 1, 0x65, 0x99}, 30, true);
    TestPacket aac({0x21}, 48960, false);
    (*sink)->send_packet(*key.packet, 0, 1, 30);
    (*sink)->send_packet(*sound.packet, 3, 1, 48000);
    (*sink)->send_packet(*rung.packet, 2, 1, 30);
    (*sink)->send_packet(*aac.packet, 1, 1, 48000);  // not taken
    (*sink)->stop();
    const SinkStatus status = *lock_sink_status(*(*sink)->shares.status);
    EXPECT_TRUE(status.finished);
    EXPECT_EQ(status.error, std::nullopt);
    std::lock_guard hold(calls->lock);
    EXPECT_EQ(calls->finishes, 1);
    ASSERT_EQ(calls->messages.size(), 3u);
    Bytes base = parameter_sets;
    base.insert(base.end(), {0, 0, 0, 1, 0x65, 0x88});
    EXPECT_EQ(*calls->messages[0].bytes, base);
    EXPECT_EQ(calls->messages[0].time, 90000u);
    EXPECT_EQ(calls->messages[1].kind, WhipMessageKind::Audio);
    EXPECT_EQ(calls->messages[1].time, 48960u);
    EXPECT_EQ(calls->messages[2].layer, 1u);
}

TEST(PublishStart, ALayeredTargetIsPublishedOverQuilletAndItsKeyframeRequestsReachTheEncoder) {
    auto calls = std::make_shared<quillet_test::QuilletCalls>();
    PublisherFactory publishers;
    publishers.quillet = [calls](const SinkOpening&) -> std::expected<QuilletPlan, OutputError> {
        QuilletPlan plan;
        plan.start = quillet_test::fake_quillet_start(calls);
        return plan;
    };
    PublishOpening made(LayeredTarget{{TargetLayer{1, 64}, TargetLayer{2, 64}}});
    auto sink = start_sink(made.opening, publish_times(), {}, publishers);
    ASSERT_TRUE(sink) << start_text(sink);
    TestPacket key({0, 0, 1, 0x65, 0x88}, 90, true);
    TestPacket second({0xfc, 0x02}, 144960, false);  // 20 ms after the keyframe's 3 s
    (*sink)->send_packet(*key.packet, 0, 1, 30);
    (*sink)->send_packet(*second.packet, 4, 1, 48000);
    // The publisher asks for a keyframe once it runs.
    const auto until = std::chrono::steady_clock::now() + 30s;
    for (;;) {
        {
            std::lock_guard hold(calls->lock);
            if (calls->publisher) {
                calls->publisher->keyframe_wanted.store(true);
                break;
            }
        }
        ASSERT_LT(std::chrono::steady_clock::now(), until);
        std::this_thread::sleep_for(1ms);
    }
    while ((*sink)->shares.keyframe_request->load() == 0) {
        ASSERT_LT(std::chrono::steady_clock::now(), until);
        std::this_thread::sleep_for(1ms);
    }
    (*sink)->stop();
    EXPECT_TRUE(lock_sink_status(*(*sink)->shares.status)->finished);
    std::lock_guard hold(calls->lock);
    EXPECT_EQ(calls->closes, 1);
    const std::vector<quillet_test::SentFrame> expected = {
        {true, 0,
         [] {
             Bytes frame = parameter_sets;
             frame.insert(frame.end(), {0, 0, 0, 1, 0x65, 0x88});
             return frame;
         }(),
         3000000, true},
        {false, 1, {0xfc, 0x02}, 3020000, false},
    };
    EXPECT_EQ(calls->frames, expected);
}

}  // namespace
}  // namespace publish_start_test
}  // namespace tandra::output
