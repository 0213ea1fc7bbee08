// The visualizer's settings read from a source's properties, with the rules that follow from
// them, against the examples of their definitions.

#include "render/generated/visualizer/visualizer_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace tandra::visualizer {
namespace {

PropertyBag bag_of(std::initializer_list<std::pair<std::string, Value>> values) {
    PropertyBag bag;
    for (const auto& [key, value] : values) {
        bag.values.emplace(key, value);
    }
    return bag;
}

const Uuid source = *parse_uuid_opt("0190d5a4-0000-7000-8000-000000000001");

TEST(VisualizerSettings, AnEmptyBagGivesEveryDefault) {
    const VisualizerSettings s = read_visualizer_settings({});
    EXPECT_EQ(s, VisualizerSettings{});
    EXPECT_EQ(s.fft_size, 2048u);
    EXPECT_TRUE(s.audio_list.empty());
    EXPECT_FLOAT_EQ(s.color.r, 212.0f / 255.0f);
    EXPECT_EQ(s.shape, VisualizerShape::bars);
    EXPECT_EQ(s.window, SpectrumWindow::hann);
    EXPECT_TRUE(s.log_freq);
}

TEST(VisualizerSettings, NumbersAreClampedAndTheFftSizeIsAPowerOfTwo) {
    struct Row {
        Value value;
        uint64_t fft_size;
    };
    const Row rows[] = {{Value{int64_t{100}}, 512},  {Value{5000.0}, 8192},
                        {Value{8192.9}, 8192},       {Value{600.0}, 1024},
                        {Value{3000.0}, 4096},       {Value{PropertyText{"4096"}}, 2048},
                        {Value{std::nan("")}, 2048}, {Value{1e300}, 8192}};
    for (const Row& row : rows) {
        EXPECT_EQ(read_visualizer_settings(bag_of({{"fft_size", row.value}})).fft_size,
                  row.fft_size);
    }
    const VisualizerSettings s = read_visualizer_settings(bag_of({{"hold_ms", Value{12345.9}},
                                                                  {"gravity", Value{int64_t{-3}}},
                                                                  {"wave_ms", Value{1000.0}},
                                                                  {"rotation", Value{-720.0}}}));
    EXPECT_EQ(s.hold_ms, 10000u);
    EXPECT_EQ(s.gravity, 0.0f);
    EXPECT_FLOAT_EQ(s.wave_ms, static_cast<float>(8192.0 / 48.0));
    EXPECT_EQ(s.rotation, -360.0f);
    EXPECT_EQ(read_visualizer_settings(bag_of({{"hold_ms", Value{99.9}}})).hold_ms, 99u);
}

TEST(VisualizerSettings, TheHighestFrequencyIsRaisedToOneAndAHalfTimesTheLowest) {
    const VisualizerSettings a =
        read_visualizer_settings(bag_of({{"low_hz", Value{15000.0}}, {"high_hz", Value{16000.0}}}));
    EXPECT_EQ(a.high_hz, 22500.0f);
    const VisualizerSettings b =
        read_visualizer_settings(bag_of({{"low_hz", Value{20000.0}}, {"high_hz", Value{24000.0}}}));
    EXPECT_EQ(b.high_hz, 30000.0f);
}

TEST(VisualizerSettings, ChoicesTakeOnlyTheirExactWords) {
    const VisualizerSettings s =
        read_visualizer_settings(bag_of({{"shape", Value{PropertyText{"Bars"}}},
                                         {"window", Value{PropertyEnum{"Hann"}}},
                                         {"channels", Value{PropertyText{"Left"}}}}));
    EXPECT_EQ(s.shape, VisualizerShape::bars);
    EXPECT_EQ(s.window, SpectrumWindow::hann);
    EXPECT_EQ(s.channels, VisualizerChannels::mono);
    const VisualizerSettings t =
        read_visualizer_settings(bag_of({{"shape", Value{PropertyEnum{"radial"}}},
                                         {"window", Value{PropertyText{"none"}}},
                                         {"channels", Value{PropertyText{"stereo"}}},
                                         // A text is no switch.
                                         {"log_freq", Value{PropertyText{"false"}}}}));
    EXPECT_EQ(t.shape, VisualizerShape::radial);
    EXPECT_EQ(t.window, SpectrumWindow::none);
    EXPECT_EQ(t.channels, VisualizerChannels::stereo);
    EXPECT_TRUE(t.log_freq);
}

TEST(VisualizerSettings, TheSoundsListenedToComeFromTheListOrTheOneSource) {
    const std::string id = uuid_text(source);
    const std::string list = "  stream_mix , stream_mix," + id + ",,not an id, " + id;
    EXPECT_EQ(parse_audio_refs(list), (std::vector<AudioRef>{StreamMix{}, source}));
    // An empty list decides even when "audio" names a source.
    EXPECT_TRUE(visualizer_audio_refs(bag_of({{"audio_list", Value{PropertyText{""}}},
                                              {"audio", Value{PropertyNodeRef{source}}}}))
                    .empty());
    EXPECT_EQ(visualizer_audio_refs(bag_of({{"audio", Value{PropertyNodeRef{source}}}})),
              (std::vector<AudioRef>{source}));
    EXPECT_TRUE(visualizer_audio_refs(bag_of({{"audio", Value{PropertyNodeRef{}}}})).empty());
    EXPECT_EQ(parse_audio_refs("stream_mix,stream_mix,nope"), (std::vector<AudioRef>{StreamMix{}}));
}

TEST(VisualizerSettings, TheNaturalSizeIsTheOwnSizeScaledWithinOneTo4096) {
    struct Row {
        std::optional<std::pair<double, double>> size;
        double scale;
        VisualizerSize natural;
    };
    const Row rows[] = {{std::nullopt, 3.0, {800, 225}},
                        {std::pair{5000.0, 0.2}, 1.0, {4096, 1}},
                        {std::pair{100.0, 50.0}, 1.5, {150, 75}},
                        {std::pair{100.0, 50.0}, std::nan(""), {1, 1}}};
    for (const Row& row : rows) {
        EXPECT_EQ(visualizer_natural_size(row.size, row.scale), row.natural);
    }
    // A size with a side of 0 is no size.
    EXPECT_FALSE(
        read_visualizer_settings(bag_of({{"size", Value{std::pair<double, double>{0, 100}}}}))
            .size);
}

TEST(VisualizerSettings, TheBarCountFollowsTheShape) {
    VisualizerSettings bars;
    EXPECT_EQ(visualizer_bar_count(bars, {800, 225}), 36u);
    EXPECT_EQ(visualizer_bar_count(bars, {1, 1}), 1u);
    EXPECT_EQ(visualizer_bar_count(bars, {4096, 10}), 186u);
    VisualizerSettings thin = bars;
    thin.bar_width = 1;
    thin.bar_gap = 0;
    EXPECT_EQ(visualizer_bar_count(thin, {4096, 10}), 256u);
    VisualizerSettings wave;
    wave.shape = VisualizerShape::waveform;
    EXPECT_EQ(visualizer_bar_count(wave, {30, 10}), 16u);
    EXPECT_EQ(visualizer_bar_count(wave, {300, 10}), 100u);
    EXPECT_EQ(visualizer_bar_count(wave, {4096, 10}), 256u);
    VisualizerSettings ring;
    ring.shape = VisualizerShape::radial;
    ring.channels = VisualizerChannels::stereo;
    EXPECT_EQ(visualizer_bar_count(ring, {800, 225}), 4u);
    ring.channels = VisualizerChannels::mono;
    EXPECT_EQ(visualizer_bar_count(ring, {800, 225}), 9u);
}

}  // namespace
}  // namespace tandra::visualizer
