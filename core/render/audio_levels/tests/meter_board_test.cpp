#include "render/audio_levels/meter_board.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tandra::render {
namespace {

TEST(MeterBoard, TheNewestReaderAnswersAndOnlyItsOwnTokenRemovesIt) {
    EXPECT_TRUE(read_meters().empty());
    const uint64_t first = install_meter_reader([] { return MeterLevels{{"a", -6.0f}}; });
    EXPECT_EQ(read_meters().at("a"), -6.0f);
    const uint64_t second = install_meter_reader([] { return MeterLevels{{"b", -12.0f}}; });
    remove_meter_reader(first);  // a core closed after another opened leaves the new one alone
    EXPECT_EQ(read_meters().count("b"), 1u);
    remove_meter_reader(0);
    EXPECT_EQ(read_meters().count("b"), 1u);
    remove_meter_reader(second);
    EXPECT_TRUE(read_meters().empty());
}

TEST(MeterBoard, RemovingWaitsForARunningRead) {
    std::atomic<bool> reading{false};
    std::atomic<bool> finished{false};
    const uint64_t token = install_meter_reader([&] {
        reading = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        finished = true;
        return MeterLevels{};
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
