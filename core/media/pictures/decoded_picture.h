#pragma once
// A decoded video picture as it travels from a decoder or a camera to everything that shows it:
// kept in the decoder's own YUV layout so the renderer can upload its planes, shared by reference
// count, never changed after it is made except for its packed RGBA copy, made once on request.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "media/pictures/frame_ptr.h"

namespace tandra {

enum class PictureLayout : uint8_t {
    Nv12,         // Y, then U and V interleaved at half width and height
    Yuyv,         // one packed 4:2:2 plane: Y0 U Y1 V
    Uyvy,         // one packed 4:2:2 plane: U Y0 V Y1
    Planar,       // Y, U, V
    PlanarAlpha,  // Y, U, V, A (A at full size)
};

// Rows of width x 4 bytes, top to bottom, without gaps.
using RgbaBytes = std::shared_ptr<const std::vector<uint8_t>>;

class DecodedPicture;
// The conversion of a picture into packed RGBA bytes.
using RgbaMaker = std::function<RgbaBytes(const DecodedPicture&)>;

class DecodedPicture {
  public:
    DecodedPicture(FramePtr frame, PictureLayout layout, bool chroma_half_width,
                   bool chroma_half_height);
    DecodedPicture(const DecodedPicture&) = delete;
    DecodedPicture& operator=(const DecodedPicture&) = delete;

    // Samples are 8-bit in every layout.
    const AVFrame& frame() const { return *frame_; }
    PictureLayout layout() const { return layout_; }
    // For the planar layouts: U and V at half the luma width, half the luma height.
    bool chroma_half_width() const { return chroma_half_width_; }
    bool chroma_half_height() const { return chroma_half_height_; }
    uint32_t width() const;
    uint32_t height() const;

    // The packed RGBA copy, made by `make` on the first call; callers that come while it is being
    // made wait for it. A maker that gives nothing, or bytes of the wrong length, leaves
    // width x height x 4 zero bytes, and that failure is never retried.
    RgbaBytes rgba(const RgbaMaker& make) const;

  private:
    FramePtr frame_;
    PictureLayout layout_;
    bool chroma_half_width_;
    bool chroma_half_height_;
    mutable std::once_flag rgba_once_;
    mutable RgbaBytes rgba_;
};

using DecodedPictureRef = std::shared_ptr<const DecodedPicture>;

namespace source_pictures {
struct Rgba {
    RgbaBytes bytes;
    // The same picture in blue, green, red, alpha order where its producer made one too (a
    // screen capture): what readers of a source's picture in memory take. None elsewhere.
    RgbaBytes bgra = nullptr;
};
struct Decoded {
    DecodedPictureRef picture;
};
}  // namespace source_pictures

// What a source hands the renderer.
using SourcePicture = std::variant<source_pictures::Rgba, source_pictures::Decoded>;

// The picture's packed RGBA copy, converted by the scaler on first use.
RgbaBytes rgba_of(const DecodedPicture& picture);

}  // namespace tandra
