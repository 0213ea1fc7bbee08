#pragma once
// FFmpeg's scaler, built for one source format and size and converting into 8-bit RGBA. An owner
// keeps one and builds another when `fits` turns false.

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

class Scaler {
  public:
    // A zero output side is taken as 1.
    static std::expected<Scaler, std::string> make(const AVFrame& source, uint32_t width,
                                                   uint32_t height);
    Scaler(Scaler&& other) noexcept;
    Scaler& operator=(Scaler&& other) noexcept;
    ~Scaler();

    bool fits(const AVFrame& picture) const;
    // Converts into `output`, replacing it first with a new RGBA picture of the output size when
    // it is missing or of another format or size.
    std::expected<void, std::string> scale_to_rgba(const AVFrame& source, FramePtr& output) const;

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

  private:
    Scaler() = default;
    SwsContext* context_ = nullptr;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    int source_width_ = 0;
    int source_height_ = 0;
    int source_format_ = -1;
};

// Sets the conversion from the picture's colour space and range to full-range BT.601.
void set_scaler_colour_details(SwsContext& scaler, const AVFrame& source);

}  // namespace tandra
