#pragma once
// Small records that arrive inside parsed JSON: a downloadable gallery asset and the software
// H.264 encoder's options.

#include <concepts>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "json/read_error.h"
#include "json/record_describe.h"
#include "json/value.h"

namespace tandra {

// One downloadable file of a gallery item.
struct Asset {
    std::string url;
    std::string sha256;
    uint64_t size = 0;  // bytes
    std::optional<uint32_t> width;
    std::optional<uint32_t> height;

    friend bool operator==(const Asset&, const Asset&) = default;
};

template <std::same_as<Asset> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Asset", json::required("url", &Self::url), json::required("sha256", &Self::sha256),
        json::required("size", &Self::size), json::optional_defaulted("width", &Self::width),
        json::optional_defaulted("height", &Self::height));
}

enum class RateControl : uint8_t { cbr, vbr, crf };

template <std::same_as<RateControl> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("RateControl", "cbr", "vbr", "crf");
}

// The software H.264 encoder's options; {} sets nothing and keeps a constant bitrate.
struct X264Options {
    std::optional<std::string> preset;
    std::optional<std::string> tune;
    std::optional<std::string> profile;
    RateControl rate_control = RateControl::cbr;
    std::optional<float> crf;
    std::optional<uint32_t> max_kbps;
    std::optional<uint32_t> buffer_kbits;
    std::optional<uint32_t> bframes;
    std::optional<uint32_t> keyint;

    friend bool operator==(const X264Options&, const X264Options&) = default;
};

template <std::same_as<X264Options> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("X264Options", json::optional_defaulted("preset", &Self::preset),
                        json::optional_defaulted("tune", &Self::tune),
                        json::optional_defaulted("profile", &Self::profile),
                        json::defaulted("rate_control", &Self::rate_control),
                        json::optional_defaulted("crf", &Self::crf),
                        json::optional_defaulted("max_kbps", &Self::max_kbps),
                        json::optional_defaulted("buffer_kbits", &Self::buffer_kbits),
                        json::optional_defaulted("bframes", &Self::bframes),
                        json::optional_defaulted("keyint", &Self::keyint));
}

// From a parsed value: an object by member names, an array by position.
std::expected<Asset, json::ReadError> read_asset(const json::Value& value);
std::expected<X264Options, json::ReadError> read_x264_options(const json::Value& value);

}  // namespace tandra
