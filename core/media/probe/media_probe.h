#pragma once
// A media file's length, its first video stream and its sound streams, read without playing it.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/open/open_failure.h"

namespace tandra {

struct ProbedVideo {
    std::string codec;  // FFmpeg's short name: "h264", "prores"
    bool has_rate = false;
    double frame_rate = 0;
    uint32_t width = 0;  // 0 x 0 when no decoder opens for the stream
    uint32_t height = 0;
};

struct ProbedAudio {
    std::string codec;
    uint32_t sample_rate = 0;  // 0 when no decoder opens for the stream
    uint16_t channels = 0;
};

struct MediaProbe {
    bool has_duration = false;
    double duration = 0;  // seconds
    std::optional<ProbedVideo> video;  // the first one that is not a cover picture
    std::vector<ProbedAudio> audio;
};

std::expected<MediaProbe, open_failures::Failed> probe_media(std::string_view path);

// "1920×1080 H.264 with AAC audio", "video only, …", "audio only, MP3", "no video or audio".
std::string media_summary(const MediaProbe& probe);

// "h264" as "H.264"; names outside the table in upper case.
std::string codec_display_name(std::string_view codec);

}  // namespace tandra
