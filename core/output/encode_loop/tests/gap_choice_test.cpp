#include "output/encode_loop/gap_choice.h"

#include <gtest/gtest.h>

namespace tandra::output {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;
using std::chrono::seconds;

constexpr nanoseconds thirtieth{33'333'333};

struct GapCase {
    const char* name;
    GapContext context;
    uint64_t repeats;
    uint64_t skips;
    const char* reason;  // nullptr: no line
};

class GapChoiceTable : public testing::TestWithParam<GapCase> {};

TEST_P(GapChoiceTable, RepeatsOrSkipsTheMissingPictures) {
    const GapCase& c = GetParam();
    const GapChoice choice = choose_gap(c.context);
    EXPECT_EQ(choice.repeats, c.repeats);
    EXPECT_EQ(choice.skips, c.skips);
    const std::optional<std::string> reason = skip_reason(c.context, choice);
    if (c.reason == nullptr) {
        EXPECT_FALSE(reason);
    } else {
        EXPECT_EQ(reason, c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GapChoiceTable,
    testing::Values(
        GapCase{"no_gap", {0, 2, false, std::nullopt, false, thirtieth}, 0, 0, nullptr},
        GapCase{"recording_over_the_limit", {3, 2, false, std::nullopt, true, thirtieth}, 0, 3, nullptr},
        GapCase{"recording_within_the_limit", {2, 2, false, std::nullopt, true, thirtieth}, 2, 0, nullptr},
        GapCase{"recording_with_backlog", {2, 2, true, std::nullopt, true, thirtieth}, 0, 2, nullptr},
        GapCase{"stream_and_recording_would_delay",
                {4, 2, false, milliseconds(900), true, thirtieth}, 0, 4,
                "a stream shares the encode and repeating them would delay it"},
        GapCase{"stream_and_recording_fits", {2, 2, false, milliseconds(900), true, thirtieth}, 2, 0, nullptr},
        GapCase{"stream_and_recording_backlog", {1, 2, true, milliseconds(0), true, thirtieth}, 0, 1,
                "a stream shares the encode and the encoder can't keep up"},
        GapCase{"stream_only_fits_a_second", {5, 2, true, milliseconds(800), false, thirtieth}, 5, 0, nullptr},
        GapCase{"stream_only_would_fall_behind", {5, 2, false, milliseconds(900), false, thirtieth}, 0, 5,
                "the encoder is 0.9 s behind real time"},
        GapCase{"stream_only_just_over", {5, 2, false, seconds(10) + nanoseconds(1), false, thirtieth}, 0, 5,
                "the encoder is 10.0 s behind real time"},
        GapCase{"huge_gap_does_not_overflow",
                {UINT64_MAX, 2, false, milliseconds(0), true, nanoseconds(INT64_MAX / 2)}, 0, UINT64_MAX,
                "a stream shares the encode and repeating them would delay it"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tandra::output
