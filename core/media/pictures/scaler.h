#pragma once
// FFmpeg's scaler (libswscale), made for one source format and size and converting into 8-bit
// RGBA with the colour details of `set_sws_colorspace`. An owner keeps one and makes another when
// `fits` turns false.

#include <cstdint>
#include <expected>
#include <string>

#include "media/pictures/frame_ptr.h"

struct SwsContext;

namespace tandra {

// The method flags of FFmpeg's scaler.
inline constexpr int scale_bilinear = 2;
inline constexpr int scale_area = 32;

// The method: area when the size changes, bilinear when only the format does.
int scaling_method(uint32_t source_width, uint32_t source_height, uint32_t width,
                   uint32_t height);
// min(limit, max(1, min(output height, source height) / 16)).
int scaler_threads(uint32_t source_height, uint32_t height, int limit);
// The processors the system reports, at most 8; 4 when it reports none.
int scaler_thread_limit();

class RgbaScaler {
  public:
    RgbaScaler(RgbaScaler&& other) noexcept;
    RgbaScaler& operator=(RgbaScaler&& other) noexcept;
    ~RgbaScaler();

    bool fits(const AVFrame& picture) const;
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

  private:
    friend std::expected<RgbaScaler, std::string> make_rgba_scaler(const AVFrame&, uint32_t,
                                                                   uint32_t);
    friend std::expected<void, std::string> run_rgba_scaler(const RgbaScaler&, const AVFrame&,
                                                            FramePtr&);
    RgbaScaler() = default;
    SwsContext* context_ = nullptr;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    int source_width_ = 0;
    int source_height_ = 0;
    int source_format_ = -1;
};

// A scaler from the frame's format and size to RGBA at width x height (a zero side counts as
// 1), or why not: "out of memory for the scaler", an option's name with FFmpeg's text, or
// "scaler: " and FFmpeg's text.
std::expected<RgbaScaler, std::string> make_rgba_scaler(const AVFrame& source, uint32_t width,
                                                        uint32_t height);

// Scales `source` into `target`, replacing it first with a new RGBA frame of the scaler's size
// when it is missing or of another format or size; else "scaling: " and FFmpeg's text.
std::expected<void, std::string> run_rgba_scaler(const RgbaScaler& scaler, const AVFrame& source,
                                                 FramePtr& target);

// The conversion from the frame's colour space (BT.709, FCC, SMPTE 240M, BT.2020; unspecified:
// BT.601 under 720 lines, BT.709 from 720 on; anything else BT.601) and range to full-range
// BT.601.
void set_sws_colorspace(SwsContext& scaler, const AVFrame& source);

}  // namespace tandra
