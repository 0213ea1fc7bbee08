#include "media/probe/media_probe.h"

#include <algorithm>
#include <array>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "media/open/media_input.h"

namespace tandra {
namespace {

// A decoder opened for the stream to read what only it knows; none when it will not open.
struct OpenedCodec {
    AVCodecContext* context = nullptr;
    explicit OpenedCodec(const AVCodecParameters& parameters) {
        const AVCodec* codec = avcodec_find_decoder(parameters.codec_id);
        context = avcodec_alloc_context3(codec);
        if (codec == nullptr || context == nullptr ||
            avcodec_parameters_to_context(context, &parameters) < 0 ||
            avcodec_open2(context, codec, nullptr) < 0) {
            avcodec_free_context(&context);
        }
    }
    ~OpenedCodec() { avcodec_free_context(&context); }
};

}  // namespace

std::expected<MediaProbe, open_failures::Failed> probe_media(std::string_view path) {
    auto media = open_media_input(path);
    if (!media) {
        return std::unexpected(std::move(media.error()));
    }
    const AVFormatContext& input = (*media)->input();
    MediaProbe probe;
    probe.has_duration = input.duration > 0;
    probe.duration = static_cast<double>(input.duration) / 1000000;
    for (unsigned index = 0; index < input.nb_streams; ++index) {
        const AVStream& stream = *input.streams[index];
        const AVCodecParameters& parameters = *stream.codecpar;
        if (parameters.codec_type == AVMEDIA_TYPE_VIDEO) {
            if (probe.video || (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) {
                continue;
            }
            ProbedVideo video;
            video.codec = avcodec_get_name(parameters.codec_id);
            video.has_rate = stream.avg_frame_rate.num > 0 && stream.avg_frame_rate.den != 0;
            if (video.has_rate) {
                video.frame_rate = av_q2d(stream.avg_frame_rate);
            }
            const OpenedCodec codec(parameters);
            if (codec.context != nullptr) {
                video.width = static_cast<uint32_t>(std::max(codec.context->width, 0));
                video.height = static_cast<uint32_t>(std::max(codec.context->height, 0));
            }
            probe.video = std::move(video);
        } else if (parameters.codec_type == AVMEDIA_TYPE_AUDIO) {
            ProbedAudio audio;
            audio.codec = avcodec_get_name(parameters.codec_id);
            const OpenedCodec codec(parameters);
            if (codec.context != nullptr) {
                audio.sample_rate = static_cast<uint32_t>(std::max(codec.context->sample_rate, 0));
                audio.channels = static_cast<uint16_t>(
                    std::clamp(codec.context->ch_layout.nb_channels, 0, 65535));
            }
            probe.audio.push_back(std::move(audio));
        }
    }
    return probe;
}

std::string codec_display_name(std::string_view codec) {
    constexpr std::array<std::pair<std::string_view, std::string_view>, 11> names = {{
        {"h264", "H.264"}, {"hevc", "HEVC"}, {"av1", "AV1"}, {"vp8", "VP8"},
        {"vp9", "VP9"}, {"prores", "ProRes"}, {"gif", "GIF"}, {"aac", "AAC"},
        {"mp3", "MP3"}, {"opus", "Opus"}, {"flac", "FLAC"},
    }};
    for (const auto& [name, shown] : names) {
        if (name == codec) {
            return std::string(shown);
        }
    }
    std::string upper(codec);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

std::string media_summary(const MediaProbe& probe) {
    if (!probe.video) {
        return probe.audio.empty() ? "no video or audio"
                                   : "audio only, " + codec_display_name(probe.audio[0].codec);
    }
    const std::string video = std::to_string(probe.video->width) + "\u00D7" +
                              std::to_string(probe.video->height) + " " +
                              codec_display_name(probe.video->codec);
    if (probe.audio.empty()) {
        return "video only, " + video;
    }
    return video + " with " + codec_display_name(probe.audio[0].codec) + " audio";
}

}  // namespace tandra
