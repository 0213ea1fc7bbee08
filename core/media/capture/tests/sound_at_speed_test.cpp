// A player's sound at another speed keeps its pitch and its channels, and lasts the file's time
// over the speed.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "media/capture/sound_at_speed.h"

namespace tandra {
namespace {

constexpr int rate = 48000;
constexpr size_t run = 1920;
constexpr double tone_hz = 1050;  // frames handed in at once, as a file's sound comes

// One second of a 1050 Hz tone at 0.5 on the left and its negative on the right: ten and a half
// of its periods fit a piece's hop, so pieces laid down where they fall would cancel.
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

std::vector<float> played(SoundAtSpeed& at_speed, const std::vector<float>& sound, double speed) {
    std::vector<float> out;
    for (size_t first = 0; first < sound.size(); first += run * 2) {
        const size_t length = std::min(run * 2, sound.size() - first);
        const std::vector<float> heard =
            at_speed.play(std::span(sound).subspan(first, length), speed);
        out.insert(out.end(), heard.begin(), heard.end());
    }
    return out;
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
class SoundAtSpeedCases : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SoundAtSpeedCases, ASecondOfAToneKeepsItsPitchAndChannelsAndLastsASecondOverTheSpeed) {
    const double speed = GetParam().speed;
    SoundAtSpeed at_speed;
    const std::vector<float> out = played(at_speed, tone_second(), speed);
    const double heard_s = static_cast<double>(out.size() / 2) / rate;
    // What is still held makes up the rest of the second, to within a piece's move and the
    // difference of its hops.
    const double within = (480 * std::fabs(speed - 1) + 240) / rate + 0.001;
    EXPECT_NEAR(heard_s * speed + at_speed.held_s(), 1.0, within);
    EXPECT_LT(at_speed.held_s(), 0.1) << "nothing more than a few pieces is held";
    const size_t frames = out.size() / 2;
    ASSERT_GT(frames, 4000u);
    EXPECT_NEAR(pitch_hz(out, 480, frames - 480), tone_hz, 10.0) << "the pitch is kept";
    // Pieces that continue each other add up to the tone's own loudness; pieces out of step
    // would cancel where they overlap.
    float peak = 0;
    float channel_gap = 0;
    double power = 0;
    for (size_t n = 480; n < frames; ++n) {
        peak = std::max(peak, std::fabs(out[2 * n]));
        channel_gap = std::max(channel_gap, std::fabs(out[2 * n] + out[2 * n + 1]));
        power += double{out[2 * n]} * out[2 * n];
    }
    EXPECT_NEAR(peak, 0.5f, 0.03f);
    EXPECT_NEAR(std::sqrt(power / static_cast<double>(frames - 480)), 0.5 / std::numbers::sqrt2,
                0.01);
    EXPECT_LT(channel_gap, 1e-6f) << "the right stays the left's negative";
}

INSTANTIATE_TEST_SUITE_P(Speeds, SoundAtSpeedCases,
                         ::testing::Values(SpeedCase{0.25, "AQuarter"}, SpeedCase{0.5, "Half"},
                                           SpeedCase{1.5, "OneAndAHalf"}, SpeedCase{2.0, "Twice"},
                                           SpeedCase{4.0, "FourTimes"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundAtSpeed, SteadySoundStaysSteadyAndBackAtOneEverythingHeldComesOutUnchanged) {
    std::vector<float> steady;
    for (int n = 0; n < rate / 2; ++n) {
        steady.push_back(0.25f);
        steady.push_back(-0.25f);
    }
    SoundAtSpeed at_speed;
    std::vector<float> out = played(at_speed, steady, 2.0);
    const double held_s = at_speed.held_s();
    EXPECT_GT(held_s, 0.0);
    const std::vector<float> rest = at_speed.play({}, 1.0);
    EXPECT_NEAR(static_cast<double>(rest.size() / 2) / rate, held_s, 1.0 / rate);
    EXPECT_EQ(at_speed.held_s(), 0.0);
    out.insert(out.end(), rest.begin(), rest.end());
    const std::vector<float> unchanged = at_speed.play(std::span(steady).first(run * 2), 1.0);
    EXPECT_EQ(unchanged, std::vector<float>(steady.begin(), steady.begin() + run * 2));
    out.insert(out.end(), unchanged.begin(), unchanged.end());
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        ASSERT_NEAR(out[i], 0.25f, 1e-5f) << "frame " << i / 2;
        ASSERT_NEAR(out[i + 1], -0.25f, 1e-5f) << "frame " << i / 2;
    }
}

TEST(SoundAtSpeed, SpeedsOutsideTheRangeAreHeldToIt) {
    SoundAtSpeed at_speed;
    const std::vector<float> tone = tone_second();
    for (const double speed : {0.0, -2.0, std::nan(""), 1.0}) {
        EXPECT_EQ(at_speed.play(std::span(tone).first(run * 2), speed).size(), run * 2);
    }
    // Ten plays at four: a speed above the range is played at four.
    SoundAtSpeed fast;
    const std::vector<float> out = played(fast, tone, 10.0);
    EXPECT_NEAR(static_cast<double>(out.size() / 2) / rate * 4 + fast.held_s(), 1.0,
                (480.0 * 3 + 240) / rate + 0.001);
}

}  // namespace
}  // namespace tandra
