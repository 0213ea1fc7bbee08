#include "media/decoding/decode_rules.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "base/unicode.h"

namespace tandra {
namespace {

std::atomic<bool> enabled_setting = true;

}  // namespace

std::optional<std::string> cpu_reason_before_card(const DecodeFacts& facts) {
    if (facts.cpu_requested) {
        return "software decoding was asked for";
    }
    if (facts.cover_picture) {
        return "a cover picture";
    }
    if (!facts.enabled) {
        return "Settings \u203A Advanced \u203A Decode videos on the graphics card is off";
    }
    if (facts.forced_off) {
        return "TANDRA_HW_DECODE=0";
    }
    if (facts.alpha) {
        return "transparent video (graphics cards don't decode its alpha)";
    }
    if (facts.intra_only) {
        return facts.codec + " pictures stand alone and decode on the CPU's threads";
    }
    return std::nullopt;
}

bool hw_decode_forced_off_by(std::optional<std::string_view> value) {
    return value && is_valid_utf8(*value) && trim_white_space(*value) == "0";
}

std::optional<uint64_t> test_switch_value(std::optional<std::string_view> value) {
    if (!value) {
        return std::nullopt;
    }
    std::string_view digits = *value;
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
    }
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(),
                                       [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    uint64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return number;
}

DecoderThreads cpu_decoder_threads(bool cover_picture, bool intra_only_slicing, uint64_t pixels,
                                   unsigned cpus) {
    const int limit = pixels > 3686400 ? 16 : 8;
    if (cover_picture || intra_only_slicing) {
        return {FF_THREAD_SLICE, static_cast<int>(std::min<unsigned>(cpus, limit))};
    }
    return {FF_THREAD_FRAME | FF_THREAD_SLICE, static_cast<int>(std::min(cpus, 8u))};
}

void set_hw_decode_enabled(bool enabled) {
    if (enabled_setting.exchange(enabled) != enabled) {
        std::fprintf(stderr, "media: decode videos on the graphics card: %s\n",
                     enabled ? "on" : "off");
    }
}

bool hw_decode_enabled() { return enabled_setting.load(); }

}  // namespace tandra
