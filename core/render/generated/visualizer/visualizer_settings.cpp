#include "render/generated/visualizer/visualizer_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/unicode.h"

namespace tandra::visualizer {
namespace {

double number_or(const PropertyBag& bag, std::string_view key, double fallback, double low,
                 double high) {
    return std::clamp(number_property(bag, key).value_or(fallback), low, high);
}

float float_or(const PropertyBag& bag, std::string_view key, float fallback, double low,
               double high) {
    return static_cast<float>(number_or(bag, key, fallback, low, high));
}

bool switch_or(const PropertyBag& bag, std::string_view key, bool fallback) {
    return switch_property(bag, key).value_or(fallback);
}

// The index of the exact word among `words`, else `fallback`.
template <typename Enum, size_t N>
Enum choice_or(const PropertyBag& bag, std::string_view key, const std::string_view (&words)[N],
               Enum fallback) {
    const std::optional<std::string_view> text = text_property(bag, key);
    if (text) {
        for (size_t i = 0; i < N; ++i) {
            if (*text == words[i]) {
                return static_cast<Enum>(i);
            }
        }
    }
    return fallback;
}

constexpr std::string_view shape_words[] = {"bars", "stepped", "curve", "waveform", "radial"};
constexpr std::string_view window_words[] = {"none", "hann", "hamming", "blackman",
                                             "blackman_harris"};
constexpr std::string_view channel_words[] = {"mono", "left", "right", "stereo"};

uint64_t next_power_of_two(uint64_t n) {
    uint64_t p = 1;
    while (p < n) {
        p <<= 1;
    }
    return p;
}

}  // namespace

std::vector<AudioRef> parse_audio_refs(std::string_view text) {
    std::vector<AudioRef> refs;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view piece = trim_white_space(text.substr(start, comma - start));
        start = comma + 1;
        std::optional<AudioRef> ref;
        if (piece == "stream_mix") {
            ref = StreamMix{};
        } else if (!piece.empty()) {
            if (std::optional<Uuid> id = parse_uuid_opt(piece)) {
                ref = *id;
            }
        }
        if (ref && std::find(refs.begin(), refs.end(), *ref) == refs.end()) {
            refs.push_back(*ref);
        }
    }
    return refs;
}

std::vector<AudioRef> visualizer_audio_refs(const PropertyBag& properties) {
    if (const std::optional<std::string_view> list = text_property(properties, "audio_list")) {
        return parse_audio_refs(*list);
    }
    const auto* audio = property_if<ValueKind::node_ref>(properties, "audio");
    if (audio && audio->node) {
        return {*audio->node};
    }
    return {};
}

VisualizerSettings read_visualizer_settings(const PropertyBag& bag) {
    VisualizerSettings s;
    s.fft_size = next_power_of_two(
        static_cast<uint64_t>(std::trunc(number_or(bag, "fft_size", 2048, 512, 8192))));
    s.low_hz = float_or(bag, "low_hz", 30, 10, 20000);
    // Raised after its own clamp, so it can pass 24000; the analysis caps it there.
    s.high_hz = static_cast<float>(
        std::max(number_or(bag, "high_hz", 16000, 20, 24000), 1.5 * static_cast<double>(s.low_hz)));
    if (const auto* audio = property_if<ValueKind::node_ref>(bag, "audio"); audio && audio->node) {
        s.audio = audio->node;
    }
    s.audio_list = visualizer_audio_refs(bag);
    if (const auto* size = property_if<ValueKind::vec2>(bag, "size");
        size && size->first > 0 && size->second > 0) {
        s.size = *size;
    }
    s.shape = choice_or(bag, "shape", shape_words, VisualizerShape::bars);
    s.bar_width = float_or(bag, "bar_width", 16, 1, 400);
    s.bar_gap = float_or(bag, "bar_gap", 6, 0, 400);
    s.step = float_or(bag, "step", 8, 1, 400);
    s.window = choice_or(bag, "window", window_words, SpectrumWindow::hann);
    s.log_freq = switch_or(bag, "log_freq", true);
    s.channels = choice_or(bag, "channels", channel_words, VisualizerChannels::mono);
    s.floor_db = float_or(bag, "floor_db", -60, -120, -6);
    s.gravity = float_or(bag, "gravity", 0.65, 0, 1);
    s.smoothing = float_or(bag, "smoothing", 0, 0, 0.95);
    if (const std::optional<Rgba> color = color_property(bag, "color")) {
        s.color = *color;
    }
    if (const auto* fill = property_if<ValueKind::opaque>(bag, "fill")) {
        s.fill = fill->value;
    }
    s.gradient_reach = float_or(bag, "gradient_reach", 1, 0.05, 10);
    s.pulse = switch_or(bag, "pulse", false);
    s.hold = switch_or(bag, "hold", false);
    s.hold_ms = static_cast<uint64_t>(std::trunc(number_or(bag, "hold_ms", 600, 0, 10000)));
    s.hide_on_silence = switch_or(bag, "hide_on_silence", false);
    s.normalize = switch_or(bag, "normalize", false);
    s.reverse = switch_or(bag, "reverse", false);
    s.mirror = switch_or(bag, "mirror", false);
    s.thickness = float_or(bag, "thickness", 3, 1, 64);
    s.wave_ms = float_or(bag, "wave_ms", 30, 5, 8192.0 / 48.0);
    s.inner_radius = float_or(bag, "inner_radius", 0.3, 0, 0.95);
    s.rotation = float_or(bag, "rotation", 0, -360, 360);
    return s;
}

VisualizerSize visualizer_natural_size(const std::optional<std::pair<double, double>>& size,
                                       double scale) {
    double width = 800;
    double height = 225;
    if (size) {
        width = std::round(size->first * scale);
        height = std::round(size->second * scale);
    }
    // NaN (a NaN scale) falls to 1 as well: fmax takes the number.
    const auto side = [](double v) {
        return static_cast<uint32_t>(std::fmin(std::fmax(v, 1.0), 4096.0));
    };
    return {side(width), side(height)};
}

uint32_t visualizer_bar_count(const VisualizerSettings& s, VisualizerSize size) {
    const float w = static_cast<float>(size.width);
    const float h = static_cast<float>(size.height);
    const float pitch = std::max(s.bar_width + s.bar_gap, 1.0f);
    float count = 0;
    uint32_t least = 1;
    switch (s.shape) {
        case VisualizerShape::waveform:
            count = std::floor(w / 3.0f);
            least = 16;
            break;
        case VisualizerShape::radial: {
            const float turn = s.channels == VisualizerChannels::stereo ? 3.14159265f : 6.2831855f;
            count =
                std::floor(std::max(s.inner_radius, 0.3f) * std::min(w, h) * 0.5f * turn / pitch);
            least = 4;
            break;
        }
        default:
            count = std::floor((w + s.bar_gap) / pitch);
            break;
    }
    const float bounded = std::clamp(count, static_cast<float>(least), 256.0f);
    return static_cast<uint32_t>(bounded);
}

}  // namespace tandra::visualizer
