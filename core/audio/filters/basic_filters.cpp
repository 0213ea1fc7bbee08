// The filters without state of their own beyond their numbers or an equaliser: gain, the two
// equalisers and the pass-through, and the table that builds a filter from its kind.

#include <algorithm>
#include <cmath>

#include "audio/filters/dynamics_filter.h"
#include "audio/filters/equalizer.h"
#include "audio/filters/filter_kinds.h"
#include "audio/filters/filter_settings.h"
#include "audio/filters/limiter_filter.h"
#include "audio/filters/noise_gate_filter.h"
#include "audio/filters/noise_suppress_filter.h"

namespace tandra::audio {

float smoothing_coefficient(float ms) {
    if (ms > 10000.0f) {
        return 0.9999979f;
    }
    return static_cast<float>(std::exp(-1.0 / (static_cast<double>(ms) * 48.0)));
}

namespace {

class GainFilter final : public RuntimeFilter {
  public:
    explicit GainFilter(const FilterEntry& entry) { retune(entry); }
    const std::string& kind() const override { return kind_; }
    void process(std::span<float, block_samples> block, bool, const Block*) override {
        for (float& sample : block) {
            sample *= gain_;
        }
    }
    void reset() override {}
    // -30 to +30 dB; a number that is not finite counts as 0 dB, so a bad plan never silences
    // or poisons the source.
    void retune(const FilterEntry& entry) override {
        gain_ = db_to_gain(std::clamp(finite_or(setting(entry, 0), 0.0f), -30.0f, 30.0f));
    }

  private:
    std::string kind_ = "gain";
    float gain_ = 1.0f;
};

// The three-band equaliser (low, mid, high dB) or the five-band parametric one (per band:
// frequency Hz, gain dB, Q, kind, enabled).
class EqFilter final : public RuntimeFilter {
  public:
    EqFilter(const FilterEntry& entry, bool parametric)
        : kind_(parametric ? "parametric_eq" : "eq"), parametric_(parametric) {
        retune(entry);
    }
    const std::string& kind() const override { return kind_; }
    void process(std::span<float, block_samples> block, bool, const Block*) override {
        process_eq(eq_, block, period_frames);
    }
    void reset() override {
        for (EqSection& section : eq_.sections) {
            section.left_s1 = section.left_s2 = section.right_s1 = section.right_s2 = 0.0;
        }
    }
    void retune(const FilterEntry& entry) override {
        // Only the coefficients change: the sections' histories carry on.
        Equalizer tuned;
        if (!parametric_) {
            set_three_band_eq(tuned, setting(entry, 0), setting(entry, 1), setting(entry, 2));
        } else {
            std::array<EqBand, eq_band_count> bands{};
            for (std::size_t b = 0; b < eq_band_count; ++b) {
                const std::size_t at = b * 5;
                bands[b].frequency_hz = finite_or(setting(entry, at), 1000.0f);
                bands[b].gain_db = finite_or(setting(entry, at + 1), 0.0f);
                bands[b].q = finite_or(setting(entry, at + 2), 0.70710677f);
                const float kind = setting(entry, at + 3);
                bands[b].kind = std::isfinite(kind) && kind >= 0.0f && kind <= 4.0f
                                    ? static_cast<uint8_t>(kind)
                                    : 0;
                bands[b].enabled =
                    setting(entry, at + 4) != 0.0f && std::isfinite(setting(entry, at + 4));
            }
            set_eq_bands(tuned, bands);
        }
        for (std::size_t i = 0; i < eq_band_count; ++i) {
            EqSection& section = eq_.sections[i];
            const EqSection& fresh = tuned.sections[i];
            if (fresh.b0 == 1.0 && fresh.b1 == 0.0 && fresh.b2 == 0.0 && fresh.a1 == 0.0 &&
                fresh.a2 == 0.0) {
                // A band turned off forgets its sound, or its history would leak out once.
                section.left_s1 = section.left_s2 = section.right_s1 = section.right_s2 = 0.0;
            }
            section.a1 = fresh.a1;
            section.a2 = fresh.a2;
            section.b0 = fresh.b0;
            section.b1 = fresh.b1;
            section.b2 = fresh.b2;
        }
        eq_.gain = tuned.gain;
    }

  private:
    std::string kind_;
    bool parametric_;
    Equalizer eq_;
};

// Sound through unchanged, under the entry's kind: for kinds this engine does not know.
class PassThroughFilter final : public RuntimeFilter {
  public:
    explicit PassThroughFilter(std::string kind) : kind_(std::move(kind)) {}
    const std::string& kind() const override { return kind_; }
    void process(std::span<float, block_samples>, bool, const Block*) override {}
    void reset() override {}

  private:
    std::string kind_;
};

}  // namespace

std::unique_ptr<RuntimeFilter> build_running_filter(const FilterEntry& entry, bool mono) {
    if (entry.kind == "gain") {
        return std::make_unique<GainFilter>(entry);
    }
    if (entry.kind == "compressor") {
        return std::make_unique<DynamicsFilter>(entry, false);
    }
    if (entry.kind == "expander") {
        return std::make_unique<DynamicsFilter>(entry, true);
    }
    if (entry.kind == "limiter") {
        return std::make_unique<LimiterFilter>(entry);
    }
    if (entry.kind == "noise_gate") {
        return std::make_unique<NoiseGateFilter>(entry);
    }
    if (entry.kind == "noise_suppress") {
        return make_noise_suppress_filter(mono);
    }
    if (entry.kind == "eq" || entry.kind == "parametric_eq") {
        return std::make_unique<EqFilter>(entry, entry.kind == "parametric_eq");
    }
    return std::make_unique<PassThroughFilter>(entry.kind);
}

}  // namespace tandra::audio
