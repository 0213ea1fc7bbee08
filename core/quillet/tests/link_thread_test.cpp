#include <gtest/gtest.h>

#include "quillet/lib/delivery_watch.h"
#include "tests/link_support.h"

namespace tandra::quillet {
namespace {

using namespace std::chrono_literals;
using namespace testing;

class LinkThreadTest : public ::testing::Test {
  protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }

    bool state_is(const LinkHandle& link, LinkStateKind kind) {
        return status_becomes(link,
                              [kind](const QuilletLinkStatus& s) { return s.state.kind == kind; });
    }

    LinkRig rig;
};

TEST_F(LinkThreadTest, FailuresBeforeAnySessionWaitAsTheBackoffSaysAndThenAskForAFreshAddress) {
    fake::Locked()->refuse_connect = true;
    StderrCapture capture;
    LinkHandle link = start_link(rig.settings());
    ASSERT_TRUE(connects_reach(2));  // the first retry comes at once
    ASSERT_TRUE(status_becomes(link, [](const QuilletLinkStatus& s) {
        return s.state == QuilletLinkState{LinkStateKind::Reconnecting, 2, {}};
    }));
    EXPECT_EQ(link_status(link).note, "the Quillet client refused the address");
    rig.clock->advance(1999ms);
    EXPECT_EQ(fake::Locked()->connects.size(), 2u);
    rig.clock->advance(1ms);
    ASSERT_TRUE(connects_reach(3));
    EXPECT_EQ(rig.sources->load(), 1);
    EXPECT_EQ(fake::Locked()->connects[2].url, "https://ingest.test/live/fresh1");
    const QuilletLinkStatus last = stop_link(std::move(link));
    const std::string err = capture.take();
    EXPECT_EQ(last.state.kind, LinkStateKind::Stopped);
    EXPECT_EQ(last.reconnects, 0u);
    EXPECT_EQ(last.ingest, "fresh1");
    EXPECT_NE(err.find("[tandra-quillet] couldn't connect: the Quillet client refused the "
                       "address; trying again in 0 ms (attempt 1)\n"),
              std::string::npos);
    EXPECT_NE(err.find("[tandra-quillet] couldn't connect: the Quillet client refused the "
                       "address; trying again in 2000 ms (attempt 2)\n"),
              std::string::npos);
    EXPECT_NE(err.find("; trying again in 4000 ms (attempt 3)\n"), std::string::npos);
}

TEST_F(LinkThreadTest, ASessionThatHeldFifteenSecondsReconnectsAtOnceToTheSameAddress) {
    StderrCapture capture;
    LinkHandle link = start_link(rig.settings());
    ASSERT_TRUE(connects_reach(1));
    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(sessions_reach(link, 1));
    rig.clock->advance(15s);
    ASSERT_TRUE(fake::emit(-5));
    ASSERT_TRUE(connects_reach(2));
    ASSERT_TRUE(status_becomes(link, [](const QuilletLinkStatus& s) { return s.reconnects == 1; }));
    EXPECT_EQ(fake::Locked()->connects[1].url, "https://ingest.test/live/key");
    EXPECT_EQ(rig.sources->load(), 0);
    EXPECT_EQ(link_status(link).note, "the connection to the ingest was lost");
    // After the first session ended, even a failure to connect is a lost session.
    ASSERT_TRUE(fake::emit(-1));
    ASSERT_TRUE(status_becomes(link, [](const QuilletLinkStatus& s) {
        return s.state == QuilletLinkState{LinkStateKind::Reconnecting, 2, {}};
    }));
    rig.clock->advance(2s);
    ASSERT_TRUE(connects_reach(3));
    stop_link(std::move(link));
    const std::string err = capture.take();
    EXPECT_NE(err.find("[tandra-quillet] session lost: the connection to the ingest was lost; "
                       "trying again in 0 ms (attempt 1)\n"),
              std::string::npos);
    EXPECT_NE(err.find("[tandra-quillet] session lost: couldn't connect to the ingest (status -1); "
                       "trying again in 2000 ms (attempt 2)\n"),
              std::string::npos);
    EXPECT_NE(err.find("[tandra-quillet] session closed, its event loop ended ("),
              std::string::npos);
}

TEST_F(LinkThreadTest, EachRunningSessionEndGivesItsReason) {
    struct Case {
        int32_t code;
        const char* reason;
    };
    for (const Case c :
         {Case{-5, "the connection to the ingest was lost"},
          Case{-2, "the session broke (protocol error)"}, Case{-1, "the ingest closed the session"},
          Case{7, "the session ended (status 7)"}}) {
        fake::reset();
        LinkHandle link = start_link(rig.settings());
        ASSERT_TRUE(connects_reach(1));
        ASSERT_TRUE(fake::emit(0));
        ASSERT_TRUE(sessions_reach(link, 1));
        ASSERT_TRUE(fake::emit(c.code));
        ASSERT_TRUE(status_becomes(link, [](const QuilletLinkStatus& s) {
            return s.state.kind == LinkStateKind::Reconnecting;
        }));
        EXPECT_EQ(link_status(link).note, c.reason);
    }
}

TEST_F(LinkThreadTest, AReconnectRequestEndsTheSessionAndConnectsAgain) {
    LinkHandle link = start_link(rig.settings());
    ASSERT_TRUE(connects_reach(1));
    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(sessions_reach(link, 1));
    request_reconnect(link);
    // The session held less than 15 s: the next attempt waits 2 s.
    ASSERT_TRUE(status_becomes(link, [](const QuilletLinkStatus& s) {
        return s.state == QuilletLinkState{LinkStateKind::Reconnecting, 2, {}};
    }));
    EXPECT_EQ(link_status(link).note, "reconnect asked");
    EXPECT_EQ(link_status(link).reconnects, 1u);
    rig.clock->advance(2s);
    ASSERT_TRUE(connects_reach(2));
    EXPECT_EQ(fake::Locked()->frees, 1);
}

TEST_F(LinkThreadTest, AnIngestThatNeverAnswersTimesOutOnTheLinksClock) {
    LinkHandle link = start_link(rig.settings());
    ASSERT_TRUE(connects_reach(1));
    rig.clock->advance(11999ms);
    EXPECT_EQ(link_status(link).state.kind, LinkStateKind::Connecting);
    rig.clock->advance(1ms);
    ASSERT_TRUE(state_is(link, LinkStateKind::Reconnecting));
    EXPECT_EQ(link_status(link).note, "the ingest didn't answer in time");
    ASSERT_TRUE(fake::emit(-2, 2) || connects_reach(2));
}

TEST_F(LinkThreadTest, ACodeWhileConnectingIsAFailedConnect) {
    LinkHandle link = start_link(rig.settings());
    ASSERT_TRUE(connects_reach(1));
    ASSERT_TRUE(fake::emit(-5));
    ASSERT_TRUE(state_is(link, LinkStateKind::Reconnecting));
    EXPECT_EQ(link_status(link).note, "couldn't connect to the ingest (status -5)");
}

TEST_F(LinkThreadTest, AStreamKeyRefusedTwiceInARowRefusesTheLink) {
    LinkHandle link = start_link(rig.settings());
    ASSERT_TRUE(connects_reach(1));
    ASSERT_TRUE(fake::emit(4));
    ASSERT_TRUE(connects_reach(2));  // at once, with a fresh address
    EXPECT_EQ(fake::Locked()->connects[1].url, "https://ingest.test/live/fresh1");
    EXPECT_EQ(link_status(link).note, "the ingest refused the stream key; asking Orbisk again");
    ASSERT_TRUE(fake::emit(4));
    ASSERT_TRUE(state_is(link, LinkStateKind::Refused));
    const QuilletLinkStatus last = stop_link(std::move(link));
    EXPECT_EQ(last.state.reason, "the ingest refused the stream key");
    EXPECT_EQ(last.note, "the ingest refused the stream key");
    EXPECT_EQ(fake::Locked()->connects.size(), 2u);
}

TEST_F(LinkThreadTest, SessionsThatComeUpAndThenRefuseTheKeyDoNotLoop) {
    LinkHandle link = start_link(rig.settings());
    ASSERT_TRUE(connects_reach(1));
    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(sessions_reach(link, 1));
    ASSERT_TRUE(fake::emit(4));
    ASSERT_TRUE(connects_reach(2));
    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(sessions_reach(link, 2));
    ASSERT_TRUE(fake::emit(4));
    ASSERT_TRUE(state_is(link, LinkStateKind::Refused));
    EXPECT_EQ(fake::Locked()->connects.size(), 2u);
    EXPECT_EQ(link_status(link).reconnects, 1u);
}

TEST_F(LinkThreadTest, ASessionThatEndsOtherwiseStartsTheRefusalCountOver) {
    LinkHandle link = start_link(rig.settings());
    ASSERT_TRUE(connects_reach(1));
    ASSERT_TRUE(fake::emit(4));
    ASSERT_TRUE(connects_reach(2));
    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(sessions_reach(link, 1));
    rig.clock->advance(20s);
    ASSERT_TRUE(fake::emit(-1));
    ASSERT_TRUE(connects_reach(3));
    ASSERT_TRUE(fake::emit(4));
    ASSERT_TRUE(connects_reach(4));  // refused once more, not refused for good
    EXPECT_NE(link_status(link).state.kind, LinkStateKind::Refused);
}

TEST_F(LinkThreadTest, ASessionSourceThatRefusesForGoodRefusesTheLink) {
    QuilletLinkSettings settings = rig.settings();
    settings.session_source = []() -> std::expected<SessionAddress, SessionRefusal> {
        return std::unexpected(SessionRefusal{false, "Orbisk says the channel is suspended"});
    };
    LinkHandle link = start_link(std::move(settings));
    ASSERT_TRUE(connects_reach(1));
    ASSERT_TRUE(fake::emit(4));
    ASSERT_TRUE(state_is(link, LinkStateKind::Refused));
    EXPECT_EQ(link_status(link).state.reason, "Orbisk says the channel is suspended");
    EXPECT_EQ(link_status(link).note, "Orbisk says the channel is suspended");
}

TEST_F(LinkThreadTest, VideoThatNeverReachesTheIngestIsWarnedOfAndThenGetsAFreshSession) {
    fake::Locked()->publish_result = -1;  // the library takes nothing
    LinkHandle link = start_link(rig.settings(true, false));
    ASSERT_TRUE(connects_reach(1));
    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(sessions_reach(link, 1));
    ASSERT_TRUE(state_is(link, LinkStateKind::WaitingForVideo));
    for (int second = 0; second < 10; ++second) {
        feed_video(link, 0, keyframe_unit(), second * 1'000'000LL, true);
        rig.clock->advance(1s);
    }
    ASSERT_TRUE(status_becomes(link, [](const QuilletLinkStatus& s) {
        return s.note && s.note->find("hasn't reached") != std::string::npos;
    }));
    EXPECT_EQ(link_status(link).note,
              "video0 (Main) hasn't reached the ingest for 10 s of a session up 10 s (registered, "
              "but nothing it was given was published); asking the encoder for a keyframe again, "
              "a fresh session in 10 s if that doesn't help");
    EXPECT_GE(link_status(link).keyframe_requests, 2u);
    for (int second = 10; second < 20; ++second) {
        feed_video(link, 0, keyframe_unit(), second * 1'000'000LL, true);
        rig.clock->advance(1s);
    }
    ASSERT_TRUE(connects_reach(2));
    EXPECT_EQ(link_status(link).note,
              "video0 (Main) didn't reach the ingest in 20 s (registered, but nothing it was given "
              "was published); asking Orbisk again for a fresh session");
    EXPECT_EQ(rig.sources->load(), 1);
    EXPECT_EQ(fake::Locked()->connects[1].url, "https://ingest.test/live/fresh1");
}

TEST_F(LinkThreadTest, StallDiagnosesSayWhyATrackIsStuck) {
    LinkShared shared({{"Main", {}}}, {}, nullptr);
    VideoWatch watch;
    shared.non_keyframes[0] = 5;
    watch.non_keyframes_then = 2;
    EXPECT_EQ(stall_diagnosis(shared, 0, watch, true, true),
              "registered, but nothing it was given was published");
    EXPECT_EQ(stall_diagnosis(shared, 0, watch, true, false),
              "registered, but none of the 3 frame(s) since was a keyframe (IDR) to start it on");
    EXPECT_EQ(stall_diagnosis(shared, 0, watch, false, false),
              "never registered: none of the 3 frame(s) since was a keyframe (IDR) to start it on");
    shared.bare_keyframes[0] = 2;
    EXPECT_EQ(stall_diagnosis(shared, 0, watch, false, false),
              "never registered: 2 keyframe(s) came without SPS/PPS and the encoder's extradata "
              "had none, 3 frame(s) weren't keyframes");
}

TEST_F(LinkThreadTest, VideoThatPublishesMakesTheLinkLiveAndSilentAudioIsPrimedOnce) {
    StderrCapture capture;
    QuilletLinkSettings settings = rig.settings(true, true);
    AudioTrackSpec mono{"stem", opus_head(1), {}};
    settings.audio_tracks.push_back(mono);
    LinkHandle link = start_link(std::move(settings));
    ASSERT_TRUE(connects_reach(1));
    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(sessions_reach(link, 1));
    feed_audio(link, 0, Bytes{0xFC, 1}, 1000);
    feed_audio(link, 0, Bytes{0xFC, 2}, 21000);
    feed_video(link, 0, keyframe_unit(), 1000, true);
    ASSERT_TRUE(wait_for([] { return fake::Locked()->frames.size() == 3; }));
    rig.clock->advance(1s);
    ASSERT_TRUE(state_is(link, LinkStateKind::Live));
    // The stem sent nothing: half a second after video first reached the ingest it gets one
    // silent mono frame at audio track 0's latest time.
    rig.clock->advance(1s);
    ASSERT_TRUE(wait_for([] { return fake::Locked()->frames.size() == 4; }));
    rig.clock->advance(1s);
    {
        fake::Locked library;
        const fake::Frame& primed = library->frames.back();
        EXPECT_EQ(primed.track, 2);
        EXPECT_EQ(primed.data, Bytes({0xF8, 0xFF, 0xFE}));
        EXPECT_EQ(primed.timestamp, 20000u);
    }
    ASSERT_TRUE(
        status_becomes(link, [](const QuilletLinkStatus& s) { return s.video_frames == 1; }));
    const QuilletLinkStatus last = stop_link(std::move(link));
    EXPECT_EQ(last.state.kind, LinkStateKind::Stopped);
    EXPECT_EQ(last.audio_frames, 3u);
    EXPECT_EQ(fake::Locked()->frames.size(), 4u);
    const std::string err = capture.take();
    EXPECT_NE(err.find("[tandra-quillet] stem: nothing sent since the session came up; primed with "
                       "one silent frame so the ingest serves it\n"),
              std::string::npos);
    EXPECT_EQ(err.find("[tandra-quillet] mic: nothing sent"), std::string::npos);
}

TEST_F(LinkThreadTest, ALinkWhoseThreadCouldNotStartSaysSo) {
    QuilletLinkSettings settings = rig.settings();
    settings.start_thread = [](std::string,
                               std::function<void()>) -> std::expected<NamedThread, std::string> {
        return std::unexpected(std::string("Resource temporarily unavailable"));
    };
    StderrCapture capture;
    LinkHandle link = start_link(std::move(settings));
    const std::string err = capture.take();
    EXPECT_FALSE(link.has_thread());
    const std::string text =
        "the Quillet link couldn't start its thread (Resource temporarily unavailable)";
    EXPECT_EQ(link_status(link).state, (QuilletLinkState{LinkStateKind::Failed, 0, text}));
    EXPECT_NE(err.find("[tandra-quillet] " + text + "\n"), std::string::npos);
    feed_video(link, 0, keyframe_unit(), 0, true);
    EXPECT_EQ(link.shared().unsent.load(), 1u);
    const QuilletLinkStatus last = stop_link(std::move(link));
    EXPECT_EQ(last.state.kind, LinkStateKind::Failed);
    output::SinkStatus status;
    publish_quillet_status(last, status);
    EXPECT_EQ(status.phase, "failed");
    EXPECT_EQ(status.error, text);
}

TEST_F(LinkThreadTest, ALinkOnAChosenCardBindsItsSessionsAndReconnectsWhenTheCardGoes) {
    auto present = std::make_shared<std::atomic<bool>>(true);
    QuilletLinkSettings settings = rig.settings();
    output::stream::NetworkChoice choice;
    choice.preferred = output::stream::CardReference{"eth9", std::nullopt};
    settings.network_choice = choice;
    settings.cards = [present]() -> std::expected<output::stream::NetworkCards, std::string> {
        if (!present->load()) {
            return output::stream::NetworkCards{};
        }
        output::stream::NetworkCard card;
        card.name = "eth9";
        card.index = 5;
        card.up = true;
        card.link = true;
        card.addresses.push_back(*output::stream::parse_ip("192.0.2.7"));
        return output::stream::NetworkCards{card};
    };
    LinkHandle link = start_link(std::move(settings));
    ASSERT_TRUE(connects_reach(1));
    {
        fake::Locked library;
        EXPECT_TRUE(library->connects[0].bound);
        EXPECT_EQ(library->connects[0].struct_size, 32u);
        EXPECT_EQ(library->connects[0].if_index, 5u);
        EXPECT_EQ(library->connects[0].card_name, "eth9");
        EXPECT_EQ(library->connects[0].ipv4, "192.0.2.7");
        EXPECT_EQ(library->connects[0].ipv6, std::nullopt);
    }
    EXPECT_EQ(link_status(link).network, "eth9");
    ASSERT_TRUE(fake::emit(0));
    ASSERT_TRUE(sessions_reach(link, 1));
    present->store(false);
    ASSERT_TRUE(status_becomes(link, [](const QuilletLinkStatus& s) {
        return s.state.kind == LinkStateKind::Reconnecting;
    }));
    EXPECT_EQ(link_status(link).note, "eth9 disconnected");
    rig.clock->advance(2s);
    ASSERT_TRUE(connects_reach(2));
    EXPECT_FALSE(fake::Locked()->connects[1].bound);  // the card is gone: the default route
    ASSERT_TRUE(status_becomes(
        link, [](const QuilletLinkStatus& s) { return s.network_note == "eth9 isn't connected"; }));
    EXPECT_EQ(link_status(link).network, std::nullopt);
}

}  // namespace
}  // namespace tandra::quillet
