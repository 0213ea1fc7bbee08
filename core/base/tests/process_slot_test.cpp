// Process slots: made once by the first caller while the others wait, read without making again,
// and made anew by the next caller after a maker failed.

#include "base/process_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/named_lock.h"

namespace tandra {
namespace {

TEST(ProcessSlot, TheFirstCallerMakesItAndTheOthersWaitForThatOne) {
    static ProcessSlot<std::string> slot;
    std::atomic<int> makes = 0;
    std::atomic<bool> release = false;
    EXPECT_EQ(slot.state(), SlotState::not_started);
    std::vector<std::thread> callers;
    std::vector<const std::string*> seen(8);
    for (int i = 0; i < 8; ++i) {
        callers.emplace_back([&, i] {
            seen[i] = &slot.get([&] {
                ++makes;
                while (!release) std::this_thread::yield();
                return std::string("made");
            });
        });
    }
    while (slot.state() != SlotState::running) std::this_thread::yield();
    release = true;
    for (std::thread& caller : callers) caller.join();
    EXPECT_EQ(makes, 1);
    EXPECT_EQ(slot.state(), SlotState::done);
    for (const std::string* value : seen) EXPECT_EQ(value, seen[0]);
    EXPECT_EQ(*seen[0], "made");
    EXPECT_EQ(&slot.get([]() -> std::string { throw std::logic_error("made again"); }), seen[0]);
}

TEST(ProcessSlot, AFailedMakingIsMadeAgainByTheNextCaller) {
    static ProcessSlot<int> slot;
    EXPECT_THROW(slot.get([]() -> int { throw std::runtime_error("no keyring"); }),
                 std::runtime_error);
    EXPECT_EQ(slot.state(), SlotState::failed);
    EXPECT_EQ(slot.get([] { return 7; }), 7);
    EXPECT_EQ(slot.state(), SlotState::done);
}

// Most slots hold their value behind a named lock: a holder that failed leaves it broken, and
// every later user stops with the lock's name.
TEST(ProcessSlot, ANamedLockInASlotStopsLaterUsersWithItsName) {
    static ProcessSlot<NamedLock<std::vector<int>>> slot;
    auto& raids = slot.get([] { return NamedLock<std::vector<int>>("raid"); });
    try {
        auto held = raids.strict();
        held->push_back(1);
        throw std::runtime_error("a holder failed");
    } catch (const std::runtime_error&) {
    }
    try {
        auto held = slot.get([] { return NamedLock<std::vector<int>>("other"); }).strict();
        ADD_FAILURE() << "a broken lock was taken";
    } catch (const BrokenLock& broken) {
        EXPECT_TRUE(std::string(broken.what()).starts_with("raid")) << broken.what();
    }
}

}  // namespace
}  // namespace tandra
