// The noise gate, compressor, expander, equalisers and limiter give bit for bit what they gave
// when they worked frame by frame (the reference in per_sample_filters), over tones, noise,
// silence, bursts, clipping levels and samples that are not finite, with every setting the other
// filter tests use, with and without denormals flushed.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "audio/engine/mixer_thread.h"
#include "audio/filters/filter_chain.h"
#include "audio/filters/filter_kinds.h"
#include "per_sample_filters.h"

namespace tandra::audio {
namespace {

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();

FilterEntry identity_entry(std::string kind, std::vector<double> settings) {
    FilterEntry entry;
    entry.kind = std::move(kind);
    entry.settings = std::move(settings);
    return entry;
}

struct TestSignal {
    std::string name;
    std::vector<float> sound;  // whole blocks of interleaved stereo
};

// Each signal lasts `blocks` blocks.
std::vector<TestSignal> test_signals(std::size_t blocks) {
    const std::size_t frames = blocks * period_frames;
    auto make = [&](std::string name, auto sample) {
        TestSignal signal{std::move(name), std::vector<float>(frames * 2)};
        for (std::size_t f = 0; f < frames; ++f) {
            const std::array<double, 2> v = sample(f);
            signal.sound[2 * f] = static_cast<float>(v[0]);
            signal.sound[2 * f + 1] = static_cast<float>(v[1]);
        }
        return signal;
    };
    auto tone = [](std::size_t f, double hz) {
        return std::sin(2 * std::numbers::pi * hz * static_cast<double>(f) / 48000.0);
    };
    std::vector<TestSignal> signals;
    signals.push_back(make("tone", [&](std::size_t f) -> std::array<double, 2> {
        return {0.5 * tone(f, 997), 0.3 * tone(f, 1499)};
    }));
    signals.push_back(make("slow waves", [&](std::size_t f) -> std::array<double, 2> {
        const double k = static_cast<double>(f % period_frames);
        return {std::sin(k * 0.13), std::cos(k * 0.07)};
    }));
    // Over 60 dB up and down twice a second, with a little noise on the left.
    std::mt19937 sweep_random(7);
    std::uniform_real_distribution<double> sweep_noise(-0.01, 0.01);
    signals.push_back(make("sweep", [&](std::size_t f) -> std::array<double, 2> {
        const double t = static_cast<double>(f) / 48000.0;
        const double level =
            std::pow(10.0, (-60.0 + 60.0 * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * t * 4))) /
                               20.0);
        return {level * (tone(f, 997) + sweep_noise(sweep_random)), level * tone(f, 1499)};
    }));
    std::mt19937 random(11);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    signals.push_back(make("noise", [&](std::size_t) -> std::array<double, 2> {
        return {0.3 * noise(random), 0.3 * noise(random)};
    }));
    signals.push_back(make("loud noise", [&](std::size_t) -> std::array<double, 2> {
        return {1.5 * noise(random), 1.5 * noise(random)};
    }));
    signals.push_back(make("silence", [](std::size_t) -> std::array<double, 2> { return {0, 0}; }));
    signals.push_back(make("bursts", [&](std::size_t f) -> std::array<double, 2> {
        const bool on = f % 9600 < 2400;  // 50 ms on, 150 ms off
        const double v = on ? 0.5 * std::sin(0.07 * static_cast<double>(f)) : 0.0;
        return {v, 0.5 * v};
    }));
    for (const double level : {1.0, 2.0, 4.0}) {
        signals.push_back(make("tone at " + std::to_string(level),
                               [&](std::size_t f) -> std::array<double, 2> {
                                   return {level * tone(f, 440), -level * tone(f, 660)};
                               }));
    }
    signals.push_back(make("clipped square", [&](std::size_t f) -> std::array<double, 2> {
        const double v = std::clamp(8.0 * tone(f, 220), -1.0, 1.0);
        return {v, -v};
    }));
    signals.push_back(make("near the Nyquist frequency", [](std::size_t f) -> std::array<double, 2> {
        const double v = 0.85 * std::sin(std::numbers::pi * 0.98 * static_cast<double>(f) + 0.4);
        return {v, v};
    }));
    signals.push_back(make("lone full-scale samples", [](std::size_t f) -> std::array<double, 2> {
        return {f % 1000 == 100 ? 1.0 : 0.0, f % 1500 == 700 ? -1.0 : 0.0};
    }));
    signals.push_back(make("tone then silence", [&](std::size_t f) -> std::array<double, 2> {
        return f < frames / 3 ? std::array<double, 2>{0.7 * tone(f, 60), 0.7 * tone(f, 90)}
                              : std::array<double, 2>{0, 0};
    }));
    signals.push_back(make("denormal tail", [&](std::size_t f) -> std::array<double, 2> {
        const double v = 1e-36 * tone(f, 300);
        return {v, f % 2 ? 1e-30 : -1e-30};
    }));
    // A tone with samples that are not finite here and there, one channel or both.
    TestSignal broken = make("not finite samples", [&](std::size_t f) -> std::array<double, 2> {
        return {0.6 * tone(f, 997), 0.6 * tone(f, 1499)};
    });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (std::size_t f = 1000; f < frames; f += 2900) {
        broken.sound[2 * f] = nan;
        broken.sound[2 * f + 701] = inf;
        broken.sound[2 * f + 1402] = -inf;
        broken.sound[2 * f + 2003] = nan;
        broken.sound[2 * f + 2004] = nan;
    }
    signals.push_back(std::move(broken));
    return signals;
}

struct FilterCase {
    FilterEntry entry;
    std::optional<FilterEntry> retuned;  // the numbers the filter takes halfway through
};

// The reference filter of `entry`'s kind; checked as the mixer checks a running filter.
class ReferenceFilter {
  public:
    explicit ReferenceFilter(const FilterEntry& entry) {
        if (entry.kind == "noise_gate") {
            gate_.emplace(entry);
        } else if (entry.kind == "compressor" || entry.kind == "expander") {
            dynamics_.emplace(entry, entry.kind == "expander");
        } else if (entry.kind == "eq" || entry.kind == "parametric_eq") {
            eq_.emplace(entry, entry.kind == "parametric_eq");
        } else {
            limiter_.emplace(entry);
        }
    }
    void retune(const FilterEntry& entry) {
        if (gate_) gate_->retune(entry);
        if (dynamics_) dynamics_->retune(entry);
        if (eq_) eq_->retune(entry);
        if (limiter_) limiter_->retune(entry);
    }
    void process(std::span<float, block_samples> block, const Block* sidechain) {
        if (gate_) gate_->process(block);
        if (dynamics_) dynamics_->process(block, sidechain);
        if (eq_) eq_->process(block);
        if (limiter_) limiter_->process(block);
        if (!std::all_of(block.begin(), block.end(), [](float v) { return std::isfinite(v); })) {
            if (gate_) gate_->reset();
            if (dynamics_) dynamics_->reset();
            if (eq_) eq_->reset();
            if (limiter_) limiter_->reset();
            std::fill(block.begin(), block.end(), 0.0f);
        }
    }
    std::optional<float> gain_reduction_db() const {
        if (dynamics_) return dynamics_->last_gain_db;
        return std::nullopt;
    }
    std::optional<float> limiter_gain() const {
        if (limiter_) return limiter_->state->gain;
        return std::nullopt;
    }

  private:
    std::optional<per_sample::NoiseGate> gate_;
    std::optional<per_sample::Dynamics> dynamics_;
    std::optional<per_sample::Eq> eq_;
    std::optional<per_sample::Limiter> limiter_;
};

bool same_bits(float a, float b) {
    return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

bool same_bits(std::optional<float> a, std::optional<float> b) {
    return a.has_value() == b.has_value() && (!a || same_bits(*a, *b));
}

// Runs the chain of `cases` over `sound` block by block, the running filters and their
// references side by side, and reports the first sample or reading that differs in any bit.
void expect_identical(const std::vector<FilterCase>& cases, const std::vector<float>& sound,
                      const std::vector<float>* key, const std::string& what) {
    std::vector<std::unique_ptr<RuntimeFilter>> running;
    std::vector<ReferenceFilter> reference;
    for (const FilterCase& c : cases) {
        running.push_back(build_running_filter(c.entry, false));
        reference.emplace_back(c.entry);
    }
    const std::size_t blocks = sound.size() / block_samples;
    for (std::size_t b = 0; b < blocks; ++b) {
        if (b == blocks / 2) {
            for (std::size_t i = 0; i < cases.size(); ++i) {
                if (cases[i].retuned) {
                    running[i]->retune(*cases[i].retuned);
                    reference[i].retune(*cases[i].retuned);
                }
            }
        }
        Block fast;
        Block plain;
        std::copy_n(sound.begin() + static_cast<std::ptrdiff_t>(b * block_samples), block_samples,
                    fast.begin());
        plain = fast;
        Block key_block{};
        if (key) {
            std::copy_n(key->begin() + static_cast<std::ptrdiff_t>(b * block_samples),
                        block_samples, key_block.begin());
        }
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const bool keyed = key && cases[i].entry.kind == "compressor";
            run_filter_checked(*running[i], fast, false, keyed ? &key_block : nullptr);
            reference[i].process(plain, keyed ? &key_block : nullptr);
            for (std::size_t s = 0; s < block_samples; ++s) {
                ASSERT_TRUE(same_bits(fast[s], plain[s]))
                    << what << ": filter " << i << " (" << cases[i].entry.kind << "), block " << b
                    << ", sample " << s << ": " << fast[s] << " against " << plain[s];
            }
            ASSERT_TRUE(same_bits(running[i]->gain_reduction_db(), reference[i].gain_reduction_db()))
                << what << ": filter " << i << ", block " << b;
            ASSERT_TRUE(same_bits(running[i]->limiter_gain(), reference[i].limiter_gain()))
                << what << ": filter " << i << ", block " << b;
        }
    }
}

std::string describe(const FilterEntry& entry) {
    std::string text = entry.kind;
    for (const double number : entry.settings) {
        text += " " + std::to_string(number);
    }
    return text;
}

// Every setting the filter tests and the benchmark use, and a few at the edges.
std::vector<FilterCase> filter_cases() {
    auto one = [](std::string kind, std::vector<double> settings) {
        return FilterCase{identity_entry(std::move(kind), std::move(settings)), std::nullopt};
    };
    auto retuned = [](std::string kind, std::vector<double> settings, std::vector<double> later) {
        return FilterCase{identity_entry(kind, std::move(settings)),
                          identity_entry(kind, std::move(later))};
    };
    const double n = not_a_number;
    return {
        one("noise_gate", {-40, -50, 5, 100, 50}),
        one("noise_gate", {-30, -40, 1, 20, 1}),
        one("noise_gate", {-26, -32, 25, 200, 150}),
        one("noise_gate", {-20, -40, 1, 20, 5}),
        one("noise_gate", {-30, -30, 0, 0, 0}),
        one("noise_gate", {-40, -20, 10, 50, 10}),
        one("noise_gate", {-40, -20, 10, 0, 10}),
        one("noise_gate", {-30, -40, 0, 0, 0}),
        one("noise_gate", {n, n, n, n, n}),
        retuned("noise_gate", {-40, -50, 5, 100, 50}, {-20, -30, 1, 10, 5}),
        one("compressor", {4, -18, 5, 60, 3, 6}),
        one("compressor", {4, -18, 6, 60, 0, 6}),
        one("compressor", {10, -30, 0.5, 200, 6, 0}),
        one("compressor", {2, -12, 20, 20000, -3, 30}),
        one("compressor", {1, -40, 0, 60, 6, 0}),
        one("compressor", {4, -18, 0.01, 60, 0, 0}),
        one("compressor", {10, -30, 0.01, 60, 0, 0}),
        one("compressor", {4, -18, 1, 60, 0, 0}),
        one("compressor", {2, -20, 1, 1, 0, 0}),
        one("compressor", {4, -18, 0.01, 0.01, 0, 0}),
        one("compressor", {4, -18, 1, 60, 0, 0}),
        one("compressor", {100, 0, 0, 0, 60, 30}),
        one("compressor", {n, n, n, n, n, n}),
        retuned("compressor", {4, -18, 5, 60, 3, 6}, {2, -10, 1, 60, 0, 0}),
        one("expander", {2, -40, 10, 50, 0, 1}),
        one("expander", {3, -30, 1, 100, 2, 0}),
        one("expander", {2, -40, 10, 50, 0, 0}),
        one("expander", {2, -20, 0.01, 0.01, 0, 0}),
        one("expander", {2, -20, 1, 1, 0, 0}),
        one("expander", {4, -18, 1, 60, 0, 1}),
        one("expander", {n, n, n, n, n, n}),
        retuned("expander", {2, -40, 10, 50, 0, 1}, {3, -30, 1, 100, 2, 0}),
        one("eq", {2, 0, -2}),
        one("eq", {3, 0, -3}),
        one("eq", {6, 6, 6}),
        one("eq", {0, 30, 0}),
        one("eq", {0, 6, 0}),
        one("eq", {-20, 20, 20}),
        one("eq", {n, n, n}),
        retuned("eq", {2, 0, -2}, {-6, 3, 6}),
        one("parametric_eq", {100, 12, 4, 2, 1, 800, -6, 0.7, 0, 1, 5000, 6, 0.7, 1, 1,
                              80, 0, 0.7, 3, 1, 16000, 0, 0.7, 4, 1}),
        one("parametric_eq", {1000, 6, 20, 2, 1, 30000, 3, 0.05, 2, 1, 5, 0, 1, 3, 1,
                              2000, -60, 1, 2, 0, n, n, n, n, 1}),
        one("parametric_eq", {}),
        retuned("parametric_eq", {100, 12, 4, 2, 1}, {100, 12, 4, 2, 0, 3000, -9, 2, 2, 1}),
        one("limiter", {-1, 60}),
        one("limiter", {-6, 5}),
        one("limiter", {3, 200}),
        one("limiter", {-80, 60}),
        one("limiter", {-6, 100}),
        one("limiter", {-6, 60}),
        one("limiter", {n, n}),
        retuned("limiter", {-6, 60}, {-80, 20000}),
    };
}

// A quarter of a second; the limiter, whose reference is slow unoptimised, gets 80 ms, which its
// window of 5 ms crosses many times over.
constexpr std::size_t signal_blocks = 24;
constexpr std::size_t limiter_blocks = 8;

TEST(FilterIdentity, EachFilterMatchesItsPerSampleReferenceBitForBit) {
    const std::vector<TestSignal> signals = test_signals(signal_blocks);
    const std::vector<TestSignal> short_signals = test_signals(limiter_blocks);
    for (const bool flush : {false, true}) {
        std::optional<FlushDenormals> guard;
        if (flush) {
            guard.emplace();
        }
        for (const FilterCase& c : filter_cases()) {
            for (const TestSignal& signal : c.entry.kind == "limiter" ? short_signals : signals) {
                expect_identical({c}, signal.sound, nullptr,
                                 describe(c.entry) + " on " + signal.name +
                                     (flush ? ", denormals flushed" : ""));
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
    }
}

TEST(FilterIdentity, AKeyedCompressorMatchesItsPerSampleReferenceBitForBit) {
    const std::vector<TestSignal> signals = test_signals(signal_blocks);
    const std::vector<FilterCase> cases = {
        {identity_entry("compressor", {4, -18, 0.01, 0.01, 0, 0}), std::nullopt},
        {identity_entry("compressor", {10, -30, 0.01, 60, 0, 6}), std::nullopt}};
    for (const FilterCase& c : cases) {
        for (std::size_t i = 0; i < signals.size(); ++i) {
            const TestSignal& key = signals[(i + 3) % signals.size()];
            expect_identical({c}, signals[i].sound, &key.sound,
                             describe(c.entry) + " on " + signals[i].name + " keyed by " +
                                 key.name);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

TEST(FilterIdentity, TheHeavyChainMatchesItsPerSampleReferenceBitForBit) {
    // The noise gate, compressor, equaliser and limiter the mixer benchmark gives every source.
    const std::vector<FilterCase> chain = {
        {identity_entry("noise_gate", {-40, -50, 5, 100, 50}), std::nullopt},
        {identity_entry("compressor", {4, -18, 5, 60, 3, 6}), std::nullopt},
        {identity_entry("eq", {2, 0, -2}), std::nullopt},
        {identity_entry("limiter", {-1, 60}), std::nullopt}};
    for (const bool flush : {false, true}) {
        std::optional<FlushDenormals> guard;
        if (flush) {
            guard.emplace();
        }
        for (const TestSignal& signal : test_signals(limiter_blocks)) {
            expect_identical(chain, signal.sound, nullptr,
                             "the heavy chain on " + signal.name + (flush ? ", flushed" : ""));
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

}  // namespace
}  // namespace tandra::audio
