#pragma once
// A failed FFmpeg call: its negative result, kept so callers can tell AVERROR_EOF and the like
// apart, with FFmpeg's own text for it.

#include <string>

namespace tandra {

struct FfmpegError {
    int code = 0;  // the call's negative result

    friend bool operator==(const FfmpegError&, const FfmpegError&) = default;
};

std::string ffmpeg_error_text(FfmpegError error);

}  // namespace tandra
