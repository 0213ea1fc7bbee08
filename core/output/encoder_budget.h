#pragma once
// Whether the encoders of one kind can carry another encode: how many may run at once at the
// processor's present load, and for the cards' encoders how many pixels a second they take.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/output_record.h"

namespace tandra::output {

enum class EncoderKind : uint8_t {
    Software = 0,  // x264, openh264, SVT-AV1, libaom
    Nvenc = 1,
    Amf = 2,
    Qsv = 3,
    VideoToolbox = 4,
    Vaapi = 5,
    Other = 6,
};

EncoderKind encoder_kind(std::string_view encoder_name);

// One running or planned encode.
struct EncodeLoad {
    EncoderKind kind = EncoderKind::Software;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps = 0;
    friend bool operator==(const EncodeLoad&, const EncodeLoad&) = default;
};

// One encode's share of its kind's budget.
struct FrameLoad {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps = 0;
    friend bool operator==(const FrameLoad&, const FrameLoad&) = default;
};

// The frame rate rounded to the nearest whole number; a denominator of 0 counts as 1.
uint32_t rounded_fps(uint32_t fps_num, uint32_t fps_den);

// Adds the encode of `settings` and one load per rendition of its ladder, all of `kind`; a
// rendition's rate is the rounded rate divided by its divisor (0 counts as 1).
void add_encode_loads(std::vector<EncodeLoad>& loads, EncoderKind kind,
                      const EncodeSettings& settings);

std::vector<FrameLoad> loads_of_kind(std::span<const EncodeLoad> loads, EncoderKind kind);

// How many encodes of a kind may run at once whatever the load: 5 NVENC, 4 AMF, 3 the others.
uint32_t concurrent_encode_limit(EncoderKind kind);

inline constexpr std::string_view no_capacity_text =
    "couldn't start both canvases: the encoder has no capacity for another recording";

// None when the encoders of `kind` carry every load of `loads` at `busy_percent`, else why not.
// A limit of 0 is no limit; a busy share that is not a number counts as an idle processor.
std::optional<std::string> encoder_budget_test(std::span<const FrameLoad> loads, float busy_percent,
                                               EncoderKind kind, uint32_t limit);

}  // namespace tandra::output
