#pragma once
// Grey pictures of linear-light luminance for the picture matcher: made from 8-bit pixels,
// resampled by area averaging, their edge strength, their integral images and the masked window
// sums every match score is formed from. Pure computation on the caller's thread.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace tandra::detect {

// A borrowed frame: four 8-bit samples a pixel, rows packed (stride = width * 4). Green is byte 1
// and alpha byte 3; red is byte 0 and blue byte 2 unless `is_bgra`, when they swap.
struct PixelView {
    std::span<const uint8_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    bool is_bgra = false;
};

// (width + 1) x (height + 1) running sums of a picture's values and of their squares; row 0 and
// column 0 are zero.
struct IntegralImages {
    std::vector<double> sums;
    std::vector<double> squares;
};

// Row-major luminance values. The integral images are made at most once, on the first request,
// and only then: pictures searched with masked templates alone never pay for them.
class GreyPicture {
  public:
    GreyPicture() = default;
    GreyPicture(size_t width, size_t height, std::vector<float> values);
    GreyPicture(GreyPicture&&) noexcept = default;
    GreyPicture& operator=(GreyPicture&&) noexcept = default;

    size_t width = 0;
    size_t height = 0;
    std::vector<float> values;

    float at(size_t x, size_t y) const { return values[y * width + x]; }
    // Safe from several threads at once: the first caller computes, the others wait.
    const IntegralImages& integrals() const;
    bool has_integrals() const;

  private:
    struct Slot {
        std::once_flag once;
        std::atomic<bool> filled{false};
        IntegralImages images;
    };
    std::unique_ptr<Slot> slot_ = std::make_unique<Slot>();
};

// The sRGB decoding of each 8-bit sample (entry 255 is exactly 1).
const std::array<float, 256>& srgb_to_linear();
// Y = 0.2126 R + 0.7152 G + 0.0722 B of linear-light samples.
float luminance(uint8_t red, uint8_t green, uint8_t blue);

// The luminance of the view's rectangle (inside the view), area-averaged to out_width x
// out_height; an output side of 0 counts as 1.
GreyPicture grey_from_region(const PixelView& view, size_t left, size_t top, size_t region_width,
                             size_t region_height, size_t out_width, size_t out_height);
GreyPicture resize_area(const GreyPicture& picture, size_t out_width, size_t out_height);
// The Sobel gradient magnitude, the border repeated, not divided by the kernel's weight.
GreyPicture sobel_magnitude(const GreyPicture& picture);

// One plane of a template as window_sums compares it: `values` are zero outside the mask,
// `weights` 0 or 1, `count` the mask's pixels (at least 4), `opaque` when every weight is 1.
struct TemplatePlane {
    std::span<const float> values;
    std::span<const float> weights;
    size_t width = 0;
    size_t height = 0;
    float count = 0;
    bool opaque = false;
    float values_sum = 0;
};

struct WindowSums {
    float spread = 0;  // squared deviations from the window's masked mean, never negative
    float cross = 0;   // the template's correlation with the window, the window's mean removed
    float sum = 0;     // the window's masked sum
};

// The template against the picture's window whose top-left pixel is (left, top); the window lies
// inside the picture.
WindowSums window_sums(const TemplatePlane& plane, const GreyPicture& picture, size_t left,
                       size_t top);

}  // namespace tandra::detect
