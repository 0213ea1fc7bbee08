// The audio engine's typed filter parameters: defaults, number kinds, clamps, and the defaults of
// the parameters automations may animate.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "model/audio/audio_filter_params.h"

namespace tandra {
namespace {

using namespace audio_filters;

PropertyBag bag_with(std::string key, Value value) {
    PropertyBag bag;
    bag.values.emplace(std::move(key), std::move(value));
    return bag;
}

template <typename P>
P params_of(std::string_view type_id, const PropertyBag& bag) {
    const std::optional<AudioFilterParams> params = audio_filter_params(type_id, bag);
    EXPECT_TRUE(params.has_value()) << type_id;
    EXPECT_TRUE(params && std::holds_alternative<P>(*params)) << type_id;
    return params && std::holds_alternative<P>(*params) ? std::get<P>(*params) : P{};
}

TEST(AudioFilterParams, EmptyBagsGiveEveryDefault) {
    const PropertyBag empty;
    EXPECT_EQ(params_of<Gain>("tandra.filter.gain", empty), (Gain{0}));
    EXPECT_EQ(params_of<NoiseGate>("tandra.filter.noise_gate", empty),
              (NoiseGate{-26, -32, 25, 200, 150}));
    EXPECT_EQ(params_of<NoiseSuppress>("tandra.filter.noise_suppress", empty), NoiseSuppress{});
    EXPECT_EQ(params_of<Compressor>("tandra.filter.compressor", empty),
              (Compressor{4, -18, 6, 60, 0, 6, std::nullopt}));
    EXPECT_EQ(params_of<Limiter>("tandra.filter.limiter", empty), (Limiter{-1, 60}));
    EXPECT_EQ(params_of<Eq>("tandra.filter.eq", empty), (Eq{0, 0, 0}));
    EXPECT_EQ(params_of<Expander>("tandra.filter.expander", empty),
              (Expander{2, -40, 10, 50, 0, DetectionMode::rms}));
    const ParametricEq eq = params_of<ParametricEq>("tandra.filter.parametric_eq", empty);
    for (const EqBand& band : eq.bands) {
        EXPECT_EQ(band, (EqBand{1000, 0, 0.70710677f, EqBandKind::peak, false}));
    }
}

TEST(AudioFilterParams, FilterRecordGivesItsParametersWhetherEnabledOrNot) {
    Filter filter;
    filter.type_id = "tandra.filter.gain";
    filter.enabled = false;
    filter.props.values.emplace("db", Value{-6.0});
    EXPECT_EQ(audio_filter_params(filter), AudioFilterParams{Gain{-6}});
    filter.type_id = "tandra.filter.blur";
    EXPECT_EQ(audio_filter_params(filter), std::nullopt);
}

TEST(AudioFilterParams, OnlyTheEightExactTypeIdsAreAudioFilters) {
    for (std::string_view type_id :
         {"tandra.filter.EQ", "tandra.filter.gain ", "tandra.filter", "tandra.filter.color", ""}) {
        EXPECT_EQ(audio_filter_params(type_id, PropertyBag{}), std::nullopt) << type_id;
    }
}

TEST(AudioFilterParams, NumbersTakeIntOrFloatThenTheClamps) {
    struct Case {
        std::string_view label;
        std::string_view type_id;
        std::string_view key;
        Value value;
        AudioFilterParams expected;
    };
    const NoiseGate gate{-26, -32, 25, 200, 150};
    const Compressor comp{4, -18, 6, 60, 0, 6, std::nullopt};
    const Case cases[] = {
        {"gain above", "tandra.filter.gain", "db", Value{45.0}, Gain{30}},
        {"gain below", "tandra.filter.gain", "db", Value{-100.0}, Gain{-30}},
        {"gain int", "tandra.filter.gain", "db", Value{int64_t{12}}, Gain{12}},
        {"gain text", "tandra.filter.gain", "db", Value{PropertyText{"12"}}, Gain{0}},
        {"gain NaN", "tandra.filter.gain", "db", Value{std::nan("")}, Gain{0}},
        {"gate attack raised", "tandra.filter.noise_gate", "attack_ms", Value{int64_t{-5}},
         NoiseGate{-26, -32, 0, 200, 150}},
        {"gate hold raised", "tandra.filter.noise_gate", "hold_ms", Value{-0.5},
         NoiseGate{-26, -32, 25, 0, 150}},
        {"gate release raised", "tandra.filter.noise_gate", "release_ms", Value{-1.0},
         NoiseGate{-26, -32, 25, 200, 0}},
        {"gate open unclamped", "tandra.filter.noise_gate", "open_db", Value{-80.0},
         NoiseGate{-80, -32, 25, 200, 150}},
        {"gate bool", "tandra.filter.noise_gate", "close_db", Value{true}, gate},
        {"ratio beyond float", "tandra.filter.compressor", "ratio", Value{1e300}, comp},
        {"ratio narrowed", "tandra.filter.compressor", "ratio", Value{0.1},
         Compressor{0.1f, -18, 6, 60, 0, 6, std::nullopt}},
        {"big int to float directly", "tandra.filter.compressor", "knee_db",
         Value{int64_t{9007199791611905}},
         Compressor{4, -18, 6, 60, 0, static_cast<float>(int64_t{9007199791611905}), std::nullopt}},
        {"compressor attack unclamped", "tandra.filter.compressor", "attack_ms", Value{int64_t{-3}},
         Compressor{4, -18, -3, 60, 0, 6, std::nullopt}},
        {"limiter", "tandra.filter.limiter", "release_ms", Value{int64_t{500}}, Limiter{-1, 500}},
        {"eq", "tandra.filter.eq", "mid_db", Value{-40.0}, Eq{0, -40, 0}},
        {"expander peak", "tandra.filter.expander", "detection", Value{PropertyEnum{"peak"}},
         Expander{2, -40, 10, 50, 0, DetectionMode::peak}},
        {"expander PEAK", "tandra.filter.expander", "detection", Value{PropertyEnum{"PEAK"}},
         Expander{2, -40, 10, 50, 0, DetectionMode::rms}},
        {"expander peak as text", "tandra.filter.expander", "detection",
         Value{PropertyText{"peak"}}, Expander{2, -40, 10, 50, 0, DetectionMode::rms}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(audio_filter_params(c.type_id, bag_with(std::string(c.key), c.value)), c.expected)
            << c.label;
    }
    // The direct conversion matters: through double the value would round to another float.
    EXPECT_NE(static_cast<float>(int64_t{9007199791611905}),
              static_cast<float>(static_cast<double>(int64_t{9007199791611905})));
}

TEST(AudioFilterParams, SidechainIsANodeRefToASource) {
    Uuid source;
    source.bytes[0] = 7;
    const auto sidechain = [](Value value) {
        return params_of<Compressor>("tandra.filter.compressor", bag_with("sidechain", value))
            .sidechain;
    };
    EXPECT_EQ(sidechain(Value{PropertyNodeRef{source}}), source);
    EXPECT_EQ(sidechain(Value{PropertyNodeRef{std::nullopt}}), std::nullopt);
    EXPECT_EQ(sidechain(Value{PropertyText{"0192f3a0-7a5e-7000-8000-747261"}}), std::nullopt);
}

TEST(AudioFilterParams, ParametricBandsReadTheirOwnKeys) {
    PropertyBag bag;
    bag.values.emplace("band_1_enabled", Value{true});
    bag.values.emplace("band_1_kind", Value{PropertyEnum{"low_shelf"}});
    bag.values.emplace("band_1_frequency_hz", Value{int64_t{80}});
    bag.values.emplace("band_2_kind", Value{PropertyEnum{"bell"}});
    bag.values.emplace("band_2_gain_db", Value{-3.5});
    bag.values.emplace("band_3_enabled", Value{int64_t{1}});
    bag.values.emplace("band_3_kind", Value{PropertyEnum{"high_cut"}});
    bag.values.emplace("band_4_kind", Value{PropertyText{"low_cut"}});
    bag.values.emplace("band_4_q", Value{2.0});
    bag.values.emplace("band_5_kind", Value{PropertyEnum{"high_shelf"}});
    bag.values.emplace("band_6_q", Value{9.0});
    bag.values.emplace("band_05_q", Value{9.0});
    const ParametricEq eq = params_of<ParametricEq>("tandra.filter.parametric_eq", bag);
    const float q = 0.70710677f;
    EXPECT_EQ(eq.bands[0], (EqBand{80, 0, q, EqBandKind::low_shelf, true}));
    EXPECT_EQ(eq.bands[1], (EqBand{1000, -3.5f, q, EqBandKind::peak, false}));
    EXPECT_EQ(eq.bands[2], (EqBand{1000, 0, q, EqBandKind::high_cut, false}));
    EXPECT_EQ(eq.bands[3], (EqBand{1000, 0, 2, EqBandKind::peak, false}));
    EXPECT_EQ(eq.bands[4], (EqBand{1000, 0, q, EqBandKind::high_shelf, false}));
}

TEST(AudioFilterParamDefault, AnimatableParametersHaveTheirDefaults) {
    struct Case {
        std::string_view type_id;
        std::string_view key;
        std::optional<double> result;
    };
    const Case cases[] = {
        {"tandra.filter.eq", "low_db", 0},
        {"tandra.filter.eq", "mid_db", 0},
        {"tandra.filter.eq", "high_db", 0},
        {"tandra.filter.limiter", "threshold_db", -1},
        {"tandra.filter.limiter", "release_ms", 60},
        {"tandra.filter.expander", "ratio", 2},
        {"tandra.filter.expander", "threshold_db", -40},
        {"tandra.filter.expander", "attack_ms", 10},
        {"tandra.filter.expander", "release_ms", 50},
        {"tandra.filter.expander", "makeup_db", 0},
        {"tandra.filter.expander", "detection", std::nullopt},
        {"tandra.filter.compressor", "ratio", 4},
        {"tandra.filter.compressor", "threshold_db", -18},
        {"tandra.filter.compressor", "attack_ms", 6},
        {"tandra.filter.compressor", "release_ms", 60},
        {"tandra.filter.compressor", "makeup_db", 0},
        {"tandra.filter.compressor", "knee_db", 6},
        {"tandra.filter.compressor", "sidechain", std::nullopt},
        {"tandra.filter.parametric_eq", "band_1_frequency_hz", 1000},
        {"tandra.filter.parametric_eq", "band_5_gain_db", 0},
        {"tandra.filter.parametric_eq", "band_3_q", 0.7071067690849304},
        {"tandra.filter.parametric_eq", "band_+2_q", 0.7071067690849304},
        {"tandra.filter.parametric_eq", "band_02_q", 0.7071067690849304},
        {"tandra.filter.parametric_eq", "band_0_q", std::nullopt},
        {"tandra.filter.parametric_eq", "band_6_gain_db", std::nullopt},
        {"tandra.filter.parametric_eq", "band__q", std::nullopt},
        {"tandra.filter.parametric_eq", "band_+_q", std::nullopt},
        {"tandra.filter.parametric_eq", "band_++2_q", std::nullopt},
        {"tandra.filter.parametric_eq", "band_-2_q", std::nullopt},
        {"tandra.filter.parametric_eq", "band_2_kind", std::nullopt},
        {"tandra.filter.parametric_eq", "band_2_enabled", std::nullopt},
        {"tandra.filter.parametric_eq", "band_2_q_", std::nullopt},
        {"tandra.filter.parametric_eq", "band_2", std::nullopt},
        {"tandra.filter.parametric_eq", "Band_2_q", std::nullopt},
        {"tandra.filter.parametric_eq", "band_18446744073709551617_q", std::nullopt},
        {"tandra.filter.parametric_eq", "band_18446744073709551615_q", std::nullopt},
        {"tandra.filter.gain", "db", std::nullopt},
        {"tandra.filter.noise_gate", "open_db", std::nullopt},
        {"tandra.filter.noise_suppress", "ratio", std::nullopt},
        {"tandra.filter.EQ", "low_db", std::nullopt},
        {"tandra.filter.eq", "LOW_DB", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(audio_filter_param_default(c.type_id, c.key), c.result)
            << c.type_id << " " << c.key;
    }
}

}  // namespace
}  // namespace tandra
