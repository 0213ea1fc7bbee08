#include "output/sink/start/whip_publishers.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <vector>

namespace tandra::output {
namespace {

PipelineStream stream_of(StreamKind kind, AVCodecID codec, int64_t bit_rate, int32_t den) {
    PipelineStream stream;
    stream.kind = kind;
    stream.parameters.reset(avcodec_parameters_alloc());
    stream.parameters->codec_id = codec;
    stream.parameters->bit_rate = bit_rate;
    stream.parameters->width = 1280;
    stream.parameters->height = 720;
    stream.time_base_den = den;
    return stream;
}

struct WhipOpening {
    std::vector<PipelineStream> streams;
    SinkOpening opening;
    WhipOpening() {
        streams.push_back(stream_of(StreamKind::MainVideo, AV_CODEC_ID_H264, 4'000'000, 30));
        streams.push_back(stream_of(StreamKind::AacTrack, AV_CODEC_ID_AAC, 160'000, 48000));
        streams.push_back(stream_of(StreamKind::Rung, AV_CODEC_ID_H264, 1'500'000, 30));
        streams.push_back(stream_of(StreamKind::Rung, AV_CODEC_ID_H264, 600'000, 30));
        streams.push_back(stream_of(StreamKind::OpusTrack, AV_CODEC_ID_OPUS, 128'000, 48000));
        opening.target = OpusTarget{1};
        opening.streams = streams;
        opening.taken = {true, false, true, true, true};
    }
};

TEST(WhipPublishers, TheConfigurationComesFromTheEncodesStreams) {
    WhipOpening made;
    WhipDestination destination;
    destination.endpoint = "https://whip.example/live";
    destination.token = "key";
    const whip::WhipConfig config = whip_config_for(made.opening, destination);
    EXPECT_EQ(config.endpoint, "https://whip.example/live");
    EXPECT_EQ(config.token, "key");
    EXPECT_EQ(config.client_text, "Tandra Studio");
    EXPECT_EQ(config.width, 1280u);
    EXPECT_EQ(config.height, 720u);
    EXPECT_EQ(config.frame_rate, 30u);
    EXPECT_EQ(config.base_kbps, 4000u);
    ASSERT_EQ(config.extra_layers.size(), 2u);
    EXPECT_EQ(config.extra_layers[0].kbps, 1500u);
    EXPECT_EQ(config.extra_layers[1].kbps, 600u);
    EXPECT_TRUE(config.audio);
    EXPECT_FALSE(config.card_setting);
}

TEST(WhipPublishers, WithoutAnOpusTrackNoSoundIsPublished) {
    WhipOpening made;
    made.opening.taken = {true, true, false, false, false};
    const whip::WhipConfig config = whip_config_for(made.opening, {});
    EXPECT_FALSE(config.audio);
    EXPECT_TRUE(config.extra_layers.empty());
}

TEST(WhipPublishers, LayerRatesAndFrameRatesFollowTheLayerPlan) {
    WhipOpening made;
    made.streams[0].parameters->bit_rate = 200'000;
    made.streams[2].parameters->bit_rate = 0;
    made.streams[3].time_base_den = 0;
    const whip::WhipConfig config = whip_config_for(made.opening, {});
    EXPECT_EQ(config.base_kbps, 300u);
    ASSERT_EQ(config.extra_layers.size(), 2u);
    EXPECT_EQ(config.extra_layers[0].kbps, 300u);
    EXPECT_EQ(config.frame_rate, 30u);
}

TEST(WhipPublishers, AnOutputWithoutVideoIsRefusedWithItsDestinationRedacted) {
    const PublisherFactory factory = whip_publishers([](const SinkOpening&) {
        WhipDestination destination;
        destination.endpoint = "https://whip.example/live/secret";
        return std::expected<WhipDestination, OutputError>(destination);
    });
    WhipOpening made;
    made.opening.taken = {false, false, false, false, true};
    auto plan = factory.whip(made.opening);
    ASSERT_FALSE(plan);
    EXPECT_EQ(fmt_output_error(plan.error()), "stream to https://whip.example: no video to send");
    const whip::WhipConfig config = whip_config_for(made.opening, {});
    EXPECT_EQ(config.width, 0u);
    EXPECT_FALSE(config.audio);
}

TEST(WhipPublishers, AnOutputWithoutADestinationIsRefusedWithTheLookupsError) {
    const PublisherFactory factory = whip_publishers([](const SinkOpening&) {
        return std::expected<WhipDestination, OutputError>(
            std::unexpected(OutputError(Other{"no WHIP server is set for this output"})));
    });
    ASSERT_TRUE(factory.whip);
    EXPECT_FALSE(factory.quillet);
    WhipOpening made;
    EXPECT_EQ(publish_kind(made.opening.target, factory), PublishKind::Whip);
    auto plan = factory.whip(made.opening);
    ASSERT_FALSE(plan);
}

TEST(WhipPublishers, AnEncodeWithBFramesOrAnotherProfileIsRefused) {
    WhipOpening made;
    EXPECT_EQ(whip_encode_refusal(made.opening), std::nullopt);
    made.streams[0].parameters->profile = FF_PROFILE_H264_MAIN;
    made.streams[2].parameters->profile = FF_PROFILE_H264_CONSTRAINED_BASELINE;
    EXPECT_EQ(whip_encode_refusal(made.opening), std::nullopt);

    made.streams[2].parameters->video_delay = 2;
    EXPECT_EQ(whip_encode_refusal(made.opening),
              "the encoder makes B-frames, which WebRTC can't carry; set B-frames to 0 for "
              "streams published over WHIP");
    const PublisherFactory factory = whip_publishers([](const SinkOpening&) {
        return std::expected<WhipDestination, OutputError>(WhipDestination{});
    });
    EXPECT_FALSE(factory.whip(made.opening));

    made.streams[2].parameters->video_delay = 0;
    made.streams[0].parameters->profile = FF_PROFILE_H264_HIGH;
    EXPECT_EQ(whip_encode_refusal(made.opening),
              "the encoder makes H.264 High profile, which the WHIP offer doesn't name; choose "
              "the main profile");
    // A stream the output doesn't take is not its concern.
    made.opening.taken[0] = false;
    EXPECT_EQ(whip_encode_refusal(made.opening), std::nullopt);
}

TEST(WhipPublishers, ADestinationGivesAPlanThatStartsAPublication) {
    const PublisherFactory factory = whip_publishers([](const SinkOpening&) {
        return std::expected<WhipDestination, OutputError>(WhipDestination{});
    });
    WhipOpening made;
    auto plan = factory.whip(made.opening);
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->start);
}

}  // namespace
}  // namespace tandra::output
