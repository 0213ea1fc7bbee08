#include "audio/control/program_meters.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "base/uuid.h"

namespace tandra {
namespace {

audio::SourceLevels levels(const char* source, std::optional<float> left,
                           std::optional<float> right) {
    audio::SourceLevels row;
    row.source = source;
    row.peak_db = {left, right};
    return row;
}

audio::SourceLevels with_rms(audio::SourceLevels row, std::optional<float> left,
                             std::optional<float> right) {
    row.rms_db = {left, right};
    return row;
}

TEST(ProgramMeters, EachSourceGivesItsLouderChannelPeakAndRms) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float silence = -std::numeric_limits<float>::infinity();
    const char* loud = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const char* half_read = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    const char* quiet = "6ba7b810-9dad-11d1-80b4-00c04fd430c8";
    const char* rms_only = "9b2e4a1c-3f5d-4e6a-8b7c-1d2e3f4a5b6c";
    const std::vector<audio::SourceLevels> rows{
        with_rms(levels(loud, -20.0f, -9.5f), -23.0f, -12.5f),
        levels(half_read, nan, -30.0f),
        levels("16fd2706-8baf-433b-82eb-8c7fada847da", std::nullopt, std::nullopt),
        levels(quiet, silence, silence),
        with_rms(levels(rms_only, std::nullopt, nan), -40.0f, std::nullopt),
        levels("not an id", 0.0f, 0.0f),
    };
    const render::MeterReadings readings = program_meter_readings(rows);
    ASSERT_EQ(readings.size(), 4u) << "no reading or no id: left out";
    const auto expect = [&](size_t at, const char* id, std::optional<float> peak,
                            std::optional<float> rms) {
        EXPECT_EQ(readings[at].source, *parse_uuid_opt(id)) << at;
        EXPECT_EQ(readings[at].peak_db, peak) << id;
        EXPECT_EQ(readings[at].rms_db, rms) << id;
    };
    expect(0, loud, -9.5f, -12.5f);
    expect(1, half_read, -30.0f, std::nullopt);
    expect(2, quiet, silence, std::nullopt);
    expect(3, rms_only, std::nullopt, -40.0f);
}

}  // namespace
}  // namespace tandra
