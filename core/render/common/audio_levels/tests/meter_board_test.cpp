#include "render/common/audio_levels/meter_board.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

namespace tandra::render {
namespace {

// A reading of one source, by the first byte of its id.
SourceMeterReading reading(uint8_t id, std::optional<float> peak, std::optional<float> rms) {
    return {Uuid{{id}}, peak, rms};
}

TEST(MeterBoard, TheNewestReaderAnswersAndOnlyItsOwnTokenRemovesIt) {
    EXPECT_FALSE(read_meter_readings().has_value()) << "no reader: nothing hears";
    EXPECT_TRUE(read_meters().empty());
    const uint64_t first = install_meter_reader([] { return MeterReadings{reading(1, -6, -9)}; });
    EXPECT_EQ(read_meters().at(meter_key(Uuid{{1}})), -6.0f);
    const uint64_t second = install_meter_reader([] { return MeterReadings{}; });
    remove_meter_reader(first);  // a core closed after another opened leaves the new one alone
    ASSERT_TRUE(read_meter_readings().has_value()) << "a core that hears nothing still hears";
    remove_meter_reader(0);
    EXPECT_TRUE(read_meter_readings().has_value());
    remove_meter_reader(second);
    EXPECT_FALSE(read_meter_readings().has_value());
}

TEST(MeterBoard, TheFramesLevelsAreThePeaksByMeterKey) {
    const MeterLevels levels = meter_levels_of(
        {reading(1, -6, -9), reading(2, std::nullopt, -20), reading(3, -30, std::nullopt)});
    const MeterLevels expected{{meter_key(Uuid{{1}}), -6.0f}, {meter_key(Uuid{{3}}), -30.0f}};
    EXPECT_EQ(levels, expected) << "a source without a peak is silent to the frame";
}

TEST(MeterBoard, RemovingWaitsForARunningRead) {
    std::atomic<bool> reading{false};
    std::atomic<bool> finished{false};
    const uint64_t token = install_meter_reader([&] {
        reading = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        finished = true;
        return MeterReadings{};
    });
    std::thread frame([] { read_meters(); });
    while (!reading) {
        std::this_thread::yield();
    }
    remove_meter_reader(token);
    EXPECT_TRUE(finished);  // what the reader holds may go once removal returns
    frame.join();
}

}  // namespace
}  // namespace tandra::render
