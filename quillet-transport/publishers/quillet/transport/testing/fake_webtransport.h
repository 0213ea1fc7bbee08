// An in-memory WebTransport session for tests: streams keep what was written to them, tests
// deliver the peer's bytes, resets and closes, and decide which opens and writes succeed.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "quillet/transport/webtransport.h"

namespace quillet::testing {

class FakeSession;

class FakeStream : public webtransport::Stream {
public:
    FakeStream(webtransport::StreamId id, bool unidirectional) : id_(id), uni_(unidirectional) {}

    webtransport::ReadResult Read(std::string* output) override;
    webtransport::Status Writev(std::span<const std::string_view> data,
                                const webtransport::WriteOptions& options) override;
    void SetVisitor(std::unique_ptr<webtransport::StreamVisitor> visitor) override {
        visitor_ = std::move(visitor);
    }
    webtransport::StreamVisitor* visitor() override { return visitor_.get(); }
    webtransport::StreamId GetStreamId() const override { return id_; }

    // The peer's bytes (and FIN), then the visitor is told it can read.
    void Deliver(const std::string& bytes, bool fin = false);
    void DeliverReset(uint64_t code);
    void DeliverStopSending(uint64_t code);
    void SignalCanWrite();

    bool unidirectional() const { return uni_; }
    const std::string& written() const { return written_; }
    bool fin_sent() const { return fin_sent_; }
    size_t writes() const { return writes_; }

    // While set, data writes are refused (as a stream that cannot take more).
    bool refuse_writes = false;
    // The status a FIN is refused with, when it is not OK.
    webtransport::Status fin_status{};

private:
    webtransport::StreamId id_;
    bool uni_;
    std::string incoming_;
    bool incoming_fin_ = false;
    bool fin_delivered_ = false;
    std::string written_;
    bool fin_sent_ = false;
    size_t writes_ = 0;
    std::unique_ptr<webtransport::StreamVisitor> visitor_;
};

class FakeSession : public webtransport::Session {
public:
    FakeSession() = default;
    ~FakeSession() override;

    void SetVisitor(std::unique_ptr<webtransport::SessionVisitor> visitor) {
        visitor_ = std::move(visitor);
    }
    webtransport::SessionVisitor* visitor() { return visitor_.get(); }

    bool CanOpenNextOutgoingBidirectionalStream() override { return bidi_budget > 0; }
    bool CanOpenNextOutgoingUnidirectionalStream() override { return uni_budget > 0; }
    webtransport::Stream* OpenOutgoingBidirectionalStream() override;
    webtransport::Stream* OpenOutgoingUnidirectionalStream() override;
    webtransport::Stream* AcceptIncomingBidirectionalStream() override;
    webtransport::Stream* AcceptIncomingUnidirectionalStream() override;
    webtransport::Stream* GetStreamById(webtransport::StreamId id) override;
    void CloseSession(webtransport::SessionErrorCode code, std::string_view message) override;

    // A stream the peer opened; the visitor hears that one is waiting.
    FakeStream* PeerOpens(bool unidirectional, bool announce = true);
    // The transport forgets the stream (its visitor is destroyed with it).
    void DestroyStream(webtransport::StreamId id);
    // The session's visitor is destroyed (the transport dropped the session).
    void DropVisitor() { visitor_.reset(); }

    FakeStream* stream(webtransport::StreamId id);
    // Outgoing streams in the order they were opened.
    std::vector<FakeStream*> opened(bool unidirectional) const;

    int bidi_budget = 100;
    int uni_budget = 1000;
    bool closed = false;
    webtransport::SessionErrorCode close_code = 0;
    std::string close_message;
    std::map<webtransport::StreamId, uint64_t> buffered;

private:
    std::map<webtransport::StreamId, std::unique_ptr<FakeStream>> streams_;
    std::vector<webtransport::StreamId> opened_order_;
    std::deque<FakeStream*> waiting_bidi_;
    std::deque<FakeStream*> waiting_uni_;
    webtransport::StreamId next_bidi_ = 0;
    webtransport::StreamId next_uni_ = 2;
    webtransport::StreamId next_peer_bidi_ = 1;
    webtransport::StreamId next_peer_uni_ = 3;
    std::unique_ptr<webtransport::SessionVisitor> visitor_;
};

}  // namespace quillet::testing
