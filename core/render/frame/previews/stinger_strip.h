#pragma once
// An evenly spaced strip of a stinger video's frames at thumbnail size, for the transition
// thumbnails. The decoder works on its own thread; the strip waits for it a little, never long.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::render::previews {

struct StripFrame {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // 4 bytes a pixel in the decoder's channel order, rows top down
};

struct StingerStrip {
    std::vector<StripFrame> frames;  // in time order, all at the asked size
    double duration_ms = 0;
};

// A decoded frame as the video decoder hands it out.
struct DecodedFrame {
    double time_s = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// The video decoder, decoding on its own.
class StripDecoder {
  public:
    virtual ~StripDecoder() = default;
    virtual std::optional<DecodedFrame> frame_at(double time_s) = 0;
    virtual bool finished() = 0;
    virtual std::optional<std::string> error() = 0;
};

// Where the strip gets the video's length and a decoder, and how it waits.
struct StripMedia {
    std::function<std::optional<double>(std::string_view path)> duration_s;
    std::function<std::unique_ptr<StripDecoder>(std::string_view path)> open;
    std::function<std::chrono::nanoseconds()> now;  // a monotonic clock
    std::function<void(std::chrono::nanoseconds)> sleep;
};

// 2 when fewer than 3 are asked for, else at most 64.
uint32_t strip_frame_count(uint32_t asked);
// (i + 0.5) / n x duration, in seconds.
double strip_frame_time(uint32_t frame, uint32_t frames, double duration_s);

// Scales 4-byte pixels with a triangle (bilinear) filter whose reach grows with the shrink, so a
// small strip frame averages the pixels it covers.
std::vector<uint8_t> scale_triangle(const uint8_t* pixels, uint32_t width, uint32_t height,
                                    uint32_t to_width, uint32_t to_height);

// The strip, or none when the video has no length, can't be opened, a frame never comes or is
// smaller than it says. A width or height of 0 is taken as 1. Waiting for frames stops 11 s
// after the start; then the frames on hand are taken.
std::optional<StingerStrip> stinger_frame_strip(const StripMedia& media, std::string_view path,
                                                uint32_t frames, uint32_t width, uint32_t height);

}  // namespace tandra::render::previews
