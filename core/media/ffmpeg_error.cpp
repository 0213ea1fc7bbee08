#include "media/ffmpeg_error.h"

extern "C" {
#include <libavutil/error.h>
}

#include <fmt/format.h>

namespace tandra {

std::string ffmpeg_error_text(FfmpegError error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(error.code, text, sizeof text) < 0) {
        return fmt::format("error {}", error.code);
    }
    return text;
}

}  // namespace tandra
