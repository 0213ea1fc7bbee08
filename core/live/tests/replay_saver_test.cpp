#include <gtest/gtest.h>

#include <memory>

#include "clock/clock_shared.h"
#include "live/replay_saver.h"

namespace tandra::live {
namespace {

std::string failure_of(const Result<std::string>& saved) {
    return saved ? "saved " + *saved : saved.error().message;
}

TEST(ReplaySaver, SaysWhyNoClipIsSaved) {
    auto shared = std::make_shared<clock::ClockShared>();
    const ReplaySaverHandle saver(shared);
    const ShotName names[] = {ShotNameDate{}, ShotNameRandom{}, ShotNamePattern{"{date} goal"}};
    for (const ShotName& name : names) {
        EXPECT_EQ(failure_of(saver.save(std::nullopt, name)), "the replay buffer isn't running");
        EXPECT_EQ(failure_of(saver.save("/tmp/{date}", name)), "the replay buffer isn't running");
    }
    shared.reset();
    EXPECT_EQ(failure_of(saver.save(std::nullopt, ShotNameDate{})), "the preview closed");
}

}  // namespace
}  // namespace tandra::live
