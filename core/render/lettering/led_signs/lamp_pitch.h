#pragma once
// The lamp pitch of an LED sign drawn in a font's own letters, found from the font itself: the
// ink two probe texts leave ("seaox" and "x") gives the x-height, the stroke width and the gaps
// inside letters; the pitch is small enough that lamps resolve strokes and counters. Measured once
// per font, weight, size and sizing mode and kept for the process.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tandra::render {

// A pixel is ink when its alpha is at least 128. Pictures are RGBA rows from the top.
// Rows from the first inked row to the last, empty rows between them included; 0 without ink.
uint32_t ink_height(std::span<const uint8_t> rgba, uint32_t width, uint32_t height);
// The stroke width at the tenth percentile: each inked pixel's shorter run (across or down).
std::optional<float> stroke_width_p10(std::span<const uint8_t> rgba, uint32_t width,
                                      uint32_t height);
// The widths of the gaps enclosed by ink across or down (the shorter where both), ascending.
std::vector<uint32_t> gap_widths(std::span<const uint8_t> rgba, uint32_t width, uint32_t height);

struct GlyphMetrics {
    std::optional<double> x_height;
    std::optional<double> stroke;
    std::optional<double> gap;
    friend bool operator==(const GlyphMetrics&, const GlyphMetrics&) = default;
};

struct ProbePicture {
    std::span<const uint8_t> rgba;
    uint32_t width = 0;
    uint32_t height = 0;
};
// The metrics from the pictures of "seaox" and "x".
GlyphMetrics glyph_metrics_of(const ProbePicture& seaox, const ProbePicture& x);

// A seventh of the x-height (else 7.5 % of the size), no wider than a stroke or half a gap;
// never below 2 px or a 48th of the size, never above 256 px.
float pitch_from_metrics(const GlyphMetrics& metrics, uint32_t size_tenths);

struct AutoPitchKey {
    std::string family;
    uint16_t weight = 400;
    uint32_t size_tenths = 0;
    bool gdi_sizing = false;
    friend bool operator==(const AutoPitchKey&, const AutoPitchKey&) = default;
};

using GlyphMeasure = std::function<GlyphMetrics(const AutoPitchKey&)>;

// Pitches by key, at most 4096 (emptied whole before an insert past that). The lock is never
// held while measuring, so two threads may measure one key at once; both store the same pitch.
class AutoPitchCache {
  public:
    explicit AutoPitchCache(GlyphMeasure measure) : measure_(std::move(measure)) {}
    float pitch(const AutoPitchKey& key);
    size_t size() const;

  private:
    struct KeyHash {
        size_t operator()(const AutoPitchKey& key) const;
    };
    GlyphMeasure measure_;
    mutable std::mutex lock_;  // "auto pitches"
    std::unordered_map<AutoPitchKey, float, KeyHash> pitches_;
};

inline constexpr size_t auto_pitch_cache_limit = 4096;

}  // namespace tandra::render
