// A WHIP publication's figures copied into the sink's status: the rungs being sent, and the
// reconnect attempt shown only while a reconnection is under way.

#include "output/sink/whip/whip_status.h"

#include <gtest/gtest.h>

namespace tandra::output {
namespace {

TEST(WhipStatusCopy, TheRungsBeingSentAreCopiedInOrder) {
    WhipStatus whip;
    whip.state.kind = WhipStateKind::Live;
    whip.active_layers = {true, false, true};
    SinkStatus status;
    whip_status_to_sink_status(whip, status);
    EXPECT_EQ(status.rungs_active, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(status.active_tracks, 2u);
    whip.active_layers = {true};
    whip_status_to_sink_status(whip, status);
    EXPECT_EQ(status.rungs_active, (std::vector<bool>{true}));
}

TEST(WhipStatusCopy, TheReconnectAttemptIsShownOnlyWhileReconnecting) {
    WhipStatus whip;
    whip.state.kind = WhipStateKind::Reconnecting;
    whip.state.attempt = 3;
    SinkStatus status;
    whip_status_to_sink_status(whip, status);
    EXPECT_EQ(status.phase, "reconnecting");
    EXPECT_EQ(status.reconnect_attempt, 3u);
    whip.state = WhipState{};
    whip.state.kind = WhipStateKind::Live;
    whip_status_to_sink_status(whip, status);
    EXPECT_EQ(status.phase, "live");
    EXPECT_EQ(status.reconnect_attempt, 0u);
    EXPECT_TRUE(status.went_live);
}

TEST(WhipStatusCopy, ARefusalIsTheErrorWithTheServersReason) {
    WhipStatus whip;
    whip.state.kind = WhipStateKind::Refused;
    whip.state.refusal = "403 Forbidden";
    SinkStatus status;
    whip_status_to_sink_status(whip, status);
    EXPECT_EQ(status.phase, "refused");
    EXPECT_EQ(status.error, "the server refused the stream (403 Forbidden)");
    EXPECT_EQ(sink_state(status), SinkState::Failed);
}

}  // namespace
}  // namespace tandra::output
