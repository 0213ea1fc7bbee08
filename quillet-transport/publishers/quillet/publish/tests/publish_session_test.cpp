#include <gtest/gtest.h>

#include "session_harness.h"

namespace quillet::publish::testing {
namespace {

const std::string kEmptyCatalog =
    R"({"video":{"renditions":{}},"audio":{"renditions":{}},"producer":{"kind":"quillet-native"}})";

Bytes setup_message(const std::string& agent) {
    return framed(0x2F00, Bytes(1, '\x07') + varint(agent.size()) + agent);
}

TEST(PublishSession, ConnectingSendsSetupWithTheDefaultAgentOnce) {
    SessionHarness h;
    h.Connect();
    ASSERT_NE(h.control, nullptr);
    EXPECT_EQ(h.ControlWritten(), setup_message("orbisk-live/native"));
    h.wt.visitor()->OnSessionReady();
    EXPECT_EQ(h.wt.opened(false).size(), 1u);
    EXPECT_EQ(h.ControlWritten(), setup_message("orbisk-live/native"));
    EXPECT_TRUE(h.log_lines.contains("control already open — ignoring duplicate"));
    EXPECT_TRUE(h.statuses.empty());
}

TEST(PublishSession, AGivenAgentIsSentUnchanged) {
    SessionHarness h;
    h.session.SetProducerInfo("studio", "cam", "tandra/0.1");
    h.Connect();
    EXPECT_EQ(h.ControlWritten(), setup_message("tandra/0.1"));
}

TEST(PublishSession, NoControlStreamReportsFailed) {
    SessionHarness h;
    h.wt.bidi_budget = 0;
    h.Connect();
    EXPECT_EQ(h.statuses, (std::vector<int>{-2}));
    EXPECT_TRUE(h.log_lines.contains("failed to open control bidi"));
}

TEST(PublishSession, ServerSetupReportsReadyEachTime) {
    SessionHarness h;
    h.Ready();
    h.ServerSetup();
    EXPECT_EQ(h.statuses, (std::vector<int>{0, 0}));
    EXPECT_TRUE(h.session.setup_received());
}

TEST(PublishSession, FrameBeforeSetupIsRefusedAndCounted) {
    SessionHarness h;
    const int cam = h.session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    h.Connect();
    EXPECT_EQ(h.Publish(cam, "k", 1, true), -1);
    EXPECT_EQ(h.Stats().dropped_not_subscribed, 1u);
    h.ServerSetup();
    EXPECT_EQ(h.Publish(99, "k", 1, true), 0);
    EXPECT_EQ(h.Stats().dropped_not_subscribed, 2u);
}

TEST(PublishSession, HandlesAndTheCatalogTrack) {
    SessionHarness h;
    EXPECT_EQ(h.session.RegisterTrack("cam", "avc1", nullptr, 0, {}), 1);
    EXPECT_EQ(h.session.RegisterTrack("mic", "opus", nullptr, 0, {}), 3);
    EXPECT_EQ(h.session.RegisterTrack("cam", "opus", nullptr, 0, {}), 1);
}

TEST(PublishSession, SubscribeForAnUnknownTrackGetsARequestError) {
    SessionHarness h;
    h.Ready();
    const size_t setup_size = h.ControlWritten().size();
    h.Subscribe(4, "nope");
    EXPECT_EQ(h.ControlWritten().substr(setup_size),
              framed(5, varint(4) + varint(0) + varint(20) + "track not registered"));
    EXPECT_EQ(h.statuses, (std::vector<int>{0}));
}

TEST(PublishSession, CatalogSubscribeBeforeAnyTrackSendsTheEmptyCatalog) {
    SessionHarness h;
    h.Ready();
    const size_t setup_size = h.ControlWritten().size();
    h.Subscribe(0, "catalog.json");
    EXPECT_EQ(h.ControlWritten().substr(setup_size), subscribe_ok(0));
    ASSERT_EQ(h.Groups().size(), 1u);
    EXPECT_EQ(h.Groups()[0]->written(),
              group_header(0, 0) + Bytes(1, '\0') + varint(kEmptyCatalog.size()) + kEmptyCatalog);
    EXPECT_TRUE(h.Groups()[0]->fin_sent());
}

TEST(PublishSession, VideoGroupsStartAtKeyframesWithExactBytes) {
    SessionHarness h;
    const int cam = h.session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    h.Ready();
    h.Subscribe(3, "cam");
    EXPECT_EQ(h.Publish(cam, "D0", 500, false), 0);  // before any keyframe
    EXPECT_EQ(h.Publish(cam, "K1", 1000, true), 0);
    EXPECT_EQ(h.Publish(cam, "D1", 1033, false), 0);
    EXPECT_EQ(h.Publish(cam, "K2", 2000, true), 0);
    h.Drain();
    const auto groups = h.Groups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0]->written(),
              group_header(3, 0) + frame_object(1000, "K1") + frame_object(1033, "D1"));
    EXPECT_TRUE(groups[0]->fin_sent());
    EXPECT_EQ(groups[1]->written(), group_header(3, 1) + frame_object(2000, "K2"));
    EXPECT_FALSE(groups[1]->fin_sent());
    const SessionStats s = h.Stats();
    EXPECT_EQ(s.frames_published, 3u);
    EXPECT_EQ(s.dropped_keyframe_wait, 1u);
    EXPECT_EQ(s.groups_opened, 2u);
}

TEST(PublishSession, AGroupWhoseBytesAreStillBufferedStaysThePreviousGroup) {
    SessionHarness h;
    const int cam = h.session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    transport::WtConnection& c = *h.connection;
    c.buffered_bytes = [&h](webtransport::StreamId id) {
        const auto it = h.wt.buffered.find(id);
        return it == h.wt.buffered.end() ? uint64_t{0} : it->second;
    };
    h.Ready();
    h.Subscribe(3, "cam");
    h.Publish(cam, "K1", 1, true);
    h.Drain();
    h.wt.buffered[h.Groups()[0]->GetStreamId()] = 100;
    h.Publish(cam, "K2", 2, true);
    h.Drain();
    EXPECT_TRUE(h.Groups()[0]->fin_sent());
    h.wt.buffered.clear();
    h.Publish(cam, "D2", 3, false);
    h.Drain();
    // The previous group went once its bytes had left; it held no queue, so no tail is counted.
    EXPECT_EQ(h.Stats().tails_in_order, 0u);
    EXPECT_EQ(h.Groups()[1]->written(),
              group_header(3, 1) + frame_object(2, "K2") + frame_object(3, "D2"));
}

TEST(PublishSession, AudioFramesGoToOneLongGroup) {
    SessionHarness h;
    const int mic = h.session.RegisterTrack("mic", "opus", nullptr, 0, {});
    h.Ready();
    h.Subscribe(7, "mic");
    for (int i = 0; i < 3; ++i) {
        h.Publish(mic, "a" + std::to_string(i), 20 * i, false);
    }
    h.Drain();
    ASSERT_EQ(h.Groups().size(), 1u);
    EXPECT_EQ(h.Groups()[0]->written(), group_header(7, 0) + frame_object(0, "a0") +
                                            frame_object(20, "a1") + frame_object(40, "a2"));
}

TEST(PublishSession, AGoneAudioStreamCountsLaterFramesAsWriteDrops) {
    SessionHarness h;
    const int mic = h.session.RegisterTrack("mic", "opus", nullptr, 0, {});
    h.Ready();
    h.Subscribe(7, "mic");
    h.Publish(mic, "a0", 0, false);
    h.Drain();
    h.Groups()[0]->DeliverStopSending(0);
    h.Publish(mic, "a1", 20, false);
    h.Publish(mic, "a2", 40, false);
    h.Drain();
    EXPECT_EQ(h.Stats().dropped_write, 2u);
    EXPECT_EQ(h.Groups().size(), 1u);
}

TEST(PublishSession, VideoAfterAGoneStreamWaitsForTheNextKeyframe) {
    SessionHarness h;
    const int cam = h.session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    h.Ready();
    h.Subscribe(3, "cam");
    h.Publish(cam, "K1", 1, true);
    h.Drain();
    h.Groups()[0]->DeliverReset(5);
    h.Publish(cam, "D1", 2, false);
    h.Publish(cam, "D2", 3, false);
    h.Publish(cam, "K2", 4, true);
    h.Drain();
    const SessionStats s = h.Stats();
    EXPECT_EQ(s.dropped_write, 1u);
    EXPECT_EQ(s.dropped_after_loss, 1u);
    ASSERT_EQ(h.Groups().size(), 2u);
    EXPECT_EQ(h.Groups()[1]->written(), group_header(3, 1) + frame_object(4, "K2"));
}

TEST(PublishSession, FramesKeptWhileUnsubscribedStartTheGroupAtOnce) {
    SessionHarness h;
    const int cam = h.session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    h.Ready();
    h.Publish(cam, "D", 1, false);  // a delta without its keyframe is never kept
    h.Publish(cam, "K", 10, true);
    Bytes expected = group_header(9, 0) + frame_object(10, "K");
    for (int i = 0; i < 5; ++i) {
        h.Publish(cam, "d" + std::to_string(i), 11 + i, false);
        expected += frame_object(11 + i, "d" + std::to_string(i));
    }
    h.Drain();
    EXPECT_TRUE(h.Groups().empty());
    h.Subscribe(9, "cam");
    ASSERT_EQ(h.Groups().size(), 1u);
    EXPECT_EQ(h.Groups()[0]->written(), expected);
    EXPECT_TRUE(h.log_lines.contains("'cam' subscribed; started on its latest keyframe (6 frame(s) "
                                     "kept while waiting)"));
    EXPECT_EQ(h.Stats().frames_published, 6u);
    EXPECT_EQ(h.Stats().dropped_not_subscribed, 1u);
}

TEST(PublishSession, KeptFramesPastSixMebibytesAreGivenUp) {
    SessionHarness h;
    const int cam = h.session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    h.Ready();
    const Bytes big(3 << 20, 'x');
    h.Publish(cam, big, 1, true);
    h.Publish(cam, big, 2, false);
    h.Drain();
    EXPECT_EQ(h.Stats().dropped_not_subscribed, 2u);
    h.Subscribe(9, "cam");
    EXPECT_TRUE(h.Groups().empty());
}

TEST(PublishSession, UnsubscribeFinishesTheGroupsAndANewSubscriptionContinuesTheGroupIds) {
    SessionHarness h;
    const int mic = h.session.RegisterTrack("mic", "opus", nullptr, 0, {});
    h.Ready();
    h.Subscribe(7, "mic");
    h.Publish(mic, "a0", 0, false);
    h.Drain();
    h.control->Deliver(unsubscribe_message(99));  // matches nothing
    EXPECT_FALSE(h.Groups()[0]->fin_sent());
    h.control->Deliver(unsubscribe_message(7));
    EXPECT_TRUE(h.Groups()[0]->fin_sent());
    int subscribed = -1;
    h.session.GetCounters(nullptr, nullptr, &subscribed);
    EXPECT_EQ(subscribed, 0);
    h.Publish(mic, "a1", 20, false);
    h.Drain();
    EXPECT_EQ(h.Stats().dropped_not_subscribed, 1u);
    h.Subscribe(8, "mic");
    h.Publish(mic, "a2", 40, false);
    h.Drain();
    ASSERT_EQ(h.Groups().size(), 2u);
    EXPECT_EQ(h.Groups()[1]->written(), group_header(8, 1) + frame_object(40, "a2"));
}

TEST(PublishSession, QueuedObjectsOfASupersededGroupAreDroppedWhenTheNextOneStarts) {
    SessionHarness h;
    const int cam = h.session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    h.Ready();
    h.Subscribe(3, "cam");
    h.Publish(cam, "K1", 1, true);
    h.Drain();
    h.Groups()[0]->refuse_writes = true;
    h.Publish(cam, "D1", 2, false);
    h.Publish(cam, "D2", 3, false);
    h.Publish(cam, "K2", 4, true);  // group 0 keeps two queued objects as the previous group
    h.Drain();
    ASSERT_EQ(h.Groups().size(), 2u);
    h.Groups()[1]->refuse_writes = true;
    h.Publish(cam, "K3", 5, true);
    h.Drain();
    EXPECT_EQ(h.Stats().dropped_backpressure, 2u);
    EXPECT_TRUE(h.log_lines.contains("'cam' group 0 still had 2 frame(s) queued when group 2 "
                                     "started; dropped them (the link is not keeping up)"));
}

TEST(PublishSession, ADrainedTailIsCountedInOrder) {
    SessionHarness h;
    const int cam = h.session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    h.Ready();
    h.Subscribe(3, "cam");
    h.Publish(cam, "K1", 1, true);
    h.Drain();
    auto* first = h.Groups()[0];
    first->refuse_writes = true;
    h.Publish(cam, "D1", 2, false);
    h.Publish(cam, "K2", 3, true);
    h.Publish(cam, "D2", 4, false);
    h.Drain();
    // Group 1's objects wait behind group 0's tail.
    EXPECT_EQ(h.Groups()[1]->written(), group_header(3, 1));
    EXPECT_GT(h.Stats().pending_bytes, 0u);
    first->refuse_writes = false;
    first->SignalCanWrite();
    h.Drain();
    EXPECT_EQ(first->written(), group_header(3, 0) + frame_object(1, "K1") + frame_object(2, "D1"));
    EXPECT_TRUE(first->fin_sent());
    EXPECT_EQ(h.Groups()[1]->written(),
              group_header(3, 1) + frame_object(3, "K2") + frame_object(4, "D2"));
    const SessionStats s = h.Stats();
    EXPECT_EQ(s.tails_in_order, 1u);
    EXPECT_EQ(s.pending_bytes, 0u);
    EXPECT_GT(s.peak_pending_bytes, 0u);
}

TEST(PublishSession, AStalledVideoGroupPastEightMebibytesDropsTheRest) {
    SessionHarness h;
    const int cam = h.session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    h.Ready();
    h.Subscribe(3, "cam");
    h.Publish(cam, "K1", 1, true);
    h.Drain();
    h.Groups()[0]->refuse_writes = true;
    const Bytes big(3 << 20, 'x');
    for (int i = 0; i < 3; ++i) {
        h.Publish(cam, big, 2 + i, false);
    }
    h.Publish(cam, "D", 9, false);
    h.Drain();
    const SessionStats s = h.Stats();
    EXPECT_EQ(s.dropped_backpressure, 3u);
    EXPECT_EQ(s.dropped_after_loss, 1u);
    EXPECT_EQ(s.frames_published, 3u);  // K1 and the two queued before the stall
    EXPECT_TRUE(h.log_lines.contains("'cam' group 0 queued over 8388608 bytes (the link is "
                                     "stalled); dropping the rest of the group"));
}

TEST(PublishSession, AStalledAudioGroupDropsItsOldestObjects) {
    SessionHarness h;
    const int mic = h.session.RegisterTrack("mic", "opus", nullptr, 0, {});
    h.Ready();
    h.Subscribe(7, "mic");
    h.Publish(mic, "a", 0, false);
    h.Drain();
    h.Groups()[0]->refuse_writes = true;
    const Bytes big(3 << 20, 'x');
    for (int i = 0; i < 4; ++i) {
        h.Publish(mic, big, 1 + i, false);
    }
    h.Drain();
    EXPECT_EQ(h.Stats().dropped_backpressure, 2u);
    EXPECT_LE(h.Stats().pending_bytes, kGroupQueueLimit);
    EXPECT_TRUE(h.log_lines.contains("dropping the oldest packets"));
}

TEST(PublishSession, StreamOpensFailingForMoreThanEightSecondsEndTheSession) {
    SessionHarness h;
    const int cam = h.session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    h.Ready();
    h.Subscribe(3, "cam");
    h.wt.uni_budget = 0;
    h.Publish(cam, "K", 1, true);
    h.Drain();
    h.now += std::chrono::milliseconds(8000);
    h.Publish(cam, "K", 2, true);
    h.Drain();
    EXPECT_EQ(h.statuses, (std::vector<int>{0}));
    h.now += std::chrono::milliseconds(1);
    h.Publish(cam, "K", 3, true);
    h.Drain();
    EXPECT_EQ(h.statuses, (std::vector<int>{0, -2}));
    EXPECT_EQ(h.Stats().dropped_open, 3u);
    h.wt.visitor()->OnSessionClosed(0, "");
    EXPECT_EQ(h.statuses, (std::vector<int>{0, -2}));
}

TEST(PublishSession, AFrameTheLoopRefusesIsCountedAndRefused) {
    SessionHarness h;
    const int cam = h.session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    h.Ready();
    h.refuse_posts = true;
    EXPECT_EQ(h.Publish(cam, "K", 1, true), -1);
    uint64_t dropped = 0;
    h.session.GetCounters(nullptr, &dropped, nullptr);
    EXPECT_EQ(dropped, 1u);
}

TEST(PublishSession, FrameTasksTheLoopShedAreCountedAsBackpressure) {
    SessionHarness h;
    const int cam = h.session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    h.Ready();
    h.Subscribe(3, "cam");
    for (int i = 0; i < 2050; ++i) {
        h.Publish(cam, "K", i + 1, true);
    }
    h.Drain();
    EXPECT_EQ(h.Stats().dropped_backpressure, 2u);
}

TEST(PublishSession, SessionEndsAreReportedOnceByWhoEndedThem) {
    {
        SessionHarness h;
        h.Ready();
        h.wt.visitor()->OnSessionClosed(0, "");
        EXPECT_EQ(h.statuses, (std::vector<int>{0, -1}));
    }
    {
        SessionHarness h;
        h.Ready();
        h.wt.visitor()->OnSessionClosed(7, "bye");
        h.control->DeliverReset(3);
        h.wt.DropVisitor();
        EXPECT_EQ(h.statuses, (std::vector<int>{0, -2}));
        EXPECT_TRUE(h.log_lines.contains("PRIMARY control stream error: peer reset control "
                                         "stream (code=3)"));
    }
    {
        SessionHarness h;
        h.connection->close_cause = [] {
            return transport::WtConnection::CloseCause{2, true, false, "the network path went away"};
        };
        h.Ready();
        h.wt.visitor()->OnSessionClosed(0, "");
        EXPECT_EQ(h.statuses, (std::vector<int>{0, -5}));
        EXPECT_TRUE(h.log_lines.contains("session lost on this end, NOT closed by the server: "
                                         "the network path went away"));
    }
    {
        SessionHarness h;
        h.connection->close_cause = [] {
            return transport::WtConnection::CloseCause{1, true, false, "the server closed it"};
        };
        h.Ready();
        h.wt.visitor()->OnSessionClosed(4, "gone");
        EXPECT_TRUE(h.log_lines.contains("session ended by the server: the server closed it "
                                         "(session code=4 msg=gone)"));
        EXPECT_EQ(h.statuses, (std::vector<int>{0, -2}));
    }
}

TEST(PublishSession, PeerClosingTheControlStreamEndsTheSession) {
    SessionHarness h;
    const int cam = h.session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    h.Ready();
    h.control->Deliver("", true);
    EXPECT_EQ(h.statuses, (std::vector<int>{0, -1}));
    EXPECT_EQ(h.Publish(cam, "K", 1, true), -1);
}

TEST(PublishSession, MalformedControlBytesFailTheSessionOnce) {
    SessionHarness h;
    h.Ready();
    h.control->Deliver(Bytes("\xFC\0\0\0\0\0\0\0\0\0", 10));
    h.control->Deliver(subscribe_message(1, "x"));
    EXPECT_EQ(h.statuses, (std::vector<int>{0, -2}));
}

TEST(PublishSession, GoawayClosesTheSession) {
    SessionHarness h;
    h.Ready();
    h.control->Deliver(framed(16, varint(0)));
    EXPECT_TRUE(h.wt.closed);
    EXPECT_EQ(h.wt.close_code, 0u);
    EXPECT_EQ(h.wt.close_message, "goaway");
}

TEST(PublishSession, PeerStreamsAreRefused) {
    SessionHarness h;
    h.Ready();
    h.wt.PeerOpens(true);
    EXPECT_TRUE(h.log_lines.contains("unexpected peer stream (uni=1) — dropping"));
}

TEST(PublishSession, CatalogIsResentAfterEachChangeWhileSubscribed) {
    SessionHarness h;
    h.Ready();
    const int cam = h.session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    h.Subscribe(0, "catalog.json");
    ASSERT_EQ(h.Groups().size(), 1u);
    h.session.RegisterTrack("cam2", "avc1", nullptr, 0, {});
    h.Drain();
    ASSERT_EQ(h.Groups().size(), 2u);
    const Bytes second = h.Groups()[1]->written();
    EXPECT_EQ(second.substr(0, 4), group_header(0, 1));
    EXPECT_NE(second.find(R"({"cam":{"track":"cam","codec":"avc1.42c01e"},"cam2":)"),
              std::string::npos);
    h.session.SetTrackOnAir(cam, 5);
    h.session.SetTrackOnAir(cam, 1);
    h.Drain();
    EXPECT_EQ(h.Groups().size(), 3u);
}

TEST(PublishSession, ASuppliedCatalogIsSentUnchangedAfterChanges) {
    SessionHarness h;
    h.Ready();
    const std::string text = "{\"mine\":1}";
    h.session.SetCatalog(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    h.Subscribe(2, "catalog.json");
    h.session.RegisterTrack("mic", "opus", nullptr, 0, {});
    h.Drain();
    ASSERT_EQ(h.Groups().size(), 2u);
    const Bytes object = Bytes(1, '\0') + varint(text.size()) + text;
    EXPECT_EQ(h.Groups()[0]->written(), group_header(2, 0) + object);
    EXPECT_EQ(h.Groups()[1]->written(), group_header(2, 1) + object);
}

TEST(PublishSession, TasksAfterTheSessionIsGoneDoNothing) {
    auto h = std::make_unique<SessionHarness>();
    const int cam = h->session.RegisterTrack("cam", "avc1", nullptr, 0, {});
    h->Ready();
    h->Subscribe(3, "cam");
    h->Publish(cam, "K", 1, true);
    transport::LoopTaskQueue leftover;
    std::swap(leftover, h->queue);
    h.reset();
    auto tasks = leftover.Take();
    for (auto& t : tasks) {
        if (t) t();
    }
}

}  // namespace
}  // namespace quillet::publish::testing
