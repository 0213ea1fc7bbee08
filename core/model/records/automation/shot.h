#pragma once
// The records of a picture an automation takes: `Shot`, what it is of; and its save settings
// `ShotSave`: `ShotName`, how its file is named, `ShotFormat`, the file format, and `ShotSize`,
// the size it is saved at. All four families are tagged by "kind". Reading checks the form only:
// whether a scene or source exists is decided when the picture is taken.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/automation/automation_read_options.h"

namespace tandra {

// ---- What the picture is of ----

struct ShotProgram {
    friend bool operator==(const ShotProgram&, const ShotProgram&) = default;
};
struct ShotScene {
    Uuid scene;
    friend bool operator==(const ShotScene&, const ShotScene&) = default;
};
template <std::same_as<ShotScene> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene));
}
struct ShotSource {
    Uuid source;
    friend bool operator==(const ShotSource&, const ShotSource&) = default;
};
template <std::same_as<ShotSource> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source));
}
// Each capture showing (one a capture above it covers does not count), one file each at its own
// full resolution; without a scene, the captures of what is on air.
struct ShotCaptures {
    std::optional<Uuid> scene;
    friend bool operator==(const ShotCaptures&, const ShotCaptures&) = default;
};
template <std::same_as<ShotCaptures> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::optional_defaulted("scene", &Self::scene).omit_when(json::when_none));
}

using Shot = std::variant<ShotProgram, ShotScene, ShotSource, ShotCaptures>;
template <std::same_as<Shot> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>("Shot", "kind",
                                         json::unit_variant<ShotProgram>("program", "Program"),
                                         json::struct_variant<ShotScene>("scene", "Scene"),
                                         json::struct_variant<ShotSource>("source", "Source"),
                                         json::struct_variant<ShotCaptures>("captures", "Captures"))
        .with_options(automation_read_options);
}

// ---- How the file is named ----

// The word, the date and the time.
struct ShotNameDate {
    friend bool operator==(const ShotNameDate&, const ShotNameDate&) = default;
};
// The word and a random text.
struct ShotNameRandom {
    friend bool operator==(const ShotNameRandom&, const ShotNameRandom&) = default;
};
// Words and the placeholders {date}, {time}, {what}, {title}, {category} and {random}, filled in
// when the file is named; kept exactly as given, an empty pattern included.
struct ShotNamePattern {
    std::string pattern;
    friend bool operator==(const ShotNamePattern&, const ShotNamePattern&) = default;
};
template <std::same_as<ShotNamePattern> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("pattern", &Self::pattern));
}

using ShotName = std::variant<ShotNameDate, ShotNameRandom, ShotNamePattern>;
template <std::same_as<ShotName> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
               "ShotName", "kind", json::unit_variant<ShotNameDate>("date", "Date"),
               json::unit_variant<ShotNameRandom>("random", "Random"),
               json::struct_variant<ShotNamePattern>("pattern", "Pattern"))
        .with_options(automation_read_options);
}

// ---- The file format ----

struct ShotFormatPng {
    friend bool operator==(const ShotFormatPng&, const ShotFormatPng&) = default;
};
// Any quality from 0 to 255 is read; what it means is the encoder's.
struct ShotFormatJpeg {
    uint8_t quality = 0;
    friend bool operator==(const ShotFormatJpeg&, const ShotFormatJpeg&) = default;
};
template <std::same_as<ShotFormatJpeg> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("quality", &Self::quality));
}

using ShotFormat = std::variant<ShotFormatPng, ShotFormatJpeg>;
template <std::same_as<ShotFormat> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>("ShotFormat", "kind",
                                         json::unit_variant<ShotFormatPng>("png", "Png"),
                                         json::struct_variant<ShotFormatJpeg>("jpeg", "Jpeg"))
        .with_options(automation_read_options);
}

// ---- The size it is saved at ----

// Full resolution.
struct ShotSizeOriginal {
    friend bool operator==(const ShotSizeOriginal&, const ShotSizeOriginal&) = default;
};
// Shrunk to fit a box of width by height pixels; never enlarged.
struct ShotSizeFit {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const ShotSizeFit&, const ShotSizeFit&) = default;
};
template <std::same_as<ShotSizeFit> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("width", &Self::width),
                        json::required("height", &Self::height));
}

using ShotSize = std::variant<ShotSizeOriginal, ShotSizeFit>;
template <std::same_as<ShotSize> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
               "ShotSize", "kind", json::unit_variant<ShotSizeOriginal>("original", "Original"),
               json::struct_variant<ShotSizeFit>("fit", "Fit"))
        .with_options(automation_read_options);
}

// ---- The save settings ----

// Their members stand in the object of the screenshot step that holds them, so there is no
// array form; a member holding its default is left out.
struct ShotSave {
    ShotName name;
    ShotFormat format;
    ShotSize size;
    friend bool operator==(const ShotSave&, const ShotSave&) = default;
};
template <std::same_as<ShotSave> Self>
constexpr auto describe(json::As<Self>) {
    // Each family's default is its first variant, the one a default-constructed variant holds.
    constexpr auto when_default = [](const auto& v) {
        return v == std::remove_cvref_t<decltype(v)>{};
    };
    return json::record("ShotSave", json::defaulted("name", &Self::name).omit_when(when_default),
                        json::defaulted("format", &Self::format).omit_when(when_default),
                        json::defaulted("size", &Self::size).omit_when(when_default))
        .without_array_form()
        .with_options(automation_read_options);
}

// The size a picture of `width` by `height` pixels is saved at: a "fit" box shrinks a picture
// larger than it in either direction, keeping its aspect; everything else keeps its size.
struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};
PictureSize fit_shot_size(const ShotSize& size, uint32_t width, uint32_t height);

}  // namespace tandra
