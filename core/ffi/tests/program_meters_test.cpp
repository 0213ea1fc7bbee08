#include "ffi/program_meters.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tandra {
namespace {

audio::SourceLevels levels(const char* source, std::optional<float> left,
                           std::optional<float> right) {
    audio::SourceLevels row;
    row.source = source;
    row.peak_db = {left, right};
    return row;
}

TEST(ProgramMeters, EachSourceGivesItsLouderChannelPeakByMeterKey) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float silence = -std::numeric_limits<float>::infinity();
    const std::vector<audio::SourceLevels> rows{
        levels("0f8fad5b-d9cb-469f-a165-70867728950e", -20.0f, -9.5f),
        levels("7c9e6679-7425-40de-944b-e07fc1f90ae7", nan, -30.0f),
        levels("16fd2706-8baf-433b-82eb-8c7fada847da", std::nullopt, std::nullopt),
        levels("6ba7b810-9dad-11d1-80b4-00c04fd430c8", silence, silence),
        levels("not an id", 0.0f, 0.0f),
    };
    const render::MeterLevels meters = program_meter_levels(rows);
    EXPECT_EQ(meters.size(), 3u);
    EXPECT_EQ(meters.at("NodeId(0f8fad5b-d9cb-469f-a165-70867728950e)"), -9.5f);
    EXPECT_EQ(meters.at("NodeId(7c9e6679-7425-40de-944b-e07fc1f90ae7)"), -30.0f);
    EXPECT_EQ(meters.at("NodeId(6ba7b810-9dad-11d1-80b4-00c04fd430c8)"), silence);
}

}  // namespace
}  // namespace tandra
