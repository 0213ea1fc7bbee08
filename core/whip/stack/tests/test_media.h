#pragma once
// The recording the endpoint tests publish: made by the ffmpeg program (a test picture and a
// tone, one second), read back with libavformat into the frames the publisher takes: video as
// Annex B with the parameter sets on keyframes, at 90 kHz; sound as Opus packets, at 48 kHz.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "output/sink/publish/h264_frame.h"

namespace tandra::whip::test {

struct TestFrame {
    bool video = true;
    bool keyframe = false;
    uint64_t time = 0;   // 90 kHz for video, 48 kHz for sound
    double seconds = 0;  // when it is due after the first
    std::vector<uint8_t> bytes;
};

// `frames` at 30 a second, and the same length of sound.
inline std::vector<TestFrame> make_test_media(const std::filesystem::path& folder, int frames) {
    const std::filesystem::path file = folder / "media.mkv";
    const std::string command =
        "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=30 "
        "-f lavfi -i sine=frequency=440:sample_rate=48000 -t " +
        std::to_string(frames / 30.0) +
        " -c:v libx264 -profile:v main -bf 0 -g 10 -pix_fmt yuv420p -c:a libopus -ac 2 "
        "-b:a 64k '" +
        file.string() + "'";
    if (std::system(command.c_str()) != 0) {
        ADD_FAILURE() << "ffmpeg couldn't make the test recording (the ffmpeg package is needed)";
        return {};
    }
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, file.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(context, nullptr) < 0) {
        ADD_FAILURE() << "the test recording didn't open";
        return {};
    }
    std::vector<uint8_t> parameters;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* codec = context->streams[i]->codecpar;
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO && codec->extradata_size > 0) {
            parameters = output::annex_b_parameters(
                {codec->extradata, static_cast<size_t>(codec->extradata_size)});
        }
    }
    std::vector<TestFrame> media;
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(context, packet) >= 0) {
        const AVStream* stream = context->streams[packet->stream_index];
        const bool video = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO;
        // Opus's first packet starts before 0 (its pre-skip).
        const int64_t pts = packet->pts == AV_NOPTS_VALUE || packet->pts < 0 ? 0 : packet->pts;
        TestFrame frame;
        frame.video = video;
        frame.keyframe = (packet->flags & AV_PKT_FLAG_KEY) != 0;
        frame.time = static_cast<uint64_t>(
            av_rescale_q(pts, stream->time_base, AVRational{1, video ? 90000 : 48000}));
        frame.seconds = static_cast<double>(pts) * av_q2d(stream->time_base);
        const std::span<const uint8_t> bytes(packet->data, static_cast<size_t>(packet->size));
        frame.bytes = video ? output::h264_frame_for_publish(bytes, frame.keyframe, parameters)
                            : std::vector<uint8_t>(bytes.begin(), bytes.end());
        media.push_back(std::move(frame));
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&context);
    return media;
}

}  // namespace tandra::whip::test
