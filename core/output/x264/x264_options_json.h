#pragma once
// The software encoder's options in JSON, as the requests that start a recording and that go
// live carry them under their member "x264": an object of the nine fields (unknown members
// ignored, none twice), or an array of their values in order, or null or nothing for the
// default options.

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "base/error.h"
#include "json/record_describe.h"
#include "json/value.h"
#include "output/x264/x264_options.h"

namespace tandra {

template <std::same_as<X264RateControl> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<X264RateControl>("X264RateControl", "cbr", "vbr", "crf");
}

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

// `member` is the request's "x264" member, or null when it has none. A reading error reads
// "x264 settings: " + the JSON reader's message. A value tree keeps one of two members of the
// same name, so only the text form below can refuse a member given twice.
Result<X264Options> read_x264_options(const json::Value* member);

// The member's JSON text ("null" for the default options).
Result<X264Options> read_x264_options_text(std::string_view text);

}  // namespace tandra
