#pragma once
// The layout size of a capture source: the picture size in which the crops and framings of its
// layers are measured, so that layers keep their framing when the device changes mode. Game,
// window and display captures have their crops scaled here by the delivered size over the layout
// size; for cameras the compositor reads the layout size and applies it itself.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "model/records/layers/crop.h"
#include "model/records/sources/source.h"

namespace tandra {

struct CaptureSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const CaptureSize&, const CaptureSize&) = default;
};

// "1920x1080": two unsigned 32-bit decimals, each trimmed (an optional "+", then digits), both
// above zero, split at the first "x", "X" or U+00D7.
std::optional<CaptureSize> parse_size_text(std::string_view text);
std::string format_size_text(uint32_t width, uint32_t height);

// The "layout_size" text property of a game, window or display capture; none for other types.
std::optional<CaptureSize> capture_layout_size(const Source& source);
// The same for a camera.
std::optional<CaptureSize> camera_layout_size(const Source& source);

struct ScaledCrop {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    friend bool operator==(const ScaledCrop&, const ScaledCrop&) = default;
};

// The crop in delivered pixels: scaled by delivered / layout size when the source has a capture
// layout size, else unchanged. Cameras are never scaled here.
ScaledCrop scale_crop_to_capture(const Source& source, uint32_t width, uint32_t height,
                                 const CropPx& crop);

namespace layout_size_updates {
struct Clear {
    friend bool operator==(const Clear&, const Clear&) = default;
};
struct Set {
    CaptureSize size;
    friend bool operator==(const Set&, const Set&) = default;
};
struct Keep {
    friend bool operator==(const Keep&, const Keep&) = default;
};
}  // namespace layout_size_updates

using LayoutSizeUpdate =
    std::variant<layout_size_updates::Clear, layout_size_updates::Set, layout_size_updates::Keep>;

// What the program clock does with "layout_size" of a game, window or display capture once its
// delivered size is confirmed: the first real crop pins the size the crops were made in, and with
// no crop left the pinned size goes. Every other source type keeps.
LayoutSizeUpdate layout_size_update(const Source& source, std::span<const CropPx> crops,
                                    std::optional<CaptureSize> delivered);

// A size every crop leaves at least one pixel of: the given one, else the first larger standard
// capture size of about the same aspect (within 1/50), else the given one doubled until it fits
// or its width passes 32767. A zero width or height counts as 1.
CaptureSize fit_crop_size(uint32_t width, uint32_t height, std::span<const CropPx> crops);

}  // namespace tandra
