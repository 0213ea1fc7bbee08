#pragma once
// What a publishing destination is started with, from the engine's tracks and the output's take
// list: the WHIP layers (one per taken video track: its parameter sets in start-code form, its
// size, frame rate and bit rate) with whether it carries Opus sound, and the names of a Quillet
// output's video tracks. A destination without a taken video track is refused: "no video to
// send".

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/encode_setup/encode_loop.h"

namespace tandra::output {

inline constexpr uint32_t whip_least_kbps = 300;
inline constexpr std::string_view no_video_to_send = "no video to send";

struct WhipLayerPlan {
    std::vector<uint8_t> parameter_sets;  // Annex B, 4-byte start codes
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps = 1;
    uint32_t kbps = whip_least_kbps;
    friend bool operator==(const WhipLayerPlan&, const WhipLayerPlan&) = default;
};

struct WhipPlanOfTracks {
    std::vector<WhipLayerPlan> layers;  // the first is the main layer
    // Per output track (the taken tracks in order): its layer, or none (not sent as video).
    std::vector<std::optional<uint64_t>> layer_of;
    bool audio = false;  // an Opus track is taken
};

// The layers of the taken video tracks; "no video to send" when none is taken. A track beyond the
// end of `taken` is not taken.
std::expected<WhipPlanOfTracks, std::string> plan_whip_layers(
    std::span<const PipelineStream> tracks, std::span<const uint8_t> taken);

// Frame rate of a video time base: denominator ÷ numerator (a numerator below 1 as 1), rounded,
// within 1 .. 4294967295.
uint32_t whip_frame_rate(int32_t time_base_num, int32_t time_base_den);
// Bit rate in kbit/s: bits ÷ 1000, at least 300.
uint32_t whip_kbps(int64_t bit_rate);

// The names of `count` video tracks: entry k of `names`, or "video" and k beyond its end.
std::vector<std::string> quillet_video_names(size_t count, std::span<const std::string> names);

}  // namespace tandra::output
