#include "audio/devices/device_log.h"

#include <gtest/gtest.h>

#include <limits>

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

TEST(DeviceLog, PeakReportsListEveryInput) {
    EXPECT_FALSE(format_input_peaks({}));
    EXPECT_EQ(format_input_peaks({{"Mic", 0.5F}}),
              "audio: input peaks from their devices in the last 60 s: Mic -6.0 dBFS");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(format_input_peaks({{"a", 1.0F}, {"b", 0.0F}, {"c", nan}, {"d", inf}, {"e", -1.0F}}),
              "audio: input peaks from their devices in the last 60 s: a 0.0 dBFS; b silent (only "
              "zeros); c silent (only zeros); d silent (only zeros); e silent (only zeros)");
}

TEST(DeviceLog, PeakEntriesAtTheEdgesOfTheFloats) {
    struct Case {
        float peak;
        const char* entry;
    };
    for (const Case& c :
         {Case{std::numeric_limits<float>::denorm_min(), "m -897.1 dBFS"},
          Case{std::numeric_limits<float>::min(), "m -758.6 dBFS"}, Case{2.0F, "m 6.0 dBFS"},
          Case{-0.0F, "m silent (only zeros)"},
          Case{-std::numeric_limits<float>::denorm_min(), "m silent (only zeros)"}}) {
        EXPECT_EQ(write_input_peak_entry({"m", c.peak}), c.entry) << c.peak;
    }
}

// A reason that has not changed is never said again, however long ago it was said.
TEST(DeviceLog, AnUnchangedReasonIsSaidOnlyOnce) {
    const auto t0 = std::chrono::steady_clock::time_point{} + 1000s;
    RepeatLimiter limiter;
    EXPECT_TRUE(changed_since_last(limiter, "a", t0));
    EXPECT_FALSE(changed_since_last(limiter, "a", t0 + 1h));
    EXPECT_TRUE(changed_since_last(limiter, "b", t0 + 1h));
    EXPECT_TRUE(changed_since_last(limiter, "a", t0 + 1h));
}

TEST(DeviceLog, PeaksSortByNameBytes) {
    std::vector<InputPeak> entries = {{"mic 2", 0}, {"Mic", 0}, {"mic", 0}, {"mi", 0}};
    sort_input_peaks(entries);
    std::vector<std::string> names;
    for (const InputPeak& entry : entries) {
        names.push_back(entry.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Mic", "mi", "mic", "mic 2"}));
}

TEST(DeviceLog, RepeatsPassOnceAMinute) {
    const auto t0 = std::chrono::steady_clock::time_point{} + 1000s;
    struct Step {
        const char* key;
        std::chrono::steady_clock::duration at;
        bool passes;
    };
    RepeatLimiter limiter;
    for (const Step& step : {Step{"a", 0s, true}, Step{"a", 59s, false}, Step{"a", 60s, true},
                             Step{"a", 119s, false}, Step{"a", -5s, false}, Step{"b", 119s, true},
                             Step{"a", 119s, true}, Step{"b", 119s, true}}) {
        EXPECT_EQ(limit_repeats(limiter, step.key, t0 + step.at), step.passes)
            << step.key << " at "
            << std::chrono::duration_cast<std::chrono::seconds>(step.at).count();
    }
}

}  // namespace
}  // namespace tandra::audio
