// A player's sound through the speed filter: FFmpeg's `atempo` keeps the pitch, the loudness and
// the channels, and the sound lasts the file's time over the speed; the filter's states follow the
// player's speed, and every failure says why.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersrc.h>
}

#include "media/speed_filter.h"

namespace tandra {
namespace {

constexpr int rate = 48000;
constexpr size_t run = 1920;  // frames handed in at once, as a file's sound comes
constexpr double tone_hz = 1050;

// One second of a 1050 Hz tone at 0.5 on the left and its negative on the right.
std::vector<float> tone_second() {
    std::vector<float> samples;
    for (int n = 0; n < rate; ++n) {
        const auto value =
            static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * tone_hz * n / rate));
        samples.push_back(value);
        samples.push_back(-value);
    }
    return samples;
}

std::vector<float> steady_sound(double seconds) {
    std::vector<float> samples;
    for (int n = 0; n < static_cast<int>(seconds * rate); ++n) {
        samples.push_back(0.25f);
        samples.push_back(-0.25f);
    }
    return samples;
}

// `sound` fed run by run, as a player hands it out.
std::vector<float> fed(SpeedFilter& filter, const std::vector<float>& sound) {
    std::vector<float> out;
    for (size_t first = 0; first < sound.size(); first += run * 2) {
        const size_t length = std::min(run * 2, sound.size() - first);
        const SpeedFiltered heard =
            speed_filter_play(filter, std::span(sound).subspan(first, length));
        EXPECT_FALSE(heard.problem) << *heard.problem;
        out.insert(out.end(), heard.samples.begin(), heard.samples.end());
    }
    return out;
}

SpeedFilter filter_at(double speed) {
    SpeedFilter filter;
    const SpeedFiltered changed = speed_filter_set_speed(filter, speed);
    EXPECT_FALSE(changed.problem) << *changed.problem;
    return filter;
}

// The left channel's rising zero crossings a second, between frames `from` and `to`.
double pitch_hz(const std::vector<float>& sound, size_t from, size_t to) {
    size_t crossings = 0;
    size_t first = 0;
    size_t last = 0;
    for (size_t n = from + 1; n < to; ++n) {
        if (sound[2 * (n - 1)] < 0 && sound[2 * n] >= 0) {
            first = crossings++ == 0 ? n : first;
            last = n;
        }
    }
    return crossings < 2
               ? 0
               : static_cast<double>(crossings - 1) * rate / static_cast<double>(last - first);
}

struct SpeedCase {
    double speed;
    const char* name;
    friend void PrintTo(const SpeedCase& c, std::ostream* out) { *out << c.name; }
};
class SpeedFilterTone : public ::testing::TestWithParam<SpeedCase> {};

// Sound fed in and what the filter holds make up what was fed to the frame; what the end of the
// filter lets out is `atempo`'s last window, which makes the whole a little longer or shorter.
constexpr double lead_within_s = 0.002;
constexpr double flushed_within_s = 0.03;

TEST_P(SpeedFilterTone, ASecondOfAToneKeepsItsPitchAndChannelsAndLastsASecondOverTheSpeed) {
    const double speed = GetParam().speed;
    SpeedFilter filter = filter_at(speed);
    std::vector<float> out = fed(filter, tone_second());
    const double heard_s = static_cast<double>(out.size() / 2) / rate;
    EXPECT_NEAR(heard_s * speed + speed_filter_lead_s(filter), 1.0, lead_within_s)
        << "what is heard and what the filter holds make up the second";
    EXPECT_GT(speed_filter_lead_s(filter), 0.0);
    EXPECT_LT(speed_filter_lead_s(filter), 0.2) << "nothing more than a few windows is held";
    const std::vector<float> rest = speed_filter_flush(filter);
    EXPECT_EQ(filter.state, SpeedFilterState::pending);
    EXPECT_EQ(speed_filter_lead_s(filter), 0.0);
    out.insert(out.end(), rest.begin(), rest.end());
    const double all_s = static_cast<double>(out.size() / 2) / rate;
    EXPECT_NEAR(all_s * speed, 1.0, flushed_within_s) << "the whole second is heard over the speed";

    // Away from the first and last window, where `atempo` fades in and out.
    const size_t frames = out.size() / 2;
    ASSERT_GT(frames, 4096u + 2000u);
    EXPECT_NEAR(pitch_hz(out, 2048, frames - 2048), tone_hz, 10.0) << "the pitch is kept";
    float peak = 0;
    float channel_gap = 0;
    double power = 0;
    for (size_t n = 2048; n < frames - 2048; ++n) {
        peak = std::max(peak, std::fabs(out[2 * n]));
        channel_gap = std::max(channel_gap, std::fabs(out[2 * n] + out[2 * n + 1]));
        power += double{out[2 * n]} * out[2 * n];
    }
    EXPECT_NEAR(peak, 0.5f, 0.03f);
    EXPECT_NEAR(std::sqrt(power / static_cast<double>(frames - 4096)), 0.5 / std::numbers::sqrt2,
                0.01);
    EXPECT_LT(channel_gap, 1e-6f) << "the right stays the left's negative";
}

// `atempo`'s overlapping windows sum to 1 to within 2e-4 a stage.
TEST_P(SpeedFilterTone, SteadySoundStaysSteadyToItsEnd) {
    SpeedFilter filter = filter_at(GetParam().speed);
    std::vector<float> out = fed(filter, steady_sound(0.5));
    const std::vector<float> rest = speed_filter_flush(filter);
    out.insert(out.end(), rest.begin(), rest.end());
    ASSERT_GT(out.size(), 2 * run);
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        ASSERT_NEAR(out[i], 0.25f, 1e-3f) << "frame " << i / 2;
        ASSERT_NEAR(out[i + 1], -0.25f, 1e-3f) << "frame " << i / 2;
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, SpeedFilterTone,
                         ::testing::Values(SpeedCase{0.25, "AQuarter"}, SpeedCase{0.5, "Half"},
                                           SpeedCase{1.5, "OneAndAHalf"}, SpeedCase{2.0, "Twice"},
                                           SpeedCase{3.0, "ThreeTimes"},
                                           SpeedCase{4.0, "FourTimes"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SpeedFilter, AtOneTheSoundPassesUnchangedWithoutAGraph) {
    const std::vector<float> steady = steady_sound(0.5);
    for (const double speed : {1.0, 1 + 1e-10, 0.0, -2.0, std::nan("")}) {
        SpeedFilter filter;
        speed_filter_set_speed(filter, speed);
        EXPECT_EQ(filter.state, SpeedFilterState::none) << "speed " << speed;
        EXPECT_FALSE(filter.graph);
        EXPECT_EQ(fed(filter, steady), steady) << "speed " << speed;
        EXPECT_EQ(speed_filter_lead_s(filter), 0.0);
        EXPECT_TRUE(speed_filter_flush(filter).empty());
    }
}

// The filter follows the player's speed: built at once from 1, flushed into the player's hands
// and pending at another speed, gone at 1; a speed outside the range is held to it.
TEST(SpeedFilter, SpeedChangesFlushWhatIsHeldAndLeaveTheRightState) {
    const std::vector<float> tone = tone_second();
    const auto tenth = std::span(tone).first(rate / 10 * 2);
    SpeedFilter filter;
    speed_filter_set_speed(filter, 2.0);
    EXPECT_EQ(filter.state, SpeedFilterState::built);
    ASSERT_TRUE(filter.graph);

    ASSERT_TRUE(speed_filter_feed(filter, tenth));
    const double held_s = speed_filter_lead_s(filter);
    ASSERT_GT(held_s, 0.0);
    const SpeedFiltered to_ten = speed_filter_set_speed(filter, 10.0);
    EXPECT_FALSE(to_ten.problem);
    EXPECT_NEAR(static_cast<double>(to_ten.samples.size() / 2) / rate * 2, held_s, flushed_within_s)
        << "what the old speed held comes out at the change";
    EXPECT_EQ(filter.state, SpeedFilterState::pending);
    EXPECT_EQ(filter.speed, 4.0);
    EXPECT_FALSE(filter.graph);
    EXPECT_EQ(filter.frames_in + filter.frames_out + filter.next_pts, 0u);

    EXPECT_TRUE(speed_filter_set_speed(filter, 4.0).samples.empty()) << "the same speed again";
    EXPECT_EQ(filter.state, SpeedFilterState::pending);

    const SpeedFiltered at_four = speed_filter_play(filter, tenth);
    EXPECT_FALSE(at_four.problem);
    EXPECT_EQ(filter.state, SpeedFilterState::built) << "a pending filter is built at its feed";
    EXPECT_EQ(filter.frames_in, static_cast<uint64_t>(rate / 10));

    const SpeedFiltered to_one = speed_filter_set_speed(filter, 1.0);
    EXPECT_FALSE(to_one.samples.empty()) << "what four held comes out at the change";
    EXPECT_EQ(filter.state, SpeedFilterState::none);
    EXPECT_FALSE(filter.graph);
    EXPECT_EQ(speed_filter_play(filter, tenth).samples,
              std::vector<float>(tenth.begin(), tenth.end()));
}

TEST(SpeedFilter, OnlyWholeFramesAreFedAndAnUnfedFilterFlushesToNothing) {
    SpeedFilter filter;
    filter.state = SpeedFilterState::pending;
    filter.speed = 1.5;
    const float samples[] = {0.1f, -0.1f, 0.2f, -0.2f, 0.3f};
    ASSERT_TRUE(speed_filter_feed(filter, std::span(samples).first(1)));
    EXPECT_EQ(filter.state, SpeedFilterState::built);
    EXPECT_EQ(filter.frames_in, 0u) << "one sample is not a frame";
    EXPECT_EQ(filter.next_pts, 0u);
    ASSERT_TRUE(speed_filter_feed(filter, samples));
    EXPECT_EQ(filter.frames_in, 2u) << "the fifth sample is dropped";
    EXPECT_EQ(filter.next_pts, 2u);

    SpeedFilter unfed = filter_at(2.0);
    EXPECT_TRUE(speed_filter_flush(unfed).empty());
    EXPECT_EQ(unfed.state, SpeedFilterState::pending);
    EXPECT_FALSE(unfed.graph);
}

TEST(SpeedFilter, AFilterAtOneTakesNothingIntoAGraphItDoesNotHave) {
    SpeedFilter filter;  // none: the player passes its sound by
    const std::vector<float> tone = tone_second();
    const auto fed_sound = speed_filter_feed(filter, std::span(tone).first(960));
    ASSERT_TRUE(fed_sound);
    EXPECT_TRUE(fed_sound->empty());
    EXPECT_EQ(filter.state, SpeedFilterState::none);
    EXPECT_EQ(filter.frames_in, 0u);
    EXPECT_TRUE(speed_filter_drain(filter).empty());
    EXPECT_TRUE(speed_filter_flush(filter).empty());
    EXPECT_EQ(filter.state, SpeedFilterState::none);
    EXPECT_EQ(speed_filter_play(filter, std::span(tone).first(960)).samples,
              std::vector<float>(tone.begin(), tone.begin() + 960));
}

// An FFmpeg whose filters are missing or are not what their names promise.
const AVFilter* without_abuffer(const char* name) {
    return std::strcmp(name, "abuffer") == 0 ? nullptr : avfilter_get_by_name(name);
}
const AVFilter* without_abuffersink(const char* name) {
    return std::strcmp(name, "abuffersink") == 0 ? nullptr : avfilter_get_by_name(name);
}
const AVFilter* abuffer_is_a_sink(const char* name) {
    return avfilter_get_by_name(std::strcmp(name, "abuffer") == 0 ? "abuffersink" : name);
}
const AVFilter* abuffersink_is_a_source(const char* name) {
    return avfilter_get_by_name(std::strcmp(name, "abuffersink") == 0 ? "abuffer" : name);
}

TEST(SpeedFilter, AGraphThatCannotBeBuiltSaysWhy) {
    struct Case {
        FilterLookup find;
        std::string error_start;
    };
    const Case cases[] = {
        {&without_abuffer, "this FFmpeg has no abuffer filter"},
        {&without_abuffersink, "this FFmpeg has no abuffersink filter"},
        {&abuffer_is_a_sink, "the sound couldn't be sped up (in: "},
        {&abuffersink_is_a_source, "the sound couldn't be sped up (out: "},
    };
    for (const Case& c : cases) {
        std::expected<SpeedGraph, std::string> graph = build_speed_graph(2.0, c.find);
        ASSERT_FALSE(graph) << c.error_start;
        EXPECT_TRUE(graph.error().starts_with(c.error_start)) << graph.error();
        if (c.error_start.ends_with(": ")) {
            EXPECT_TRUE(graph.error().ends_with(")")) << graph.error();
            EXPECT_GT(graph.error().size(), c.error_start.size() + 1) << "FFmpeg's reason";
        }
    }
    EXPECT_TRUE(build_speed_graph(2.0, &avfilter_get_by_name));
}

// A graph that no longer takes sound: the player hears the sound at its own tempo, is told why,
// and plays on without the filter.
TEST(SpeedFilter, AFeedThatFailsLeavesNoFilterAndTheSoundGoesOnUnfiltered) {
    SpeedFilter filter = filter_at(2.0);
    const std::vector<float> tone = tone_second();
    const auto tenth = std::span(tone).first(rate / 10 * 2);
    ASSERT_TRUE(speed_filter_feed(filter, tenth));
    AVFilterContext* in = avfilter_graph_get_filter(filter.graph.get(), "in");
    ASSERT_NE(in, nullptr);
    ASSERT_GE(av_buffersrc_add_frame(in, nullptr), 0);  // ended under the player

    const SpeedFiltered heard = speed_filter_play(filter, tenth);
    ASSERT_TRUE(heard.problem);
    EXPECT_FALSE(heard.problem->empty());
    EXPECT_EQ(heard.samples, std::vector<float>(tenth.begin(), tenth.end()));
    EXPECT_EQ(filter.state, SpeedFilterState::none);
    EXPECT_FALSE(filter.graph);
    EXPECT_EQ(filter.speed, 2.0) << "the player's speed stays";
    EXPECT_EQ(speed_filter_play(filter, tenth).samples, heard.samples);
    EXPECT_TRUE(speed_filter_set_speed(filter, 2.0).samples.empty());
    EXPECT_EQ(filter.state, SpeedFilterState::none) << "the same speed does not build it again";
}

}  // namespace
}  // namespace tandra
