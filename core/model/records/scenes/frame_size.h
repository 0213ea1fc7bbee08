#pragma once
// The frame a scene layout is composed in: the canvas itself, or a custom width and height.
// Tagged by "kind".

#include <concepts>
#include <variant>

#include "json/record.h"

namespace tandra {

// A namespace of their own: `Canvas` is also the canvas record.
namespace frame_sizes {
struct Canvas {
    friend bool operator==(const Canvas&, const Canvas&) = default;
};
struct Custom {
    double w = 0;
    double h = 0;
    friend bool operator==(const Custom&, const Custom&) = default;
};
template <std::same_as<Custom> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("w", &Self::w), json::required("h", &Self::h));
}
}  // namespace frame_sizes

using FrameSize = std::variant<frame_sizes::Canvas, frame_sizes::Custom>;

// Beside the alternatives, where argument-dependent lookup finds it for the std::variant.
namespace frame_sizes {
template <std::same_as<FrameSize> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>("FrameSize", "kind",
                                         json::unit_variant<Canvas>("canvas", "Canvas"),
                                         json::struct_variant<Custom>("custom", "Custom"));
}
}  // namespace frame_sizes

}  // namespace tandra
