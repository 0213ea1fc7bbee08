#pragma once
// A failed FFmpeg call: its negative result, kept so callers can tell AVERROR_EOF and the like
// apart; av_error_text ("media/ffmpeg_text.h") gives FFmpeg's own text for it.

namespace tandra {

struct FfmpegError {
    int code = 0;  // the call's negative result

    friend bool operator==(const FfmpegError&, const FfmpegError&) = default;
};

}  // namespace tandra
