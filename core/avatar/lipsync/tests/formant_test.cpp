// The formant engine: vowels read from a voice's formants, the gate with its hold, the peak and
// opening, smoothing, and the engine factory.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "avatar/lipsync/formant_engine.h"
#include "avatar/lipsync/phonetic/phonetic_engine.h"
#include "tests/synthetic_voice.h"

namespace tandra::avatar {
namespace {

TEST(FormantEstimation, LikelihoodsOfMeasuredFormants) {
    const VowelWeights a = vowel_likelihoods(780, 1250, vowel_targets_for(1.0f));
    EXPECT_NEAR(a[0], 0.931, 0.001);  // A
    EXPECT_NEAR(a[4], 0.061, 0.001);  // O
    EXPECT_NEAR(a[3], 0.008, 0.001);  // E
    EXPECT_NEAR(a[2], 0.001, 0.001);  // U
    const VowelWeights high = vowel_likelihoods(780, 1250, vowel_targets_for(1.4f));
    EXPECT_NEAR(high[4], 0.851, 0.001);
    EXPECT_NEAR(high[2], 0.117, 0.001);
    EXPECT_NEAR(high[0], 0.031, 0.001);
    // Far from every vowel: the nearest takes it all.
    const VowelWeights far = vowel_likelihoods(100, 9000, vowel_targets_for(1.0f));
    EXPECT_EQ(far[0] + far[1] + far[2] + far[3] + far[4], 1.0f);
}

TEST(FormantEstimation, FramesOfNoiseSilenceAndAVowel) {
    FormantTables tables;
    const VowelTargets targets = vowel_targets_for(1.0f);
    const VowelEstimate hiss =
        estimate_vowel_targets(testing::white_noise(formant_frame, 0.3f, 7), 0.5f, targets, tables);
    EXPECT_FALSE(hiss.voiced);
    EXPECT_EQ(hiss.targets, (VowelWeights{0, 0.1f, 0, 0.1f, 0}));
    const VowelEstimate quiet =
        estimate_vowel_targets(std::vector<float>(formant_frame, 0.0f), 1.0f, targets, tables);
    EXPECT_TRUE(quiet.voiced);
    EXPECT_EQ(quiet.targets, (VowelWeights{0.5f, 0, 0, 0.3f, 0}));
    struct Case {
        double f1, f2;
        size_t vowel;
    };
    for (const Case& c : {Case{780, 1250, 0}, Case{360, 2400, 1}, Case{560, 1950, 3}}) {
        const std::vector<float> voice = testing::vowel_sound(c.f1, c.f2, 12000, formant_frame, -20);
        const VowelEstimate e = estimate_vowel_targets(voice, 1.0f, targets, tables);
        ASSERT_TRUE(e.voiced) << c.f1;
        EXPECT_NEAR(e.f1, c.f1, 90) << c.f1;
        const size_t top = static_cast<size_t>(
            std::max_element(e.targets.begin(), e.targets.end()) - e.targets.begin());
        EXPECT_EQ(top, c.vowel) << c.f1 << " read as " << e.f1 << "/" << e.f2;
    }
}

// Blocks of 480 samples from a longer sound.
std::vector<std::vector<float>> blocks_of(const std::vector<float>& sound) {
    std::vector<std::vector<float>> out;
    for (size_t at = 0; at + 480 <= sound.size(); at += 480) {
        out.emplace_back(sound.begin() + static_cast<ptrdiff_t>(at),
                         sound.begin() + static_cast<ptrdiff_t>(at + 480));
    }
    return out;
}

TEST(FormantEngine, TheGateOpensOnAVoiceAndHoldsEightBlocks) {
    Tuning tuning;  // gate -50, range 24
    tuning.attack_ms = 0;
    FormantEngine engine(tuning);
    const VowelWeights none = engine.process_vowels(std::vector<float>(480, 0.0f));
    EXPECT_EQ(none, (VowelWeights{}));
    EXPECT_EQ(engine.read_meter(), (EngineMeter{-120, false, false, 0, 0}));
    const auto voice = blocks_of(testing::vowel_sound(780, 1250, 48000, 480 * 20, -30));
    VowelWeights mouth{};
    for (const auto& block : voice) {
        mouth = engine.process_vowels(block);
    }
    EXPECT_TRUE(engine.read_meter().open);
    EXPECT_NEAR(engine.read_meter().level_db, -30, 0.5);
    EXPECT_GT(mouth[0], 0.5f) << engine.read_meter().f1 << "/" << engine.read_meter().f2;
    const std::vector<float> silence(480, 0.0f);
    for (int i = 0; i < 8; ++i) {
        engine.process_vowels(silence);
        EXPECT_TRUE(engine.read_meter().open) << i;
    }
    engine.process_vowels(silence);
    EXPECT_FALSE(engine.read_meter().open);
    // The mouth then falls with the release, down to nothing.
    for (int i = 0; i < 200; ++i) {
        mouth = engine.process_vowels(silence);
    }
    EXPECT_EQ(mouth, (VowelWeights{}));
}

TEST(FormantEngine, ABleedFloorKeepsAQuieterVoiceOut) {
    FormantEngine engine(Tuning{});
    engine.set_bleed_floor(-30);
    for (const auto& block : blocks_of(testing::vowel_sound(780, 1250, 48000, 480 * 10, -40))) {
        engine.process_vowels(block);
        EXPECT_FALSE(engine.read_meter().open);
    }
    engine.set_bleed_floor(std::numeric_limits<float>::quiet_NaN());  // no floor
    engine.process_vowels(blocks_of(testing::vowel_sound(780, 1250, 48000, 480, -40))[0]);
    EXPECT_TRUE(engine.read_meter().open);
    // Samples that are not numbers count as silence and leave the filter unharmed.
    std::vector<float> broken(480, std::numeric_limits<float>::quiet_NaN());
    engine.process_vowels(broken);
    EXPECT_TRUE(std::isfinite(engine.read_meter().level_db));
}

TEST(FormantEngine, VisemesAreTheVowelsPlacedAndTheFactoryKnowsOneEngine) {
    Tuning tuning;
    tuning.attack_ms = 0;
    FormantEngine engine(tuning);
    VisemeWeights visemes{};
    for (const auto& block : blocks_of(testing::vowel_sound(780, 1250, 48000, 480 * 10, -30))) {
        visemes = engine.process_visemes(block);
    }
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(visemes[i], 0.0f) << i;
    }
    EXPECT_GT(visemes[10], 0.5f);  // aa
}

TEST(EngineFactory, EachIdGivesItsEngineAndQuality) {
    for (LipSyncQuality quality : {LipSyncQuality::standard, LipSyncQuality::high}) {
        std::unique_ptr<LipSyncEngine> formant = make_engine("formant", Tuning{}, quality);
        ASSERT_NE(formant, nullptr);
        EXPECT_EQ(formant->engine_id(), "formant");
        EXPECT_EQ(formant->engine_quality(), std::nullopt);
        std::unique_ptr<LipSyncEngine> phonetic = make_engine("phonetic", Tuning{}, quality);
        ASSERT_NE(phonetic, nullptr);
        EXPECT_EQ(phonetic->engine_id(), "phonetic");
        EXPECT_EQ(phonetic->engine_quality(), quality);
        const auto& network = dynamic_cast<const PhoneticEngine&>(*phonetic).network();
        EXPECT_EQ(network.layers.back().width, quality == LipSyncQuality::high ? 512u : 256u);
        // Of another kind: nothing is taken over, either way.
        const EngineMeter before = phonetic->read_meter();
        for (const auto& block : blocks_of(testing::vowel_sound(780, 1250, 48000, 480 * 10, -30))) {
            (void)formant->process_visemes(block);
        }
        phonetic->carry_over_from(*formant);
        formant->carry_over_from(*phonetic);
        EXPECT_EQ(phonetic->read_meter(), before);
        EXPECT_TRUE(formant->read_meter().open);
    }
    for (const char* id : {"", "Formant", "Phonetic", "vowels"}) {
        EXPECT_EQ(make_engine(id, Tuning{}, LipSyncQuality::high), nullptr) << id;
    }
}

}  // namespace
}  // namespace tandra::avatar
