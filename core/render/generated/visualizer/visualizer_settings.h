#pragma once
// A "tandra.visualizer" source's settings as one plain record: every property defaulted, clamped
// and converted, with the rules that follow from them (the sounds it listens to, its natural size
// and how many bars it shows).

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/uuid.h"
#include "json/value.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/rgba.h"

namespace tandra::visualizer {

// Everything going out: track 1 after every source's fader.
struct StreamMix {
    friend bool operator==(const StreamMix&, const StreamMix&) = default;
};
// One sound a visualizer listens to: a source, or the stream mix ("stream_mix" in text).
using AudioRef = std::variant<StreamMix, Uuid>;

enum class VisualizerShape : uint8_t { bars, stepped, curve, waveform, radial };
enum class SpectrumWindow : uint8_t { none, hann, hamming, blackman, blackman_harris };
enum class VisualizerChannels : uint8_t { mono, left, right, stereo };

struct VisualizerSettings {
    uint64_t fft_size = 2048;
    float low_hz = 30;
    float high_hz = 16000;
    std::optional<Uuid> audio;
    std::vector<AudioRef> audio_list;
    std::optional<std::pair<double, double>> size;
    VisualizerShape shape = VisualizerShape::bars;
    float bar_width = 16;
    float bar_gap = 6;
    float step = 8;
    SpectrumWindow window = SpectrumWindow::hann;
    bool log_freq = true;
    VisualizerChannels channels = VisualizerChannels::mono;
    float floor_db = -60;
    float gravity = 0.65f;
    float smoothing = 0;
    Rgba color{212.0f / 255.0f, 175.0f / 255.0f, 55.0f / 255.0f, 1.0f};
    // The structured gradient as the property holds it; the fill reader turns it into a gradient.
    std::optional<json::Value> fill;
    float gradient_reach = 1;
    bool pulse = false;
    bool hold = false;
    uint64_t hold_ms = 600;
    bool hide_on_silence = false;
    bool normalize = false;
    bool reverse = false;
    bool mirror = false;
    float thickness = 3;
    float wave_ms = 30;
    float inner_radius = 0.3f;
    float rotation = 0;

    friend bool operator==(const VisualizerSettings&, const VisualizerSettings&) = default;
};

// Never fails: an empty bag gives the defaults above.
VisualizerSettings read_visualizer_settings(const PropertyBag& properties);

// The pieces of a comma-separated list, each trimmed: "stream_mix" is the stream mix, a UUID is
// that source, anything else is skipped; repeats are dropped, the first kept in its place.
std::vector<AudioRef> parse_audio_refs(std::string_view text);

// A text "audio_list" decides (even an empty one); else the one source of "audio"; else none.
std::vector<AudioRef> visualizer_audio_refs(const PropertyBag& properties);

struct VisualizerSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const VisualizerSize&, const VisualizerSize&) = default;
};

// The own size scaled and rounded, or 800 x 225 unscaled without one; each side 1 to 4096.
VisualizerSize visualizer_natural_size(const std::optional<std::pair<double, double>>& size,
                                       double scale);

// How many bars (or waveform points) show at this size: 1 to 256.
uint32_t visualizer_bar_count(const VisualizerSettings& settings, VisualizerSize size);

}  // namespace tandra::visualizer
