// The layers of a WHIP destination and the names of a Quillet output's video tracks, from tracks
// of the test's own.

#include "output/sink/publish/publish_plan.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
}

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace tandra::output {
namespace {

PipelineStream video_track(StreamKind kind, int width, int height, int64_t bit_rate,
                           int32_t num, int32_t den, std::vector<uint8_t> extradata = {}) {
    PipelineStream track;
    track.kind = kind;
    track.parameters.reset(avcodec_parameters_alloc());
    track.parameters->codec_type = AVMEDIA_TYPE_VIDEO;
    track.parameters->width = width;
    track.parameters->height = height;
    track.parameters->bit_rate = bit_rate;
    if (!extradata.empty()) {
        track.parameters->extradata = static_cast<uint8_t*>(
            av_mallocz(extradata.size() + AV_INPUT_BUFFER_PADDING_SIZE));
        std::memcpy(track.parameters->extradata, extradata.data(), extradata.size());
        track.parameters->extradata_size = static_cast<int>(extradata.size());
    }
    track.time_base_num = num;
    track.time_base_den = den;
    return track;
}

PipelineStream sound_track(StreamKind kind, uint64_t id) {
    PipelineStream track;
    track.kind = kind;
    track.index = id;
    return track;
}

TEST(PublishPlan, EveryTakenVideoTrackBecomesALayerInOrder) {
    std::vector<PipelineStream> tracks;
    // An AVC configuration record: one 4-byte SPS, one 2-byte PPS.
    tracks.push_back(video_track(StreamKind::MainVideo, 1920, 1080, 6000000, 1, 60,
                                 {1, 0x64, 0, 0x1f, 0xff, 0xe1, 0, 4, 0x67, 1, 2, 3, 1, 0, 2,
                                  0x68, 9}));
    tracks.push_back(sound_track(StreamKind::AacTrack, 1));
    tracks.push_back(video_track(StreamKind::Rung, 1280, 720, 200000, 1, 30));
    tracks.push_back(sound_track(StreamKind::OpusTrack, 1));
    const std::vector<uint8_t> taken{1, 0, 1, 1};
    auto plan = plan_whip_layers(tracks, taken);
    ASSERT_TRUE(plan) << plan.error();
    ASSERT_EQ(plan->layers.size(), 2u);
    EXPECT_EQ(plan->layers[0].parameter_sets,
              (std::vector<uint8_t>{0, 0, 0, 1, 0x67, 1, 2, 3, 0, 0, 0, 1, 0x68, 9}));
    EXPECT_EQ(plan->layers[0].width, 1920u);
    EXPECT_EQ(plan->layers[0].fps, 60u);
    EXPECT_EQ(plan->layers[0].kbps, 6000u);
    EXPECT_EQ(plan->layers[1].height, 720u);
    EXPECT_EQ(plan->layers[1].kbps, 300u) << "200 kbit/s is raised to the least";
    EXPECT_EQ(plan->layer_of, (std::vector<std::optional<uint64_t>>{0, 1, std::nullopt}));
    EXPECT_TRUE(plan->audio);
}

TEST(PublishPlan, WithoutOpusTheDestinationHasNoSound) {
    std::vector<PipelineStream> tracks;
    tracks.push_back(video_track(StreamKind::MainVideo, 640, 360, 1000000, 1, 30));
    tracks.push_back(sound_track(StreamKind::AacTrack, 1));
    auto plan = plan_whip_layers(tracks, std::vector<uint8_t>{1, 1});
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->audio);
    EXPECT_EQ(plan->layer_of, (std::vector<std::optional<uint64_t>>{0, std::nullopt}));
}

TEST(PublishPlan, ADestinationWithoutTakenVideoIsRefused) {
    std::vector<PipelineStream> tracks;
    tracks.push_back(video_track(StreamKind::MainVideo, 640, 360, 1000000, 1, 30));
    tracks.push_back(sound_track(StreamKind::OpusTrack, 1));
    EXPECT_EQ(plan_whip_layers(tracks, std::vector<uint8_t>{0, 1}).error(), "no video to send");
    // A take list shorter than the tracks takes none beyond its end.
    EXPECT_EQ(plan_whip_layers(tracks, std::vector<uint8_t>{}).error(), "no video to send");
}

TEST(PublishPlan, FrameRatesAndBitRatesStayInTheirRanges) {
    EXPECT_EQ(whip_frame_rate(1, 30), 30u);
    EXPECT_EQ(whip_frame_rate(1001, 30000), 30u);  // 29.97 rounded
    EXPECT_EQ(whip_frame_rate(1, 1), 1u);
    EXPECT_EQ(whip_frame_rate(2, 1), 1u);  // half a picture a second: at least 1
    EXPECT_EQ(whip_frame_rate(0, 25), 25u);  // a numerator below 1 counts as 1
    EXPECT_EQ(whip_frame_rate(1, -5), 1u);
    EXPECT_EQ(whip_kbps(200000), 300u);
    EXPECT_EQ(whip_kbps(-1), 300u);
    EXPECT_EQ(whip_kbps(2500999), 2500u);
    EXPECT_EQ(whip_kbps(std::numeric_limits<int64_t>::max()), std::numeric_limits<uint32_t>::max());
}

TEST(PublishPlan, QuilletVideoTracksAreNamedByTheListThenByTheirNumber) {
    const std::vector<std::string> names{"main"};
    EXPECT_EQ(quillet_video_names(3, names), (std::vector<std::string>{"main", "video1", "video2"}));
    EXPECT_EQ(quillet_video_names(1, std::vector<std::string>{}),
              (std::vector<std::string>{"video0"}));
}

}  // namespace
}  // namespace tandra::output
