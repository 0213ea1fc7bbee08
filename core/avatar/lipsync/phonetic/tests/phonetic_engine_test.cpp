// The phonetic engine on small networks of known scores: construction refusals, the gate and
// when the network runs, anticipation between heads, the timing knobs, bleed, laughter and
// taking over from an engine being replaced.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "avatar/lipsync/phonetic/phonetic_engine.h"
#include "avatar/network/viseme_network.h"

namespace tandra::avatar {
namespace {

constexpr size_t aa = 10;
constexpr size_t pp = 1;

// A network whose every weight is 0, so each head always gives its bias.
std::vector<uint8_t> biased_network(uint32_t inputs, std::vector<NetworkShape::Head> heads,
                                    std::vector<std::vector<float>> biases) {
    const NetworkShape shape{inputs, 4, {3}, heads};
    std::vector<std::pair<size_t, const std::vector<float>*>> at;  // first float of each bias
    size_t position = 3 * inputs + 4 * inputs + 4 + (9 * 4 + 9 * 3 + 18);
    for (size_t h = 0; h < heads.size(); ++h) {
        position += heads[h].width * 3;
        at.emplace_back(position, &biases[h]);
        position += heads[h].width;
    }
    return network_file_bytes(shape, [&](size_t i) -> float {
        if (i >= inputs && i < 2 * inputs) {
            return 1.0f;  // input scale
        }
        for (auto [first, values] : at) {
            if (i >= first && i < first + values->size()) {
                return (*values)[i - first];
            }
        }
        return 0.0f;
    });
}

std::vector<float> favouring(size_t shape, float logit = 12) {
    std::vector<float> out(15, 0.0f);
    out[shape] = logit;
    return out;
}

Tuning instant() {
    Tuning t;
    t.attack_ms = 0;
    t.release_ms = 5;
    t.blend_ms = 0;
    t.hold_ms = 0;
    t.energy = MouthEnergy::natural;
    return t;
}

std::unique_ptr<PhoneticEngine> engine_of(const std::vector<uint8_t>& file, const Tuning& tuning) {
    auto engine = build_phonetic_engine(file, tuning);
    EXPECT_TRUE(engine) << (engine ? "" : engine.error());
    return engine ? std::move(*engine) : nullptr;
}

std::vector<float> tone(double level_db) {
    std::vector<float> out(480);
    const double amplitude = std::sqrt(2.0) * std::pow(10.0, level_db / 20);
    for (size_t i = 0; i < 480; ++i) {
        out[i] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * 200 * double(i) / 48000));
    }
    return out;
}

TEST(PhoneticEngine, RefusesNetworksItCannotRun) {
    struct Case {
        uint32_t inputs;
        std::vector<NetworkShape::Head> heads;
        const char* error;
    };
    for (const Case& c : {Case{41, {{15, 0}}, "the network wants 41 features, the engine makes 42 a frame (up to 8 frames)"},
                          Case{378, {{15, 0}}, "the network wants 378 features, the engine makes 42 a frame (up to 8 frames)"},
                          Case{42, {{1, 0}, {3, 0}}, "the network has no viseme head"}}) {
        std::vector<std::vector<float>> biases;
        for (const auto& head : c.heads) {
            biases.emplace_back(head.width, 0.0f);
        }
        auto engine = build_phonetic_engine(biased_network(c.inputs, c.heads, biases), Tuning{});
        ASSERT_FALSE(engine);
        EXPECT_EQ(engine.error(), c.error);
    }
    EXPECT_EQ(build_phonetic_engine(std::vector<uint8_t>{'K', 'M'}, Tuning{}).error(),
              "not a viseme network");
}

TEST(PhoneticEngine, TheGateDecidesWhenTheNetworkRuns) {
    auto engine = engine_of(biased_network(126, {{15, 0}}, {favouring(aa)}), Tuning{});
    ASSERT_TRUE(engine);
    // Silence: a closed mouth, and the network never stepped.
    VisemeWeights w = engine->process_visemes({});
    EXPECT_EQ(w[0], 1);
    for (size_t i = 1; i < 15; ++i) {
        EXPECT_EQ(w[i], 0) << i;
    }
    EXPECT_EQ(engine->network_steps(), 0u);
    // A fresh engine's first block loud: the history filled from it, one step, no warm-up.
    auto loud_first = engine_of(biased_network(126, {{15, 0}}, {favouring(aa)}), Tuning{});
    loud_first->process_visemes(tone(-20));
    EXPECT_EQ(loud_first->network_steps(), 1u);
    EXPECT_TRUE(loud_first->read_meter().open);
    EXPECT_TRUE(loud_first->read_meter().voiced);
    // After silence, the first loud block warms the network up first.
    engine->process_visemes(tone(-20));
    EXPECT_EQ(engine->network_steps(), 5u);

    // Between T - 4 and T (the gate -50): open for good, but silent after 31 blocks.
    for (int i = 0; i < 40; ++i) {
        engine->process_visemes(tone(-52));
    }
    const uint64_t steps = engine->network_steps();
    EXPECT_EQ(steps, 5u + 30u);
    engine->process_visemes(tone(-52));
    EXPECT_EQ(engine->network_steps(), steps);
    EXPECT_TRUE(engine->read_meter().open);

    // Under T - 4 the gate holds eight blocks and closes on the ninth.
    engine->process_visemes(tone(-20));
    for (int i = 0; i < 8; ++i) {
        engine->process_visemes(tone(-60));
        EXPECT_TRUE(engine->read_meter().open) << i;
    }
    engine->process_visemes(tone(-60));
    EXPECT_FALSE(engine->read_meter().open);
}

TEST(PhoneticEngine, AnticipationChoosesAndBlendsHeads) {
    const auto file = biased_network(42, {{15, 0}, {1, 0}, {15, -2}}, {favouring(aa), {-20}, favouring(pp)});
    struct Case {
        float anticipation_ms;
        float pp_weight;
        float aa_weight;
    };
    for (const Case& c : {Case{20, 1, 0}, Case{0, 0, 1}, Case{10, 0.5f, 0.5f}, Case{-40, 0, 1},
                          Case{40, 1, 0}}) {
        Tuning t = instant();
        t.anticipation_ms = c.anticipation_ms;
        auto engine = engine_of(file, t);
        const VisemeWeights w = engine->process_visemes(tone(-20));  // its own peak: fully open
        EXPECT_NEAR(w[pp], c.pp_weight, 1e-3) << c.anticipation_ms;
        EXPECT_NEAR(w[aa], c.aa_weight, 1e-3) << c.anticipation_ms;
        EXPECT_NEAR(w[0], 1 - c.pp_weight - c.aa_weight, 1e-3) << c.anticipation_ms;
    }
}

TEST(PhoneticEngine, TimingKnobsShapeTheMouth) {
    const auto file = biased_network(42, {{15, 0}}, {favouring(aa)});
    // All at once with no attack, release or blend; eased in with the defaults.
    auto jumping = engine_of(file, instant());
    EXPECT_NEAR(jumping->process_visemes(tone(-20))[aa], 1, 1e-3);
    auto easing = engine_of(file, Tuning{});
    const float first = easing->process_visemes(tone(-20))[aa];
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 0.5f);
    float later = first;
    for (int i = 0; i < 30; ++i) {
        later = easing->process_visemes(tone(-20))[aa];
    }
    EXPECT_GT(later, 0.9f);
    // Quieter than the recent peak opens the mouth less.
    for (int i = 0; i < 3; ++i) {
        (void)jumping->process_visemes(tone(-35));
    }
    const float quieter = jumping->process_visemes(tone(-35))[aa];
    EXPECT_LT(quieter, 0.9f);
    EXPECT_GT(quieter, 0.1f);
}

TEST(PhoneticEngine, ABleedFloorKeepsALeakingVoiceOut) {
    const auto file = biased_network(42, {{15, 0}}, {favouring(aa)});
    struct Case {
        float floor;
        bool open;
    };
    for (const Case& c : {Case{-10, false}, Case{std::numeric_limits<float>::quiet_NaN(), true},
                          Case{-std::numeric_limits<float>::infinity(), true}}) {
        auto engine = engine_of(file, instant());
        engine->set_bleed_floor(c.floor);
        const VisemeWeights w = engine->process_visemes(tone(-20));
        EXPECT_EQ(engine->read_meter().open, c.open) << c.floor;
        EXPECT_EQ(w[aa] > 0.5f, c.open) << c.floor;
    }
}

TEST(PhoneticEngine, LaughterRisesAndFalls) {
    auto engine = engine_of(biased_network(42, {{15, 0}, {1, 0}}, {favouring(aa), {8}}), instant());
    float rising = 0;
    for (int i = 0; i < 10; ++i) {
        engine->process_visemes(tone(-20));
        EXPECT_GT(engine->laughter_level(), rising);
        rising = engine->laughter_level();
    }
    EXPECT_NEAR(rising, 1 - std::pow(1 - 0.15351826, 10), 0.01);
    engine->process_visemes(tone(-90));  // the gate still holds, the input stays
    for (int i = 0; i < 200; ++i) {
        engine->process_visemes({});
    }
    EXPECT_EQ(engine->laughter_level(), 0);
}

TEST(PhoneticEngine, AReplacementTakesOverTheVoiceAndTheMouth) {
    const auto file = biased_network(84, {{15, 0}}, {favouring(aa)});
    auto old = engine_of(file, Tuning{});
    for (int i = 0; i < 12; ++i) {
        old->process_visemes(tone(-20));
    }
    auto next = engine_of(file, Tuning{});
    next->carry_over_from(*old);
    EXPECT_EQ(next->features().band_means, old->features().band_means);
    EXPECT_EQ(next->features().heard_frames, old->features().heard_frames);
    EXPECT_EQ(next->features().front.window, old->features().front.window);
    EXPECT_EQ(next->read_meter(), old->read_meter());
    // The mouth goes on where it was, after the new network's warm-up.
    const VisemeWeights a = old->process_visemes(tone(-20));
    const VisemeWeights b = next->process_visemes(tone(-20));
    EXPECT_NEAR(a[aa], b[aa], 1e-4);
    EXPECT_EQ(next->network_steps(), 5u);
    // A reset forgets it all but the settings.
    next->reset_state();
    EXPECT_EQ(next->features().heard_frames, 0u);
    EXPECT_EQ(next->process_visemes({})[0], 1);
}

}  // namespace
}  // namespace tandra::avatar
