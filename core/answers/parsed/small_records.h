#pragma once
// Small records that arrive inside parsed JSON: a downloadable gallery asset. (The software H.264
// encoder's options are the encoder's own record, output/x264/x264_options_json.h.)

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
        json::required("size", &Self::size),
        json::optional_defaulted("width", &Self::width).omit_when(json::when_none),
        json::optional_defaulted("height", &Self::height).omit_when(json::when_none));
}

// From a parsed value: an object by member names, an array by position.
std::expected<Asset, json::ReadError> read_asset(const json::Value& value);

}  // namespace tandra
