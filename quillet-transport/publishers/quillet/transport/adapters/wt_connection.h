// The library's handle of one WebTransport session and the interface its owner (the publisher
// session) hears it through. The client makes it once the session exists and installs the
// visitor MakeVisitor gives; the transport owns that visitor and may outlive the handle.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "quillet/transport/adapters/wt_stream.h"
#include "quillet/transport/webtransport.h"

namespace quillet::transport {

class WtConnection;

class ConnectionHandler {
public:
    virtual ~ConnectionHandler() = default;
    virtual void OnConnected(WtConnection* connection) = 0;
    virtual void OnIncomingStream(WtConnection* connection, std::unique_ptr<WtStream> stream,
                                  bool unidirectional) = 0;
    virtual void OnSessionClosed(WtConnection* connection, uint32_t code,
                                 const std::string& message) = 0;
    virtual void OnSessionGone(WtConnection* connection) = 0;
    virtual void OnDatagram(WtConnection*, const uint8_t*, size_t) {}
};

class WtConnection {
public:
    // Why a session ended: origin 0 unknown, 1 the server, 2 this end.
    struct CloseCause {
        uint32_t origin = 0;
        bool connection_gone = false;
        bool closed_here = false;
        std::string text{};
    };

    WtConnection(webtransport::Session* session, ConnectionHandler* handler);
    ~WtConnection();
    WtConnection(const WtConnection&) = delete;
    WtConnection& operator=(const WtConnection&) = delete;

    std::unique_ptr<webtransport::SessionVisitor> MakeVisitor();
    // A new outgoing stream with no handler attached yet, or null.
    std::unique_ptr<WtStream> OpenStream(bool unidirectional);
    void Close(uint64_t code, std::string_view message);

    ConnectionHandler* handler() const { return handler_.load(); }
    // May be called from another thread while the loop runs.
    void set_handler(ConnectionHandler* handler) { handler_.store(handler); }
    webtransport::Session* session() const { return session_; }
    bool closed_by_us() const { return closed_by_us_; }

    // Installed by the client.
    std::function<bool(webtransport::StreamId, int32_t)> set_urgency;
    std::function<uint64_t(webtransport::StreamId)> buffered_bytes;
    std::function<CloseCause()> close_cause;

private:
    friend class SessionVisitorImpl;

    bool closed_by_us_ = false;
    webtransport::Session* session_ = nullptr;
    std::atomic<ConnectionHandler*> handler_{nullptr};
    std::shared_ptr<std::atomic<bool>> alive_;
};

}  // namespace quillet::transport
