#pragma once
// FFmpeg's text for a failed call's negative result (a plain system error reads as the C
// library's description).

extern "C" {
#include <libavutil/error.h>
}

#include <cstring>
#include <string>

namespace tandra::output {

inline std::string ffmpeg_error_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0 && code < 0) {
        return std::strerror(AVUNERROR(code));
    }
    return text;
}

}  // namespace tandra::output
