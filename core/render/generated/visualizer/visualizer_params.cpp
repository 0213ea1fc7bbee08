#include "render/generated/visualizer/visualizer_params.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/passes/filter_keys/siphash13.h"

namespace tandra::visualizer {
namespace {

constexpr float degrees_to_radians = 0.017453292f;

float linear_light(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

// At most 256 values, value i in component i mod 4 of vector i div 4.
void copy_values(std::array<render::Vec4, 64>& to, const std::vector<float>& values) {
    const size_t n = std::min<size_t>(values.size(), 256);
    for (size_t i = 0; i < n; ++i) {
        to[i / 4][i % 4] = values[i];
    }
}

float brightness(const VisualizerSettings& s, const VisualizerFrame* frame) {
    if (!frame) {
        return 1.0f;
    }
    if (s.hide_on_silence && !frame_shows_something(*frame)) {
        return 0.0f;
    }
    if (s.pulse) {
        return std::clamp(frame->pulse_level, 0.0f, 1.0f) * 0.45f + 0.55f;
    }
    return 1.0f;
}

}  // namespace

render::VisualizerLook visualizer_params(const VisualizerSettings& s, const VisualizerFrame* frame,
                                         uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                         const VisualizerGradient* fill) {
    render::VisualizerLook p{};
    const float width = static_cast<float>(a);
    const float height = static_cast<float>(b);
    const float scale = width / static_cast<float>(std::max<uint32_t>(c, 1));
    const uint32_t count = visualizer_bar_count(s, {c, d});
    p.head = {width, height, static_cast<float>(count), s.bar_width * scale};
    p.look = {s.bar_gap * scale, static_cast<float>(static_cast<uint8_t>(s.shape)),
              s.channels == VisualizerChannels::stereo ? 1.0f : 0.0f, s.step * scale};
    p.shape = {s.mirror ? 1.0f : 0.0f, s.thickness * scale, s.inner_radius,
               s.rotation * degrees_to_radians};
    p.color = {linear_light(s.color.r), linear_light(s.color.g), linear_light(s.color.b),
               s.color.a};
    const float aspect = width / std::max(height, 1.0f);
    float angle = 0;
    if (fill) {
        angle = fill->angle_degrees * degrees_to_radians;
        float code = 1;
        float extent = 1;
        switch (fill->kind) {
            case render::GradientKind::linear:
                extent = std::max(
                    std::fabs(0.5f * aspect * std::cos(angle)) + std::fabs(0.5f * std::sin(angle)),
                    1e-6f);
                break;
            case render::GradientKind::radial:
                code = 2;
                extent = std::sqrt(0.25f * aspect * aspect + 0.25f);
                break;
            case render::GradientKind::conic:
                code = 3;
                break;
        }
        p.fill = {code, std::cos(angle), std::sin(angle), extent};
        for (size_t i = 0; i < p.table.size(); ++i) {
            const render::PackedColour packed = fill->colours[i];
            const auto channel = [&](int shift) {
                return static_cast<float>((packed >> shift) & 0xFFu) / 255.0f;
            };
            p.table[i] = {linear_light(channel(0)), linear_light(channel(8)),
                          linear_light(channel(16)), channel(24)};
        }
    }
    p.more = {aspect, s.gradient_reach, angle, brightness(s, frame)};
    if (frame) {
        if (s.shape == VisualizerShape::waveform) {
            copy_values(p.left, frame->wave_left);
            copy_values(p.right, frame->wave_right);
        } else {
            copy_values(p.left, frame->bars_left);
            copy_values(p.right, frame->bars_right);
            copy_values(p.caps, frame->caps_left);
            copy_values(p.caps_right, frame->caps_right);
        }
    }
    return p;
}

uint64_t params_fingerprint(const render::VisualizerLook& params) {
    std::vector<uint8_t> bytes(8 + sizeof(params));
    const uint64_t length = sizeof(params);
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(length >> (8 * i));
    }
    std::memcpy(bytes.data() + 8, &params, sizeof(params));
    return render::siphash13(bytes);
}

}  // namespace tandra::visualizer
