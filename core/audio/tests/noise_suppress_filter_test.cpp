#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "audio/filters/filter_kinds.h"
#include "audio/filters/filter_plan.h"

namespace tandra::audio {
namespace {

double energy(const Block& block, std::size_t channel) {
    double sum = 0.0;
    for (std::size_t i = channel; i < block_samples; i += 2) {
        sum += static_cast<double>(block[i]) * block[i];
    }
    return sum;
}

struct Hiss {
    std::mt19937 random{3};
    std::normal_distribution<float> normal{0.0f, 0.01f};
    Block next(bool same_on_both) {
        Block block;
        for (std::size_t i = 0; i < block_samples; i += 2) {
            block[i] = normal(random);
            block[i + 1] = same_on_both ? block[i] : normal(random);
        }
        return block;
    }
};

TEST(NoiseSuppressFilter, SteadyHissOnEitherSideIsTurnedDown) {
    FilterEntry entry;
    entry.kind = "noise_suppress";
    for (bool mono : {false, true}) {
        std::unique_ptr<RuntimeFilter> filter = build_running_filter(entry, mono);
        EXPECT_EQ(filter->kind(), "noise_suppress");
        Hiss hiss;
        double before[2] = {0, 0};
        double after[2] = {0, 0};
        for (int i = 0; i < 200; ++i) {
            Block block = hiss.next(mono);
            const Block heard = block;
            filter->process(block, mono, nullptr);
            if (i >= 100) {
                for (std::size_t c = 0; c < 2; ++c) {
                    before[c] += energy(heard, c);
                    after[c] += energy(block, c);
                }
            }
            if (mono) {
                for (std::size_t f = 0; f < period_frames; ++f) {
                    ASSERT_EQ(block[2 * f], block[2 * f + 1]);
                }
            }
        }
        for (std::size_t c = 0; c < 2; ++c) {
            EXPECT_LT(after[c], before[c] / 10.0) << (mono ? "mono" : "stereo") << " channel " << c;
        }
    }
}

TEST(NoiseSuppressFilter, ASourceThatTurnsStereoKeepsItsRightChannel) {
    // Built for a mono source, then given stereo sound: the right channel is its own, not a
    // copy of the left; and back to mono, the left is copied over again.
    FilterEntry entry;
    entry.kind = "noise_suppress";
    std::unique_ptr<RuntimeFilter> filter = build_running_filter(entry, true);
    Block block;
    for (std::size_t k = 0; k < period_frames; ++k) {
        block[2 * k] = 0.0f;
        block[2 * k + 1] = 0.3f * static_cast<float>(std::sin(0.05 * static_cast<double>(k)));
    }
    Block stereo = block;
    filter->process(stereo, false, nullptr);
    EXPECT_GT(energy(stereo, 1), 0.0);
    EXPECT_NE(energy(stereo, 0), energy(stereo, 1));
    Block mono = block;
    filter->process(mono, true, nullptr);
    for (std::size_t k = 0; k < period_frames; ++k) {
        ASSERT_EQ(mono[2 * k], mono[2 * k + 1]) << k;
    }
}

TEST(NoiseSuppressFilter, AnEditElsewhereInTheChainKeepsTheSuppressor) {
    FilterEntry suppress;
    suppress.kind = "noise_suppress";
    FilterEntry gain;
    gain.kind = "gain";
    gain.settings = {-6.0};
    const std::vector<FilterEntry> old = {suppress};
    FilterChain running = build_filter_chain({}, old, false);
    const RuntimeFilter* suppressor = running[0].get();
    FilterChain next = build_filter_chain(old, {gain, suppress}, false);
    merge_filter_chain(running, next);
    EXPECT_EQ(next[1].get(), suppressor);
}

}  // namespace
}  // namespace tandra::audio
