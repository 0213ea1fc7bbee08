#pragma once
// FFmpeg's own text for a failed call's negative result, as the media code reports it.

extern "C" {
#include <libavutil/error.h>
}

#include <string>

namespace tandra {

inline std::string av_error_text(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace tandra
