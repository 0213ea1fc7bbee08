#include "quillet/transport/client/h3_webtransport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "quillet/transport/adapters/wt_connection.h"
#include "quillet/transport/h3/quic_varint.h"
#include "quillet/transport/qpack/qpack.h"

namespace quillet::transport::client {
namespace {

using Bytes = std::string;

class FakeQuic : public QuicStreams {
public:
    std::optional<int64_t> OpenStream(bool uni) override {
        int64_t& next = uni ? next_uni_ : next_bidi_;
        const int64_t id = next;
        next += 4;
        sent[id];
        return id;
    }
    bool Send(int64_t stream, std::string_view data, bool fin) override {
        auto it = sent.find(stream);
        if (it == sent.end() || fins[stream]) return false;
        it->second.append(data);
        fins[stream] = fin;
        return true;
    }
    uint64_t buffered_bytes(int64_t stream) const override {
        const auto it = unwritten.find(stream);
        return it == unwritten.end() ? 0 : it->second;
    }
    std::map<int64_t, uint64_t> unwritten;
    uint64_t streams_left(bool) const override { return 10; }

    std::map<int64_t, Bytes> sent;
    std::map<int64_t, bool> fins;

private:
    int64_t next_bidi_ = 0;
    int64_t next_uni_ = 2;
};

struct Events : ConnectionHandler {
    std::vector<Bytes> seen;
    std::vector<std::unique_ptr<WtStream>> incoming;
    void OnConnected(WtConnection*) override { seen.push_back("connected"); }
    void OnIncomingStream(WtConnection*, std::unique_ptr<WtStream> s, bool uni) override {
        seen.push_back(std::string("incoming ") + (uni ? "uni" : "bidi"));
        incoming.push_back(std::move(s));
    }
    void OnSessionClosed(WtConnection*, uint32_t code, const std::string& m) override {
        seen.push_back("closed " + std::to_string(code) + " " + m);
    }
    void OnSessionGone(WtConnection*) override { seen.push_back("gone"); }
};

Bytes varint(uint64_t v) {
    Bytes out;
    h3::AppendQuicVarInt(out, v);
    return out;
}

Bytes server_settings(bool webtransport) {
    h3::Settings s{{h3::kSettingQpackMaxTableCapacity, 0}};
    if (webtransport) {
        s[h3::kSettingEnableConnectProtocol] = 1;
        s[h3::kSettingH3Datagram] = 1;
        s[h3::kSettingWebTransportMaxSessions] = 1;
    }
    return varint(h3::kStreamControl) + h3::EncodeSettingsFrame(s);
}

class H3WebTransportTest : public ::testing::Test {
protected:
    void Open() {
        ASSERT_TRUE(session.OpenControlStreams());
        session.OnStreamData(3, server_settings(true), false);
        ASSERT_TRUE(session.settings_received());
        ASSERT_TRUE(h3::SupportsWebTransport(session.server_settings()));
        ASSERT_TRUE(session.SendConnect({"relay.example", "/live?k=1", ""}));
        session.SetVisitor(connection.MakeVisitor());
        const Bytes answer = qpack::EncodeHeaderBlock({{":status", "200"}});
        session.OnStreamData(0, h3::EncodeFrame(h3::kFrameHeaders, answer), false);
    }

    FakeQuic quic;
    H3WebTransport session{quic};
    Events events;
    WtConnection connection{&session, &events};
};

TEST_F(H3WebTransportTest, ControlStreamsCarryOurSettingsAndTheQpackStreamTypes) {
    ASSERT_TRUE(session.OpenControlStreams());
    EXPECT_EQ(quic.sent[2], varint(0) + h3::EncodeClientSettingsFrame());
    EXPECT_EQ(quic.sent[6], varint(2));
    EXPECT_EQ(quic.sent[10], varint(3));
}

TEST_F(H3WebTransportTest, TheExtendedConnectCarriesExactlyFiveFields) {
    ASSERT_TRUE(session.SendConnect({"relay.example", "/p", ""}));
    const Bytes& request = quic.sent[0];
    h3::FrameReader reader;
    qpack::HeaderFields fields;
    reader.on_frame = [&](uint64_t type, std::string_view payload) {
        ASSERT_EQ(type, h3::kFrameHeaders);
        ASSERT_TRUE(qpack::DecodeHeaderBlock(payload, &fields));
    };
    ASSERT_TRUE(reader.Feed(request));
    EXPECT_EQ(fields, (qpack::HeaderFields{{":scheme", "https"},
                                           {":authority", "relay.example"},
                                           {":path", "/p"},
                                           {":method", "CONNECT"},
                                           {":protocol", "webtransport"}}));
    EXPECT_FALSE(quic.fins[0]);
}

TEST_F(H3WebTransportTest, AvailableProtocolsAddASixthQuotedField) {
    ASSERT_TRUE(session.SendConnect({"r", "/", "moqt-17"}));
    h3::FrameReader reader;
    qpack::HeaderFields fields;
    reader.on_frame = [&](uint64_t, std::string_view p) { qpack::DecodeHeaderBlock(p, &fields); };
    reader.Feed(quic.sent[0]);
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[5], (std::pair<std::string, std::string>{"wt-available-protocols",
                                                               "\"moqt-17\""}));
}

TEST_F(H3WebTransportTest, ServerWithoutWebTransportIsSeenInItsSettings) {
    session.OnStreamData(3, server_settings(false), false);
    EXPECT_TRUE(session.settings_received());
    EXPECT_FALSE(h3::SupportsWebTransport(session.server_settings()));
}

TEST_F(H3WebTransportTest, AnAnsweredConnectOpensTheSessionAndStreamsCarryThePrefix) {
    Open();
    EXPECT_EQ(events.seen, (std::vector<Bytes>{"connected"}));
    auto stream = connection.OpenStream(true);
    ASSERT_NE(stream, nullptr);
    const int64_t id = static_cast<int64_t>(stream->id());
    const uint8_t header[] = {0x18, 0x03, 0x00, 0x80};
    ASSERT_TRUE(stream->Write(header, sizeof header, true, nullptr));
    EXPECT_EQ(quic.sent[id], h3::WebTransportUniPrefix(0) + Bytes("\x18\x03\x00\x80", 4));
    EXPECT_TRUE(quic.fins[id]);
}

TEST_F(H3WebTransportTest, ARefusedConnectClosesTheSessionWithItsStatus) {
    session.SetVisitor(connection.MakeVisitor());
    ASSERT_TRUE(session.SendConnect({"r", "/", ""}));
    session.OnStreamData(0, h3::EncodeFrame(h3::kFrameHeaders,
                                            qpack::EncodeHeaderBlock({{":status", "404"}})),
                         false);
    EXPECT_EQ(events.seen, (std::vector<Bytes>{
                               "closed 404 the server refused the WebTransport session (status 404)"}));
}

TEST_F(H3WebTransportTest, TheServersCloseCapsuleEndsTheSession) {
    Open();
    session.OnStreamData(0, h3::EncodeFrame(h3::kFrameData, h3::EncodeCloseSessionCapsule(9, "bye")),
                         false);
    EXPECT_EQ(events.seen.back(), "closed 9 bye");
}

TEST_F(H3WebTransportTest, OurCloseSendsTheCapsuleAndFin) {
    Open();
    const size_t before = quic.sent[0].size();
    connection.Close(0, "client disconnect");
    EXPECT_EQ(quic.sent[0].substr(before),
              h3::EncodeFrame(h3::kFrameData,
                              h3::EncodeCloseSessionCapsule(0, "client disconnect")));
    EXPECT_TRUE(quic.fins[0]);
    EXPECT_EQ(events.seen.back(), "closed 0 client disconnect");
}

TEST_F(H3WebTransportTest, APeerStreamOfTheSessionIsAdoptedWithItsData) {
    Open();
    session.OnStreamData(7, h3::WebTransportUniPrefix(0) + "xy", false);
    ASSERT_EQ(events.seen.back(), "incoming uni");
    ASSERT_EQ(events.incoming.size(), 1u);
    // Peer streams of another session, or of another kind, are left alone.
    session.OnStreamData(11, h3::WebTransportUniPrefix(4) + "z", false);
    session.OnStreamData(15, varint(0x21) + "z", false);
    EXPECT_EQ(events.incoming.size(), 1u);
}

TEST_F(H3WebTransportTest, OversizedControlFramesAreAProtocolError) {
    Bytes huge = varint(h3::kStreamControl) + varint(h3::kFrameSettings) + varint(1 << 20);
    session.OnStreamData(3, huge, false);
    EXPECT_FALSE(session.protocol_error().empty());
    EXPECT_FALSE(session.settings_received());
}

TEST_F(H3WebTransportTest, AStreamWhoseBytesHaveLeftHearsItCanWrite) {
    Open();
    auto stream = connection.OpenStream(true);
    struct Writable : StreamHandler {
        int can_write = 0;
        void OnReceive(WtStream*, const Chunk*, size_t, size_t) override {}
        void OnWriteDone(WtStream*, void*) override {}
        void OnFin(WtStream*) override {}
        void OnReset(WtStream*, uint64_t) override {}
        void OnWriteClosed(WtStream*) override {}
        void OnCanWrite(WtStream*) override { ++can_write; }
    } handler;
    stream->Attach(&handler, false);
    const int64_t id = static_cast<int64_t>(stream->id());
    quic.unwritten[id] = 100;
    session.OnTurn();
    EXPECT_EQ(handler.can_write, 0);
    quic.unwritten[id] = 0;
    session.OnTurn();
    EXPECT_EQ(handler.can_write, 1);
    session.OnTurn();
    EXPECT_EQ(handler.can_write, 1);
    // Bytes written and gone within one turn are heard of as well.
    const uint8_t b = 1;
    ASSERT_TRUE(stream->Write(&b, 1, false, nullptr));
    session.OnTurn();
    EXPECT_EQ(handler.can_write, 2);
}

TEST_F(H3WebTransportTest, StreamsGoneFromTheConnectionAreGoneForTheirHandles) {
    Open();
    auto stream = connection.OpenStream(true);
    const uint8_t b = 1;
    struct Nop : StreamHandler {
        void OnReceive(WtStream*, const Chunk*, size_t, size_t) override {}
        void OnWriteDone(WtStream*, void*) override {}
        void OnFin(WtStream*) override {}
        void OnReset(WtStream*, uint64_t) override {}
        void OnWriteClosed(WtStream*) override {}
    } nop;
    stream->Attach(&nop, false);
    session.OnStopSending(static_cast<int64_t>(stream->id()));
    EXPECT_TRUE(stream->gone());
    EXPECT_FALSE(stream->Write(&b, 1, false, nullptr));
    auto other = connection.OpenStream(true);
    other->Attach(&nop, false);
    session.OnStreamClosed(static_cast<int64_t>(other->id()));
    EXPECT_TRUE(other->gone());
}

}  // namespace
}  // namespace quillet::transport::client
