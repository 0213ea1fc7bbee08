#include "quillet/session/control_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet/transport/adapters/wt_connection.h"
#include "quillet/transport/testing/fake_webtransport.h"

namespace quillet::session {
namespace {

using quillet::testing::FakeSession;
using quillet::testing::FakeStream;

struct Recorder : IetfControlHandler {
    std::vector<std::string> events;
    bool detach_on_setup = false;
    void OnSetup(IetfControlStream* s, const wire::Setup& m) override {
        std::string agent;
        m.params.GetBytes(7, &agent);
        events.push_back("setup " + agent);
        if (detach_on_setup) {
            s->Detach();
        }
    }
    void OnSubscribe(IetfControlStream*, const wire::Subscribe& m) override {
        events.push_back("subscribe " + std::to_string(m.request_id) + " " + m.track_name);
    }
    void OnSubscribeUpdate(IetfControlStream*, const wire::SubscribeUpdate& m) override {
        events.push_back("update " + std::to_string(m.request_id));
    }
    void OnUnsubscribe(IetfControlStream*, const wire::Unsubscribe& m) override {
        events.push_back("unsubscribe " + std::to_string(m.request_id));
    }
    void OnGoaway(IetfControlStream*, const wire::Goaway& m) override {
        events.push_back("goaway " + m.new_session_uri);
    }
    void OnUnknownMessage(IetfControlStream*, uint64_t type, size_t length) override {
        events.push_back("unknown " + std::to_string(type) + " " + std::to_string(length));
    }
    void OnControlError(IetfControlStream*, const char* reason) override {
        events.push_back(std::string("error ") + reason);
    }
    void OnPeerClosed(IetfControlStream*) override { events.push_back("peer-closed"); }
    void OnControlStreamGone(IetfControlStream*) override { events.push_back("gone"); }
};

class ControlStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto stream = connection.OpenStream(false);
        fake = session.stream(stream->id());
        control = std::make_unique<IetfControlStream>(std::move(stream), &recorder);
        ASSERT_TRUE(control->Start());
    }

    FakeSession session;
    transport::WtConnection connection{&session, nullptr};
    Recorder recorder;
    FakeStream* fake = nullptr;
    std::unique_ptr<IetfControlStream> control;
};

const std::string kUnsubscribe300("\x0A\x00\x02\x81\x2C", 5);
const std::string kSetupAgent("\xAF\x00\x00\x06\x07\x04" "abcd", 10);

TEST_F(ControlStreamTest, MessageSplitByteByByteIsDeliveredOnceWhenComplete) {
    for (size_t i = 0; i + 1 < kUnsubscribe300.size(); ++i) {
        fake->Deliver(kUnsubscribe300.substr(i, 1));
        EXPECT_TRUE(recorder.events.empty());
    }
    fake->Deliver(kUnsubscribe300.substr(kUnsubscribe300.size() - 1));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"unsubscribe 300"}));
    EXPECT_EQ(control->buffered(), 0u);
}

TEST_F(ControlStreamTest, SeveralMessagesInOneChunkAreDeliveredInOrder) {
    const std::string subscribe("\x03\x00\x08\x09\x00\x00\x03" "cam" "\x00", 11);
    fake->Deliver(kSetupAgent + subscribe + kUnsubscribe300);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"setup abcd", "subscribe 9 cam", "unsubscribe 300"}));
}

TEST_F(ControlStreamTest, EmptySetupAndUnknownTypeAreDispatched) {
    fake->Deliver(std::string("\xAF\x00\x00\x00", 4) + std::string("\x09\x00\x03xyz", 6) +
                  kUnsubscribe300);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"setup ", "unknown 9 3", "unsubscribe 300"}));
}

TEST_F(ControlStreamTest, ReservedHeaderFormIsMalformedAndCutHeaderWaits) {
    fake->Deliver(std::string("\x0A", 1));
    EXPECT_TRUE(recorder.events.empty());
    FakeSession other;
    transport::WtConnection c2{&other, nullptr};
    auto s = c2.OpenStream(false);
    FakeStream* f2 = other.stream(s->id());
    Recorder r2;
    IetfControlStream cs(std::move(s), &r2);
    cs.Start();
    f2->Deliver(std::string("\xFC\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 11));
    EXPECT_EQ(r2.events, (std::vector<std::string>{"error malformed message header"}));
    EXPECT_TRUE(cs.wire_dead());
}

TEST_F(ControlStreamTest, SubscribeWithThirtyThreeNamespaceElementsFailsAndStopsDelivery) {
    std::string body("\x01\x00\x21", 3);
    for (int i = 0; i < 33; ++i) {
        body += std::string("\x01" "a", 2);
    }
    body += std::string("\x01" "t" "\x00", 3);
    std::string message("\x03\x00", 2);
    message += static_cast<char>(body.size());
    fake->Deliver(message + body + kUnsubscribe300);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"error decode Subscribe body failed"}));
    fake->Deliver(kUnsubscribe300, true);
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(ControlStreamTest, FinAfterACompleteMessageIsPeerClosed) {
    fake->Deliver(kUnsubscribe300, true);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"unsubscribe 300", "peer-closed"}));
}

TEST_F(ControlStreamTest, FinWithHalfAMessageIsAnError) {
    fake->Deliver(kUnsubscribe300.substr(0, 3), true);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"error control stream FIN'd with partial message"}));
}

TEST_F(ControlStreamTest, ResetWithCodeZeroAndNothingBufferedIsPeerClosed) {
    fake->DeliverReset(0);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"peer-closed"}));
}

TEST_F(ControlStreamTest, ResetWithCodeZeroAndPartialMessageIsAnError) {
    fake->Deliver(kUnsubscribe300.substr(0, 2));
    fake->DeliverReset(0);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"error peer reset write side with partial message"}));
}

TEST_F(ControlStreamTest, ResetWithACodeIsAnErrorNamingIt) {
    fake->DeliverReset(7);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"error peer reset control stream (code=7)"}));
    fake->Deliver(kUnsubscribe300, true);
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(ControlStreamTest, HandlerThatDetachesStopsTheDrain) {
    recorder.detach_on_setup = true;
    fake->Deliver(kSetupAgent + kUnsubscribe300);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"setup abcd"}));
}

TEST_F(ControlStreamTest, BytesBufferedBeforeStartAreReadAtStart) {
    FakeSession other;
    transport::WtConnection c2{&other, nullptr};
    auto s = c2.OpenStream(false);
    FakeStream* f2 = other.stream(s->id());
    f2->Deliver(kUnsubscribe300);
    Recorder r2;
    IetfControlStream cs(std::move(s), &r2);
    ASSERT_TRUE(cs.Start());
    EXPECT_EQ(r2.events, (std::vector<std::string>{"unsubscribe 300"}));
}

TEST_F(ControlStreamTest, SendsAreWrittenToTheStream) {
    wire::Setup setup;
    setup.params.SetImplementation("abcd");
    ASSERT_TRUE(control->SendSetup(setup));
    wire::SubscribeOk ok;
    ok.request_id = 5;
    ok.params.SetInt(0x22, 2);
    ASSERT_TRUE(control->SendSubscribeOk(ok));
    EXPECT_EQ(fake->written(), kSetupAgent + std::string("\x04\x00\x04\x05\x01\x22\x02", 7));
}

TEST_F(ControlStreamTest, SubscribeOkLargerThanItsScratchIsNotSent) {
    wire::SubscribeOk ok;
    ok.params.SetBytes(1, std::string(5000, 'x'));
    EXPECT_FALSE(control->SendSubscribeOk(ok));
    EXPECT_TRUE(fake->written().empty());
}

TEST_F(ControlStreamTest, RefusedWriteFails) {
    fake->refuse_writes = true;
    wire::RequestError e;
    EXPECT_FALSE(control->SendRequestError(e));
}

TEST_F(ControlStreamTest, StreamGoneIsForwarded) {
    session.DestroyStream(fake->GetStreamId());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"gone"}));
    wire::RequestError e;
    EXPECT_FALSE(control->SendRequestError(e));
}

TEST_F(ControlStreamTest, ManyMessagesKeepTheBufferSmall) {
    std::string many;
    for (int i = 0; i < 1000; ++i) {
        many += kUnsubscribe300;
    }
    many += kUnsubscribe300.substr(0, 2);
    fake->Deliver(many);
    EXPECT_EQ(recorder.events.size(), 1000u);
    EXPECT_EQ(control->buffered(), 2u);
    fake->Deliver(kUnsubscribe300.substr(2));
    EXPECT_EQ(recorder.events.size(), 1001u);
    EXPECT_EQ(control->buffered(), 0u);
}

}  // namespace
}  // namespace quillet::session
