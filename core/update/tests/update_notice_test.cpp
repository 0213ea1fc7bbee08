#include "update/update_notice.h"

#include <gtest/gtest.h>

namespace tandra::update {
namespace {

TEST(UpdateDeferralNotice, LiveWaitsForTheStreamToEnd) {
    EXPECT_EQ(update_deferral_notice("live"),
              "Studio won't update while it's live; the update will wait until your stream ends");
}

TEST(UpdateDeferralNotice, RecordingWaitsForTheRecordingToStop) {
    EXPECT_EQ(update_deferral_notice("recording"),
              "Studio won't update while it's recording; the update will wait until the "
              "recording stops");
}

TEST(UpdateDeferralNotice, BothReplayWordsGiveTheReplayBufferNotice) {
    const std::string notice =
        "Studio won't update while it's keeping a replay buffer; the update will wait until the "
        "replay buffer stops";
    EXPECT_EQ(update_deferral_notice("replay"), notice);
    EXPECT_EQ(update_deferral_notice("replay buffer"), notice);
}

TEST(UpdateDeferralNotice, AnyOtherWordStandsForBothAsItIs) {
    EXPECT_EQ(update_deferral_notice("busy"),
              "Studio won't update while it's busy; the update will wait until busy");
    EXPECT_EQ(update_deferral_notice("Replay"),
              "Studio won't update while it's Replay; the update will wait until Replay");
    EXPECT_EQ(update_deferral_notice("Live"),
              "Studio won't update while it's Live; the update will wait until Live");
}

}  // namespace
}  // namespace tandra::update
