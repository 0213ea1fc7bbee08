// The monitor entries: a bus's device and volume pushed by the front end, its status, and chat
// cues on bus 1. A private PipeWire stands in for the user's sound server.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "testing/pipewire/pipewire_suite.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra {
namespace {

using namespace ffi_testing;
using namespace std::chrono_literals;

json::Value status_of(TandraCore* core) {
    auto value = json::parse_json_value(take(core_monitor_status(core)));
    EXPECT_TRUE(value);
    return value ? *value : json::Value();
}

const json::Value& bus_entry(const json::Value& status, std::size_t bus) {
    return (*status.find("buses")->if_array())[bus];
}

class MonitorEntriesTest : public tandra::testing::PipewireSuite {};

TEST_F(MonitorEntriesTest, AFreshCoreHasBusOneOnTheDefaultOutputAndTheOthersOff) {
    EXPECT_EQ(take(core_monitor_status(nullptr)), "null");
    CoreHandle core = open_in_memory();
    const json::Value status = status_of(core.get());
    EXPECT_EQ(*status.find("device"), json::Value(""));
    EXPECT_EQ(*status.find("monitoring"), json::Value(false));
    EXPECT_EQ(*status.find("error"), json::Value(nullptr));
    EXPECT_EQ(*status.find("cues_on_stream_risk"), json::Value(false));
    for (std::size_t bus = 0; bus < 4; ++bus) {
        const json::Value& entry = bus_entry(status, bus);
        EXPECT_EQ(*entry.find("bus"), json::Value(static_cast<uint64_t>(bus + 1)));
        EXPECT_EQ(*entry.find("device"), bus == 0 ? json::Value("") : json::Value(nullptr));
        EXPECT_EQ(*entry.find("volume"), json::Value(1.0));
        EXPECT_EQ(*entry.find("monitoring"), json::Value(false));
    }
}

TEST_F(MonitorEntriesTest, BusSettingsOutsideTheirRangeAreRefusedAndChangeNothing) {
    CoreHandle core = open_in_memory();
    struct Case {
        uint32_t bus;
        float volume;
        int32_t answer;
    };
    const Case cases[] = {
        {0, 0.5f, 0},
        {5, 0.5f, 0},
        {2, 1.5f, 0},
        {2, -0.1f, 0},
        {2, std::numeric_limits<float>::quiet_NaN(), 0},
        {3, 0.0f, 1},
        {4, 1.0f, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core_monitor_bus_set_volume(core.get(), c.bus, c.volume), c.answer)
            << c.bus << " " << c.volume;
    }
    const json::Value status = status_of(core.get());
    EXPECT_EQ(*bus_entry(status, 1).find("volume"), json::Value(1.0));
    EXPECT_EQ(*bus_entry(status, 2).find("volume"), json::Value(0.0));
    EXPECT_EQ(core_monitor_bus_set_volume(nullptr, 1, 0.5f), 0);
    EXPECT_EQ(core_monitor_bus_set_device(core.get(), 0, "x"), 0);
}

TEST_F(MonitorEntriesTest, ANullDeviceClearsABusButTheHeadphonesEntryFallsBackToTheDefault) {
    CoreHandle core = open_in_memory();
    EXPECT_EQ(core_monitor_bus_set_device(core.get(), 2, "Speakers"), 1);
    EXPECT_EQ(*bus_entry(status_of(core.get()), 1).find("device"), json::Value("Speakers"));
    EXPECT_EQ(core_monitor_bus_set_device(core.get(), 2, nullptr), 1);
    EXPECT_EQ(*bus_entry(status_of(core.get()), 1).find("device"), json::Value(nullptr));
    EXPECT_EQ(core_monitor_bus_set_device(core.get(), 1, nullptr), 1);
    EXPECT_EQ(*status_of(core.get()).find("device"), json::Value(""));
    core_monitor_set_device(core.get(), nullptr);
    EXPECT_EQ(*bus_entry(status_of(core.get()), 0).find("device"), json::Value(""));
}

TEST_F(MonitorEntriesTest, CuesPlayOnlyWhileBusOneIsOpenAndAtMostThirtySeconds) {
    CoreHandle core = open_in_memory();
    const std::vector<float> longest(2 * 1'440'001, 0.1f);
    // Chat sounds off and nothing sent to bus 1: its output is closed.
    EXPECT_EQ(core_monitor_play_cue(core.get(), longest.data(), 480, 1.0f), 0);
    EXPECT_EQ(core_monitor_set_chat_sounds(core.get(), 1), 1);
    EXPECT_EQ(core_monitor_set_chat_sounds(nullptr, 1), 0);
    struct Case {
        const float* samples;
        uint64_t frames;
        int32_t answer;
    };
    const Case cases[] = {
        {nullptr, 480, 0},
        {longest.data(), 0, 0},
        {longest.data(), 1'440'001, 0},
        {longest.data(), 1'440'000, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core_monitor_play_cue(core.get(), c.samples, c.frames, 1.0f), c.answer)
            << c.frames;
    }
    EXPECT_EQ(*status_of(core.get()).find("cues_heard"), json::Value(true));
}

TEST_F(MonitorEntriesTest, ASourcesSendToABusIsOneUndoableEdit) {
    CoreHandle core = open_in_memory();
    const std::string mic = "0192f3a0-7a5e-7000-8000-0000000000a1";
    commit(core, create_source(mic, "tandra.audio_input", "Mic") +
                     R"(,{"cmd":"add_audio","source":")" + mic + R"("})");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        TandraCore* core;
        const char* source;
        uint32_t bus;
        float level;
        int32_t answer;
    };
    const Case cases[] = {
        {core.get(), nullptr, 2, 0.5f, 0},
        {core.get(), "\xff", 2, 0.5f, 0},
        {core.get(), "not an id", 2, 0.5f, 0},
        {core.get(), mic.c_str(), 0, 0.5f, 0},
        {core.get(), mic.c_str(), 5, 0.5f, 0},
        {nullptr, mic.c_str(), 2, 0.5f, 0},
        {core.get(), mic.c_str(), 2, -0.1f, 0},
        {core.get(), mic.c_str(), 2, 1.5f, 0},
        {core.get(), mic.c_str(), 2, nan, 0},
        {core.get(), "0192f3a0-7a5e-7000-8000-0000000000ff", 2, 0.5f, 0},  // no such source
        {core.get(), mic.c_str(), 2, 0.5f, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core_monitor_send_set(c.core, c.source, c.bus, c.level), c.answer)
            << (c.source ? c.source : "null") << " " << c.bus << " " << c.level;
    }
    const std::string state = take(core_state(core.get()));
    EXPECT_NE(state.find(R"("monitor_sends":[)"), std::string::npos) << state;
    EXPECT_EQ(take(core_undo_labels(core.get())), R"({"redo":null,"undo":"Monitor send"})");
}

}  // namespace
}  // namespace tandra
