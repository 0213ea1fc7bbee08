// The Quillet control stream: one bidirectional WebTransport stream carrying framed control
// messages. Received bytes are cut into whole messages, decoded and handed to an
// IetfControlHandler; the publisher's messages are encoded and written. Loop thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quillet/ietf/wire/messages.h"
#include "quillet/transport/adapters/wt_stream.h"

namespace quillet::session {

namespace wire = quillet::ietf::wire;

class IetfControlStream;

class IetfControlHandler {
public:
    virtual ~IetfControlHandler() = default;
    virtual void OnSetup(IetfControlStream* stream, const wire::Setup& message) = 0;
    virtual void OnSubscribe(IetfControlStream* stream, const wire::Subscribe& message) = 0;
    virtual void OnSubscribeUpdate(IetfControlStream* stream,
                                   const wire::SubscribeUpdate& message) = 0;
    virtual void OnUnsubscribe(IetfControlStream* stream, const wire::Unsubscribe& message) = 0;
    virtual void OnGoaway(IetfControlStream* stream, const wire::Goaway& message) = 0;
    virtual void OnSubscribeOk(IetfControlStream*, const wire::SubscribeOk&) {}
    virtual void OnRequestError(IetfControlStream*, const wire::RequestError&) {}
    virtual void OnPublishNamespaceOk(IetfControlStream*, const wire::PublishNamespaceOk&) {}
    virtual void OnUnknownMessage(IetfControlStream* stream, uint64_t type,
                                  size_t body_length) = 0;
    virtual void OnControlError(IetfControlStream* stream, const char* reason) = 0;
    virtual void OnPeerClosed(IetfControlStream* stream) = 0;
    virtual void OnControlStreamGone(IetfControlStream*) {}
};

class IetfControlStream : public transport::StreamHandler {
public:
    IetfControlStream(std::unique_ptr<transport::WtStream> stream, IetfControlHandler* handler);
    ~IetfControlStream() override;

    // Attaches to the stream, delivering at once what it already holds.
    bool Start();
    // No further callback reaches the handler.
    void Detach();

    bool SendSetup(const wire::Setup& message);
    bool SendSubscribeOk(const wire::SubscribeOk& message);
    bool SendRequestError(const wire::RequestError& message);

    bool wire_dead() const { return wire_dead_; }
    transport::WtStream* stream() const { return stream_.get(); }
    // Received bytes not yet consumed.
    size_t buffered() const { return rx_.size() - rx_start_; }

    void OnReceive(transport::WtStream* stream, const transport::Chunk* chunks, size_t count,
                   size_t total) override;
    void OnWriteDone(transport::WtStream* stream, void* cookie) override;
    void OnFin(transport::WtStream* stream) override;
    void OnReset(transport::WtStream* stream, uint64_t code) override;
    void OnWriteClosed(transport::WtStream*) override {}
    void OnStreamGone(transport::WtStream* stream) override;

private:
    bool write_encoded(const uint8_t* bytes, size_t length);
    void drain();
    void fail(const char* reason);
    void peer_ended(const char* reason_when_partial);

    std::unique_ptr<transport::WtStream> stream_;
    IetfControlHandler* handler_ = nullptr;
    // Received bytes; those before rx_start_ are consumed (read with a cursor, compacted when
    // the consumed part is the larger one, never erased message by message).
    std::vector<uint8_t> rx_;
    size_t rx_start_ = 0;
    bool wire_dead_ = false;
};

}  // namespace quillet::session
