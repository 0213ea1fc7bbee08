#include "output/flv/flv_stream_header.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <optional>
#include <string_view>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
}

#include "flv_test_packets.h"

namespace tandra::output::flv {
namespace {

using test::parameters_of;

const Bytes sps = {0x67, 100, 0, 31, 0xAC};
const Bytes pps = {0x68, 0xEE, 0x3C, 0x80};
const Bytes audio_config = {0x11, 0x90};

Bytes annex_b_sets() {
    Bytes out = {0, 0, 0, 1};
    out.insert(out.end(), sps.begin(), sps.end());
    out.insert(out.end(), {0, 0, 0, 1});
    out.insert(out.end(), pps.begin(), pps.end());
    return out;
}

struct Made {
    test::ParametersPtr video = parameters_of(AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_H264, annex_b_sets());
    test::ParametersPtr main = parameters_of(AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_AAC, audio_config);
    test::ParametersPtr vod = parameters_of(AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_AAC, {0x12, 0x10});
    int32_t video_num = 1;
    int32_t video_den = 60;

    Made(int channels = 2) {
        video->width = 1280;
        video->height = 720;
        video->bit_rate = 6'000'000;
        main->sample_rate = 48000;
        main->bit_rate = 160'000;
        av_channel_layout_default(&main->ch_layout, channels);
    }
    std::vector<FlvTrack> tracks() const {
        return {FlvTrack{0, video.get(), video_num, video_den}, FlvTrack{2, main.get(), 1, 48000},
                FlvTrack{3, vod.get(), 1, 48000}};
    }
};

// The value behind a metadata property's name: a number or a boolean.
std::optional<double> number_of(const Bytes& header, std::string_view name) {
    Bytes key = {0, static_cast<uint8_t>(name.size())};
    key.insert(key.end(), name.begin(), name.end());
    const auto at = std::search(header.begin(), header.end(), key.begin(), key.end());
    if (at == header.end()) {
        return std::nullopt;
    }
    auto value = at + static_cast<long>(key.size());
    if (*value == 0x01) {
        return value[1];
    }
    uint64_t bits = 0;
    for (int i = 1; i <= 8; ++i) {
        bits = (bits << 8) | value[i];
    }
    return std::bit_cast<double>(bits);
}

TEST(FlvStreamHeader, TheFileHeaderThenMetadataThenThreeSequenceHeaders) {
    const Made made;
    const auto tracks = made.tracks();
    const auto start = write_flv_stream_header(tracks);
    ASSERT_TRUE(start.has_value());
    const Bytes& h = start->header;
    ASSERT_GT(h.size(), 13u);
    EXPECT_EQ((Bytes{h.begin(), h.begin() + 13}),
              (Bytes{0x46, 0x4C, 0x56, 0x01, 0x05, 0, 0, 0, 9, 0, 0, 0, 0}));
    std::vector<std::pair<uint8_t, Bytes>> tags;
    for (size_t at = 13; at + 11 <= h.size();) {
        const size_t size = (size_t{h[at + 1]} << 16) | (size_t{h[at + 2]} << 8) | h[at + 3];
        EXPECT_EQ(
            (Bytes{h.begin() + static_cast<long>(at) + 4, h.begin() + static_cast<long>(at) + 11}),
            Bytes(7, 0));
        tags.emplace_back(h[at], Bytes(h.begin() + static_cast<long>(at) + 11,
                                       h.begin() + static_cast<long>(at + 11 + size)));
        at += 11 + size + 4;
    }
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[0].first, tag_script);
    const Bytes& script = tags[0].second;
    EXPECT_EQ((Bytes{script.begin(), script.begin() + 16}),
              (Bytes{2, 0, 13, '@', 's', 'e', 't', 'D', 'a', 't', 'a', 'F', 'r', 'a', 'm', 'e'}));
    EXPECT_EQ((Bytes{script.end() - 3, script.end()}), (Bytes{0, 0, 9}));
    EXPECT_EQ(tags[1].second, (Bytes{0xAF, 0, 0x11, 0x90}));
    EXPECT_EQ(tags[2].second, (Bytes{0x95, 0, 'm', 'p', '4', 'a', 1, 0x12, 0x10}));
    EXPECT_EQ(tags[3].first, tag_video);
    EXPECT_EQ((Bytes{tags[3].second.begin(), tags[3].second.begin() + 11}),
              (Bytes{0x17, 0, 0, 0, 0, 1, 100, 0, 31, 0xFF, 0xE1}));
    EXPECT_EQ((Bytes{tags[3].second.end() - 4, tags[3].second.end()}),
              (Bytes{0xFD, 0xF8, 0xF8, 0}));
    EXPECT_TRUE(start->writer.queue.empty());
    EXPECT_FALSE(start->writer.emitted);

    EXPECT_EQ(number_of(h, "duration"), 0.0);
    EXPECT_EQ(number_of(h, "fileSize"), 0.0);
    EXPECT_EQ(number_of(h, "width"), 1280.0);
    EXPECT_EQ(number_of(h, "height"), 720.0);
    EXPECT_EQ(number_of(h, "videocodecid"), 7.0);
    EXPECT_EQ(number_of(h, "videodatarate"), 6000.0);
    EXPECT_EQ(number_of(h, "framerate"), 60.0);
    EXPECT_EQ(number_of(h, "audiocodecid"), 10.0);
    EXPECT_EQ(number_of(h, "audiodatarate"), 160.0);
    EXPECT_EQ(number_of(h, "audiosamplerate"), 48000.0);
    EXPECT_EQ(number_of(h, "audiosamplesize"), 16.0);
    EXPECT_EQ(number_of(h, "audiochannels"), 2.0);
    EXPECT_EQ(number_of(h, "stereo"), 1.0);
    const std::string_view encoder = "Tandra Studio";
    EXPECT_NE(std::search(h.begin(), h.end(), encoder.begin(), encoder.end()), h.end());
}

TEST(FlvStreamHeader, ForATransportThatAddsItselfTheMetadataBeginsWithOnMetaData) {
    const Made made;
    const auto start = write_flv_stream_header(made.tracks(), MetadataCall::OnMetaDataOnly);
    ASSERT_TRUE(start.has_value());
    const Bytes& h = start->header;
    EXPECT_EQ((Bytes{h.begin() + 24, h.begin() + 37}),
              (Bytes{2, 0, 10, 'o', 'n', 'M', 'e', 't', 'a', 'D', 'a', 't', 'a'}));
    const std::string_view set = "@setDataFrame";
    EXPECT_EQ(std::search(h.begin(), h.end(), set.begin(), set.end()), h.end());
}

TEST(FlvStreamHeader, ChannelLayoutsInTheMetadata) {
    const char* layouts[] = {"stereo", "2.1", "3.1", "4.0", "4.1", "5.1", "7.1"};
    const auto set = [&](int channels) {
        const Made made(channels);
        const auto start = write_flv_stream_header(made.tracks());
        EXPECT_TRUE(start.has_value());
        std::vector<std::string> on;
        for (const char* layout : layouts) {
            if (number_of(start->header, layout) == 1.0) {
                on.emplace_back(layout);
            }
        }
        EXPECT_EQ(number_of(start->header, "audiochannels"), static_cast<double>(channels));
        return on;
    };
    EXPECT_EQ(set(1), std::vector<std::string>{});
    EXPECT_EQ(set(4), (std::vector<std::string>{"3.1", "4.0"}));
    EXPECT_EQ(set(6), (std::vector<std::string>{"5.1"}));
    EXPECT_EQ(set(8), (std::vector<std::string>{"7.1"}));
}

TEST(FlvStreamHeader, FrameRateAndDataRateFromTheVideo) {
    Made made;
    made.video_num = 1001;
    made.video_den = 60000;
    made.video->bit_rate = 0;
    const auto start = write_flv_stream_header(made.tracks());
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(number_of(start->header, "framerate"), 59.94005994005994);
    EXPECT_EQ(number_of(start->header, "videodatarate"), 0.0);
}

TEST(FlvStreamHeader, TracksOtherThanVideoAndTwoAacAreInvalid) {
    const Made made;
    auto tracks = made.tracks();
    EXPECT_EQ(write_flv_stream_header(std::span(tracks).first(2)).error(), AVERROR_INVALIDDATA);
    auto four = tracks;
    four.push_back(tracks[2]);
    EXPECT_EQ(write_flv_stream_header(four).error(), AVERROR_INVALIDDATA);
    auto rung = tracks;
    rung[0].kind = 1;
    EXPECT_EQ(write_flv_stream_header(rung).error(), AVERROR_INVALIDDATA);
    auto opus = tracks;
    opus[2].kind = 4;
    EXPECT_EQ(write_flv_stream_header(opus).error(), AVERROR_INVALIDDATA);
    const auto bare = parameters_of(AVMEDIA_TYPE_AUDIO, AV_CODEC_ID_AAC, {});
    auto no_config = tracks;
    no_config[1].codec = bare.get();
    EXPECT_EQ(write_flv_stream_header(no_config).error(), AVERROR_INVALIDDATA);
    const auto no_sets = parameters_of(AVMEDIA_TYPE_VIDEO, AV_CODEC_ID_H264, {});
    auto no_video_sets = tracks;
    no_video_sets[0].codec = no_sets.get();
    EXPECT_EQ(write_flv_stream_header(no_video_sets).error(), AVERROR_INVALIDDATA);
}

}  // namespace
}  // namespace tandra::output::flv
