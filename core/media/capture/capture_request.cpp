#include "media/capture/capture_request.h"

#include <fmt/format.h>

#include "media/modes/format_names.h"
#include "media/modes/frame_pacing.h"

namespace tandra {

CaptureInput capture_input_for(std::string_view device) {
    return CaptureInput{"v4l2", std::string(device)};
}

std::vector<std::pair<std::string, std::string>> capture_options(std::string_view input_format,
                                                                 const CaptureRequest& request) {
    std::vector<std::pair<std::string, std::string>> options;
    if (request.size) {
        options.emplace_back("video_size",
                             fmt::format("{}x{}", request.size->width, request.size->height));
    }
    if (request.framerate) {
        options.emplace_back("framerate", framerate_option_text(*request.framerate));
    }
    if (request.pixel_format) {
        if (const auto word = ffmpeg_format_name(*request.pixel_format)) {
            const bool dshow = input_format == "dshow";
            const char* key = !dshow                                        ? "input_format"
                              : is_compressed_format(*request.pixel_format) ? "vcodec"
                                                                            : "pixel_format";
            options.emplace_back(key, std::string(*word));
        }
    }
    if (input_format == "dshow") {
        options.emplace_back("rtbufsize", "64M");
        options.emplace_back("audio_buffer_size", "40");
    }
    return options;
}

}  // namespace tandra
