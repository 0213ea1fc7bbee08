#pragma once
// `Reference`: what a picture detector looks for, tagged by "kind": a picture cut from a source,
// or words read from the screen. Regions are left, top, width and height, each a fraction of the
// watched picture; ranges are not checked on reading, the detector engine decides what they do.

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "json/record.h"
#include "model/records/automation/automation_read_options.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

using ReferenceRegion = std::array<double, 4>;

struct ReferenceImage {
    std::string file;
    uint32_t source_height = 0;  // pixels of the source the picture was cut from
    std::optional<ReferenceRegion> region;
    friend bool operator==(const ReferenceImage&, const ReferenceImage&) = default;
};
template <std::same_as<ReferenceImage> Self>
constexpr auto describe(json::As<Self>) {
    using I = Self;
    return json::fields(json::required("file", &I::file),
                        json::required("source_height", &I::source_height),
                        json::optional_defaulted("region", &I::region).omit_when(json::when_none));
}

// With a text colour, everything not close to it is ignored before the words are read.
struct ReferenceWords {
    std::string text;
    WordsMode mode = WordsMode::contains;
    std::optional<std::array<uint8_t, 3>> text_color;  // red, green, blue
    float color_tolerance = 0.3f;                      // a fraction, 0 to 1
    std::optional<ReferenceRegion> region;
    friend bool operator==(const ReferenceWords&, const ReferenceWords&) = default;
};
template <std::same_as<ReferenceWords> Self>
constexpr auto describe(json::As<Self>) {
    using W = Self;
    return json::fields(
        json::required("text", &W::text), json::defaulted("mode", &W::mode),
        json::optional_defaulted("text_color", &W::text_color).omit_when(json::when_none),
        json::defaulted("color_tolerance", &W::color_tolerance),
        json::optional_defaulted("region", &W::region).omit_when(json::when_none));
}

using Reference = std::variant<ReferenceImage, ReferenceWords>;
template <std::same_as<Reference> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>("Reference", "kind",
                                         json::struct_variant<ReferenceImage>("image", "Image"),
                                         json::struct_variant<ReferenceWords>("words", "Words"))
        .with_options(automation_read_options);
}

}  // namespace tandra
