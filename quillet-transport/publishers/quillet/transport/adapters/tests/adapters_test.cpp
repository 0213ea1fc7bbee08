#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet/log/log_sink.h"
#include "quillet/transport/adapters/wt_connection.h"
#include "quillet/transport/testing/fake_webtransport.h"

namespace quillet::transport {
namespace {

using testing::FakeSession;
using testing::FakeStream;

struct RecordingStreamHandler : StreamHandler {
    std::vector<std::string> events;
    bool detach_on_receive = false;
    void OnReceive(WtStream* s, const Chunk* chunks, size_t count, size_t total) override {
        std::string bytes;
        for (size_t i = 0; i < count; ++i) {
            bytes.append(reinterpret_cast<const char*>(chunks[i].data), chunks[i].length);
        }
        events.push_back("receive " + bytes + " " + std::to_string(total));
        if (detach_on_receive) {
            s->Detach();
        }
    }
    void OnWriteDone(WtStream*, void* cookie) override {
        events.push_back(std::string("done ") + static_cast<const char*>(cookie));
    }
    void OnFin(WtStream*) override { events.push_back("fin"); }
    void OnReset(WtStream*, uint64_t code) override {
        events.push_back("reset " + std::to_string(code));
    }
    void OnWriteClosed(WtStream*) override { events.push_back("write-closed"); }
    void OnStreamGone(WtStream*) override { events.push_back("gone"); }
    void OnCanWrite(WtStream*) override { events.push_back("can-write"); }
};

struct RecordingConnectionHandler : ConnectionHandler {
    std::vector<std::string> events;
    std::vector<std::unique_ptr<WtStream>> streams;
    void OnConnected(WtConnection*) override { events.push_back("connected"); }
    void OnIncomingStream(WtConnection*, std::unique_ptr<WtStream> s, bool uni) override {
        events.push_back("incoming " + std::to_string(s->id()) + (uni ? " uni" : " bidi"));
        streams.push_back(std::move(s));
    }
    void OnSessionClosed(WtConnection*, uint32_t code, const std::string& m) override {
        events.push_back("closed " + std::to_string(code) + " " + m);
    }
    void OnSessionGone(WtConnection*) override { events.push_back("gone"); }
    void OnDatagram(WtConnection*, const uint8_t*, size_t n) override {
        events.push_back("datagram " + std::to_string(n));
    }
};

TEST(Adapters, VisitorForwardsSessionEventsToTheHandler) {
    FakeSession session;
    RecordingConnectionHandler handler;
    WtConnection connection(&session, &handler);
    session.SetVisitor(connection.MakeVisitor());
    session.visitor()->OnSessionReady();
    session.visitor()->OnDatagramReceived("abc");
    session.visitor()->OnSessionClosed(7, "bye");
    session.DropVisitor();
    EXPECT_EQ(handler.events,
              (std::vector<std::string>{"connected", "datagram 3", "closed 7 bye", "gone"}));
    EXPECT_EQ(connection.session(), nullptr);
    EXPECT_EQ(connection.OpenStream(true), nullptr);
}

TEST(Adapters, EventsAfterTheConnectionIsDestroyedReachNobody) {
    FakeSession session;
    RecordingConnectionHandler handler;
    {
        WtConnection connection(&session, &handler);
        session.SetVisitor(connection.MakeVisitor());
    }
    session.visitor()->OnSessionClosed(0, "");
    session.PeerOpens(false);
    session.visitor()->OnDatagramReceived("x");
    session.DropVisitor();
    EXPECT_TRUE(handler.events.empty());
}

TEST(Adapters, TwoWaitingPeerStreamsArriveInOrder) {
    FakeSession session;
    RecordingConnectionHandler handler;
    WtConnection connection(&session, &handler);
    session.SetVisitor(connection.MakeVisitor());
    session.PeerOpens(false, false);
    session.PeerOpens(false, false);
    session.visitor()->OnIncomingBidirectionalStreamAvailable();
    EXPECT_EQ(handler.events, (std::vector<std::string>{"incoming 1 bidi", "incoming 5 bidi"}));
}

TEST(Adapters, OpenStreamWithoutBudgetDoesNotOpen) {
    FakeSession session;
    RecordingConnectionHandler handler;
    WtConnection connection(&session, &handler);
    session.uni_budget = 0;
    EXPECT_EQ(connection.OpenStream(true), nullptr);
    EXPECT_TRUE(session.opened(true).empty());
    auto bidi = connection.OpenStream(false);
    ASSERT_NE(bidi, nullptr);
    EXPECT_EQ(bidi->id(), 0u);
}

TEST(Adapters, CloseMarksClosedByUs) {
    FakeSession session;
    RecordingConnectionHandler handler;
    WtConnection connection(&session, &handler);
    connection.Close(0, "goaway");
    EXPECT_TRUE(connection.closed_by_us());
    EXPECT_TRUE(session.closed);
    EXPECT_EQ(session.close_message, "goaway");
}

TEST(Adapters, AttachWithReadNowDeliversDataAndFinBeforeReturning) {
    FakeSession session;
    RecordingConnectionHandler ch;
    WtConnection connection(&session, &ch);
    session.SetVisitor(connection.MakeVisitor());
    FakeStream* peer = session.PeerOpens(false);
    peer->Deliver("hello", true);
    ASSERT_EQ(ch.streams.size(), 1u);
    RecordingStreamHandler handler;
    ASSERT_TRUE(ch.streams[0]->Attach(&handler, true));
    EXPECT_EQ(handler.events, (std::vector<std::string>{"receive hello 5", "fin"}));
}

TEST(Adapters, WriteAfterResetStopSendingOrGoneFails) {
    FakeSession session;
    RecordingConnectionHandler ch;
    WtConnection connection(&session, &ch);
    for (int kind = 0; kind < 3; ++kind) {
        auto stream = connection.OpenStream(true);
        RecordingStreamHandler handler;
        ASSERT_TRUE(stream->Attach(&handler, false));
        FakeStream* fake = session.stream(stream->id());
        const uint8_t byte = 1;
        char cookie[] = "c";
        ASSERT_TRUE(stream->Write(&byte, 1, false, cookie));
        if (kind == 0) {
            fake->DeliverReset(3);
        } else if (kind == 1) {
            fake->DeliverStopSending(3);
        } else {
            session.DestroyStream(stream->id());
        }
        EXPECT_TRUE(stream->gone());
        EXPECT_FALSE(stream->Write(&byte, 1, false, cookie));
        if (kind != 2) {
            EXPECT_EQ(fake->writes(), 1u);
        } else {
            EXPECT_EQ(handler.events.back(), "gone");
        }
        stream->Detach();
    }
}

TEST(Adapters, WriteWithFinFinishesAndReportsTheCookie) {
    FakeSession session;
    RecordingConnectionHandler ch;
    WtConnection connection(&session, &ch);
    auto stream = connection.OpenStream(true);
    RecordingStreamHandler handler;
    stream->Attach(&handler, false);
    const uint8_t bytes[] = {1, 2};
    char cookie[] = "block";
    ASSERT_TRUE(stream->Write(bytes, 2, true, cookie));
    FakeStream* fake = session.stream(stream->id());
    EXPECT_EQ(fake->written(), std::string("\x01\x02", 2));
    EXPECT_TRUE(fake->fin_sent());
    EXPECT_EQ(handler.events, (std::vector<std::string>{"done block"}));
}

TEST(Adapters, DetachedHandleHearsNothingWhenItsStreamGoes) {
    FakeSession session;
    RecordingConnectionHandler ch;
    WtConnection connection(&session, &ch);
    auto stream = connection.OpenStream(true);
    RecordingStreamHandler handler;
    stream->Attach(&handler, false);
    stream->Detach();
    stream.reset();
    session.DestroyStream(2);
    EXPECT_TRUE(handler.events.empty());
}

struct Lines {
    std::vector<std::string> lines;
};
void record(void* user, uint32_t, const char* text) {
    static_cast<Lines*>(user)->lines.emplace_back(text);
}

TEST(Adapters, FinRefusedByFailedPreconditionIsSilentAndOtherwiseWarned) {
    Lines lines;
    log::SetLogSink(record, &lines);
    FakeSession session;
    RecordingConnectionHandler ch;
    WtConnection connection(&session, &ch);
    auto stream = connection.OpenStream(true);
    FakeStream* fake = session.stream(stream->id());
    fake->fin_status = {webtransport::StatusCode::kFailedPrecondition, "no"};
    stream->Finish();
    EXPECT_TRUE(lines.lines.empty());
    fake->fin_status = {webtransport::StatusCode::kError, "flow control"};
    stream->Finish();
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_EQ(lines.lines[0], "Quillet transport: FIN refused on stream 2: flow control");
    log::SetLogSink(nullptr, nullptr);
}

TEST(Adapters, HandlerThatDetachesDuringAReadGetsNoFurtherCalls) {
    FakeSession session;
    RecordingConnectionHandler ch;
    WtConnection connection(&session, &ch);
    session.SetVisitor(connection.MakeVisitor());
    FakeStream* peer = session.PeerOpens(false);
    RecordingStreamHandler handler;
    handler.detach_on_receive = true;
    ch.streams[0]->Attach(&handler, false);
    peer->Deliver("ab", true);
    EXPECT_EQ(handler.events, (std::vector<std::string>{"receive ab 2"}));
}

}  // namespace
}  // namespace quillet::transport
