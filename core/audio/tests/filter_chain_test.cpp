#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/filters/filter_chain.h"
#include "audio/engine/mixer.h"
#include "base/uuid.h"
#include "mixer_fixture.h"

namespace tandra::audio {
namespace {

using testing::MixerFixture;
using testing::pushed_plan;

// Reports what a dynamics filter reports and records the sidechain it was given.
class Probe final : public RuntimeFilter {
  public:
    Probe(std::string kind, std::optional<float> reduction, std::optional<float> limiter)
        : kind_(std::move(kind)), reduction_(reduction), limiter_(limiter) {}
    const std::string& kind() const override { return kind_; }
    void process(std::span<float, block_samples>, bool, const Block* sidechain) override {
        key = sidechain ? std::optional<float>((*sidechain)[100]) : std::nullopt;
    }
    void reset() override {}
    std::optional<float> gain_reduction_db() const override { return reduction_; }
    std::optional<float> limiter_gain() const override { return limiter_; }
    std::optional<float> key;

  private:
    std::string kind_;
    std::optional<float> reduction_;
    std::optional<float> limiter_;
};

TEST(FilterChain, DynamicsReportTheirReductionAndALimiterItsLookAhead) {
    MixerFixture mixer;
    InputPlan plan = pushed_plan("s");
    plan.filters = {FilterEntry{"compressor", {}, false, {}},
                    FilterEntry{"limiter", {}, false, {}}};
    mixer.configure({plan});
    FilterChain chain;
    chain.push_back(std::make_unique<Probe>("compressor", -3.0f, std::nullopt));
    chain.push_back(std::make_unique<Probe>("limiter", std::nullopt, 0.5f));
    mixer.pending[0][0].chain = std::move(chain);
    mixer.period();
    const SourceLevels& levels = mixer.shared.levels.at(0);
    EXPECT_EQ(levels.latency, 240u);
    EXPECT_NEAR(levels.gain_reduction, 3.0f + 20.0f * std::log10(2.0f), 1e-5f);
}

TEST(FilterChain, ACompressorKeyedOnAnotherSourceHearsThatSourcesRawBlock) {
    const std::string key_id = "0190a8f0-0000-7000-8000-000000000001";
    const Uuid key = *parse_uuid_opt(key_id);
    MixerFixture mixer;
    InputPlan voice = pushed_plan("0190a8f0-0000-7000-8000-000000000002");
    voice.filters = {FilterEntry{"compressor", {}, true, key.bytes}};
    InputPlan music = pushed_plan(key_id);
    music.gain = 0.0f;  // the key is taken before the key source's own fader
    mixer.configure({voice, music});
    auto probe = std::make_unique<Probe>("compressor", 0.0f, std::nullopt);
    Probe* seen = probe.get();
    FilterChain chain;
    chain.push_back(std::move(probe));
    mixer.pending[0][0].chain = std::move(chain);
    mixer.prime(0.5f, 0.5f);
    mixer.steady_period(0.5f, 0.5f);
    EXPECT_EQ(seen->key, 0.5f);
}

}  // namespace
}  // namespace tandra::audio
