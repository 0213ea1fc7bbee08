#include "base/named_lock.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "output/engine/encode_access.h"
#include "output/engine/encode_engine.h"
#include "tests/fake_encode.h"

namespace tandra::output {
namespace {

std::string broken_message(const std::function<void()>& take) {
    try {
        take();
    } catch (const BrokenLock& broken) {
        return broken.what();
    }
    return "not broken";
}

TEST(NamedLock, AHolderThatThrowsLeavesTheLockBrokenForEveryLaterTaker) {
    NamedLock<int> lock("outputs", 1);
    EXPECT_EQ(*lock.strict(), 1);
    try {
        auto held = lock.strict();
        *held = 2;
        throw std::runtime_error("failed while holding");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(broken_message([&] { lock.strict(); }),
              "outputs: a thread failed while holding this lock");
    EXPECT_EQ(broken_message([&] { lock.strict(); }),
              "outputs: a thread failed while holding this lock");
}

TEST(NamedLock, AnExceptionCaughtBeforeTheLockWasTakenBreaksNothing) {
    NamedLock<int> lock("status");
    try {
        throw std::runtime_error("elsewhere");
    } catch (const std::runtime_error&) {
        auto held = lock.strict();
        *held = 3;
    }
    EXPECT_EQ(*lock.strict(), 3);
}

TEST(NamedLock, AnEngineCallOnABrokenLockEndsTheCallerNamingTheLock) {
    engine_test::FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    stop_encode(handle);
    try {
        auto held = handle.shared->stats->strict();
        throw std::runtime_error("failed while holding");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(broken_message([&] { encode_stats(*handle.shared); }),
              "status: a thread failed while holding this lock");
    try {
        auto held = handle.shared->engine.strict();
        throw std::runtime_error("failed while holding");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(broken_message([&] { encode_command_sender(*handle.shared); }),
              "engine: a thread failed while holding this lock");
}

}  // namespace
}  // namespace tandra::output
