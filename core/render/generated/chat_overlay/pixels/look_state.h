#pragma once
// `LookState`: the prepared planes of a framed message look (a halo around the row, flowing text
// colours, a star field for "galaxy"), painted at any time since the row appeared.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/generated/chat_overlay/pixels/card_canvas.h"
#include "render/generated/chat_overlay/values/rgba8.h"

namespace tandra::chat_overlay {

struct LookHalo {
    std::vector<Rgba8> stops;  // at least one
    float x0 = 0, x1 = 0;
    float lowest = 1, highest = 1;  // opacity
    uint32_t pulse_ms = 0;          // 0: no pulse
};

struct LookFlow {
    float tile = 1;
    uint32_t period_ms = 0;
    bool alternate = false;
};

// Every plane is width x height, rows from the top; colour planes are premultiplied.
struct LookState {
    std::string name;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t r0 = 0, r1 = 0, c0 = 0, c1 = 0;  // the only region computed, ends exclusive
    std::vector<Premultiplied> base;
    std::vector<float> coverage;
    std::vector<float> galaxy_text_coverage;
    std::vector<Premultiplied> stars;
    std::vector<float> halo_rest;
    std::vector<float> halo_peak;
    std::vector<Rgba8> text_stops;
    float text_x0 = 0, text_x1 = 0;
    std::optional<LookHalo> halo;
    std::optional<LookFlow> flow;
};

// Straight RGBA8 of width x height; pixels outside the region are transparent.
std::vector<uint8_t> paint_look(const LookState& look, int64_t elapsed);

}  // namespace tandra::chat_overlay
