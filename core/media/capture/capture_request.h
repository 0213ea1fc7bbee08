#pragma once
// What one open of a capture device asks of it, and the FFmpeg options that say so.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandra {

struct CaptureRequestSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Every field absent opens the device as it is.
struct CaptureRequest {
    std::optional<double> framerate = {};          // asked of the device
    std::optional<double> keep_fps = {};           // kept, the rest dropped evenly
    std::optional<std::string> pixel_format = {};  // the stored name ("NV12", "MJPEG")
    std::optional<CaptureRequestSize> size = {};
};

struct CaptureInput {
    std::string format;  // FFmpeg's input format
    std::string address;
};

// Video4Linux devices are opened by their device path.
CaptureInput capture_input_for(std::string_view device);

// The options in the order they are set: "video_size", "framerate", then the format ("vcodec"
// or "pixel_format" on DirectShow, "input_format" on Video4Linux), and DirectShow's buffers.
std::vector<std::pair<std::string, std::string>> capture_options(std::string_view input_format,
                                                                 const CaptureRequest& request);

}  // namespace tandra
