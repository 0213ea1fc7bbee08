#include "chat/control/chat_simulation.h"

#include <gtest/gtest.h>

#include <thread>

#include "control_fixture.h"

namespace tandra::chat {
namespace {

using testing::ControlTest;

using testing::long_bound;

// Waits for the bus to pass the number; false only when nothing came within the bound.
bool wait_past(const ChatBus& bus, uint64_t seq) {
    const auto until = std::chrono::steady_clock::now() + long_bound;
    while (bus.sequence() <= seq) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        bus.wait_for_changes(seq, std::chrono::milliseconds(200));
    }
    return true;
}

TEST_F(ControlTest, TheSimulatedChatPlaysTheScriptWithEmotesUntilItIsStopped) {
    ChatControlSetup setup;
    setup.bus = bus;
    setup.slots = &slots;
    setup.clients = clients;
    setup.sample_emote_names = [](size_t) { return std::vector<std::string>{"Kappa"}; };
    ChatControl simulating(std::move(setup));

    set_chat_simulation(simulating, 60, 30.0F);
    ASSERT_TRUE(wait_past(*bus, 2));
    const std::vector<ChatEvent> rows = bus->history_snapshot().events;
    EXPECT_TRUE(rows[0].text == "hi chat! just got here" ||
                rows[0].text.starts_with("hi chat! just got here Kappa"));
    EXPECT_TRUE(rows[1].text.starts_with("welcome in, Maple!"));

    // Stopping waits for the worker: nothing is published after it returns.
    set_chat_simulation(simulating, 0, 30.0F);
    const uint64_t stopped = bus->sequence();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(bus->sequence(), stopped);
}

TEST_F(ControlTest, ANewSimulationReplacesTheRunningOneAndCloseEndsAPausingOne) {
    set_chat_simulation(*control, 60, 0.1F);  // one row, then a ten-second pause
    ASSERT_TRUE(wait_past(*bus, 0));
    set_chat_simulation(*control, 60, 0.1F);  // starts again from the first row
    ASSERT_TRUE(wait_past(*bus, 1));
    const std::vector<ChatEvent> rows = bus->history_snapshot().events;
    EXPECT_EQ(rows[0].text, rows[1].text);

    const auto closing = std::chrono::steady_clock::now();
    control->close();  // wakes the pause rather than waiting it out
    EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(9));
    const uint64_t closed = bus->sequence();
    set_chat_simulation(*control, 60, 30.0F);
    EXPECT_EQ(bus->sequence(), closed);
}

TEST_F(ControlTest, NoLengthOrNoRateStartsNothing) {
    for (const auto& [seconds, rate] : {std::pair{60U, 0.0F}, std::pair{0U, 5.0F},
                                        std::pair{60U, -1.0F}}) {
        set_chat_simulation(*control, seconds, rate);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(bus->sequence(), 0U);
}

}  // namespace
}  // namespace tandra::chat
