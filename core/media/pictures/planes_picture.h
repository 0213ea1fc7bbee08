#pragma once
// A decoded or captured video picture as the renderer takes it: 8-bit planes it uploads as
// textures and turns into colour itself, shared by reference count, never changed after it is
// made except for its RGBA copy, made once on request.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "media/pictures/frame_ptr.h"

namespace tandra {

enum class PlanesLayout : uint8_t {
    Nv12 = 0,         // Y, then U and V interleaved at half width and height
    Yuyv422 = 1,      // one packed 4:2:2 plane: Y0 U Y1 V
    Uyvy422 = 2,      // one packed 4:2:2 plane: U Y0 V Y1
    Planar = 3,       // Y, U, V
    PlanarAlpha = 4,  // Y, U, V, A (A at full size)
};

// The planes a picture of the layout has: 2, 1, 1, 3 and 4.
int planes_of(PlanesLayout layout);

// Rows of width x 4 bytes, top to bottom, without gaps.
using RgbaBytes = std::shared_ptr<const std::vector<uint8_t>>;

class PlanesPicture;
// The conversion of a picture into RGBA at its own size.
using RgbaMaker = std::function<RgbaBytes(const PlanesPicture&)>;

class PlanesPicture {
  public:
    PlanesPicture(FramePtr frame, PlanesLayout layout, bool chroma_half_width,
                  bool chroma_half_height);
    PlanesPicture(const PlanesPicture&) = delete;
    PlanesPicture& operator=(const PlanesPicture&) = delete;

    // Samples are 8-bit in every layout.
    const AVFrame& frame() const { return *frame_; }
    PlanesLayout layout() const { return layout_; }
    // For the planar layouts: U and V at half the luma width, half the luma height. Both are
    // true, and mean nothing, for the other layouts.
    bool chroma_half_width() const { return chroma_half_width_; }
    bool chroma_half_height() const { return chroma_half_height_; }
    uint32_t width() const;
    uint32_t height() const;

    // The RGBA copy, made by `make` on the first call; callers that come while it is being made
    // wait for it. A maker that gives nothing, or bytes of the wrong length, leaves
    // width x height x 4 zero bytes, and that failure is never retried.
    RgbaBytes rgba(const RgbaMaker& make) const;
    // The copy once made; none before.
    RgbaBytes made_rgba() const;

  private:
    FramePtr frame_;
    PlanesLayout layout_;
    bool chroma_half_width_;
    bool chroma_half_height_;
    mutable std::once_flag rgba_once_;
    mutable RgbaBytes rgba_;
    mutable std::atomic<bool> rgba_made_ = false;
};

using PlanesPictureRef = std::shared_ptr<const PlanesPicture>;

// What the picture holds: over its planes, line stride x rows (the chroma rows of a halved
// height rounded up), plus its RGBA copy once made.
uint64_t planes_picture_bytes(const PlanesPicture& picture);

namespace source_pictures {
struct Rgba {
    RgbaBytes bytes;
    // The same picture in blue, green, red, alpha order where its producer made one too (a
    // screen capture): what readers of a source's picture in memory take. None elsewhere.
    RgbaBytes bgra = nullptr;
};
struct Decoded {
    PlanesPictureRef picture;
};
}  // namespace source_pictures

// What a source hands the renderer.
using SourcePicture = std::variant<source_pictures::Rgba, source_pictures::Decoded>;

// The picture's RGBA copy at its own size, converted through the scaler on first use
// (media/pictures/frame_to_rgba.h).
RgbaBytes planes_rgba(const PlanesPicture& picture);

}  // namespace tandra
