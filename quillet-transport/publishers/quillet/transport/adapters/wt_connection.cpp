#include "quillet/transport/adapters/wt_connection.h"

#include <algorithm>

namespace quillet::transport {

// Owned by the transport's session; forwards to the connection while it lives.
class SessionVisitorImpl : public webtransport::SessionVisitor {
public:
    SessionVisitorImpl(WtConnection* connection, std::shared_ptr<std::atomic<bool>> alive)
        : connection_(connection), alive_(std::move(alive)) {}

    ~SessionVisitorImpl() override {
        if (!live()) {
            return;
        }
        connection_->session_ = nullptr;
        if (ConnectionHandler* h = connection_->handler()) {
            h->OnSessionGone(connection_);
        }
    }

    void OnSessionReady() override {
        if (ConnectionHandler* h = handler()) {
            h->OnConnected(connection_);
        }
    }

    void OnSessionClosed(webtransport::SessionErrorCode code, const std::string& message) override {
        if (ConnectionHandler* h = handler()) {
            h->OnSessionClosed(connection_, code, message);
        }
    }

    void OnIncomingBidirectionalStreamAvailable() override { accept(false); }
    void OnIncomingUnidirectionalStreamAvailable() override { accept(true); }

    void OnDatagramReceived(std::string_view datagram) override {
        if (ConnectionHandler* h = handler()) {
            h->OnDatagram(connection_, reinterpret_cast<const uint8_t*>(datagram.data()),
                          datagram.size());
        }
    }

    void OnCanCreateNewOutgoingBidirectionalStream() override {}
    void OnCanCreateNewOutgoingUnidirectionalStream() override {}

private:
    bool live() const { return connection_ != nullptr && alive_ && alive_->load(); }
    ConnectionHandler* handler() const { return live() ? connection_->handler() : nullptr; }

    void accept(bool unidirectional) {
        if (!live() || connection_->session_ == nullptr) {
            return;
        }
        webtransport::Session* session = connection_->session_;
        for (;;) {
            webtransport::Stream* stream = unidirectional
                                               ? session->AcceptIncomingUnidirectionalStream()
                                               : session->AcceptIncomingBidirectionalStream();
            if (stream == nullptr) {
                return;
            }
            auto handle = std::make_unique<WtStream>(stream);
            handle->set_session(session);
            // The handler is read afresh for every stream: it may have been detached meanwhile.
            ConnectionHandler* h = handler();
            if (h != nullptr) {
                h->OnIncomingStream(connection_, std::move(handle), unidirectional);
            }
            if (!live()) {
                return;
            }
        }
    }

    WtConnection* connection_;
    std::shared_ptr<std::atomic<bool>> alive_;
};

WtConnection::WtConnection(webtransport::Session* session, ConnectionHandler* handler)
    : session_(session), handler_(handler), alive_(std::make_shared<std::atomic<bool>>(true)) {}

WtConnection::~WtConnection() {
    alive_->store(false);
    handler_.store(nullptr);
}

std::unique_ptr<webtransport::SessionVisitor> WtConnection::MakeVisitor() {
    return std::make_unique<SessionVisitorImpl>(this, alive_);
}

std::unique_ptr<WtStream> WtConnection::OpenStream(bool unidirectional) {
    if (session_ == nullptr) {
        return nullptr;
    }
    const bool can = unidirectional ? session_->CanOpenNextOutgoingUnidirectionalStream()
                                    : session_->CanOpenNextOutgoingBidirectionalStream();
    if (!can) {
        return nullptr;
    }
    webtransport::Stream* stream = unidirectional ? session_->OpenOutgoingUnidirectionalStream()
                                                  : session_->OpenOutgoingBidirectionalStream();
    if (stream == nullptr) {
        return nullptr;
    }
    auto handle = std::make_unique<WtStream>(stream);
    handle->set_session(session_);
    return handle;
}

void WtConnection::Close(uint64_t code, std::string_view message) {
    if (session_ == nullptr) {
        return;
    }
    closed_by_us_ = true;
    // A WebTransport session error code is 32 bits wide.
    const uint64_t limited = std::min<uint64_t>(code, 0xFFFFFFFFu);
    session_->CloseSession(static_cast<webtransport::SessionErrorCode>(limited), message);
}

}  // namespace quillet::transport
