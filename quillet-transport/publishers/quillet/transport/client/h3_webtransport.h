// The library's own small HTTP/3 client layer for one WebTransport session: the control and QPACK
// streams, the server's SETTINGS, the extended CONNECT and its answer, the session's capsules and
// the WebTransport streams with their prefixes. It offers the session as a webtransport::Session
// to the adapters. Loop thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillet/transport/h3/capsules.h"
#include "quillet/transport/h3/frames.h"
#include "quillet/transport/quic_streams.h"
#include "quillet/transport/webtransport.h"

namespace quillet::transport::client {

struct ConnectRequest {
    std::string authority{};
    std::string path{"/"};
    std::string available_protocols{};  // "wt-available-protocols", sent only when not empty
};

class H3WebTransport : public webtransport::Session {
public:
    explicit H3WebTransport(QuicStreams& quic);
    ~H3WebTransport() override;

    // Once the handshake is done: the control stream with our SETTINGS and the QPACK streams.
    bool OpenControlStreams();
    bool settings_received() const { return settings_received_; }
    const h3::Settings& server_settings() const { return server_settings_; }
    // Sends the extended CONNECT on a new request stream; false when none can be opened.
    bool SendConnect(const ConnectRequest& request);
    // The session's visitor (owned); events before the answer are held back.
    void SetVisitor(std::unique_ptr<webtransport::SessionVisitor> visitor);
    webtransport::SessionVisitor* visitor() { return visitor_.get(); }
    // An HTTP/3 protocol error, in words (empty while none).
    const std::string& protocol_error() const { return protocol_error_; }
    bool session_open() const { return session_open_; }
    std::optional<int> response_status() const { return response_status_; }

    // Events of the QUIC connection.
    void OnStreamData(int64_t stream, std::string_view data, bool fin);
    void OnStreamReset(int64_t stream, uint64_t code);
    void OnStopSending(int64_t stream);
    void OnStreamClosed(int64_t stream);
    // Once per turn of the loop: streams whose queued bytes have all gone to the connection
    // hear that they can take more (their owners move what they hold back onto them).
    void OnTurn();

    // webtransport::Session.
    bool CanOpenNextOutgoingBidirectionalStream() override;
    bool CanOpenNextOutgoingUnidirectionalStream() override;
    webtransport::Stream* OpenOutgoingBidirectionalStream() override;
    webtransport::Stream* OpenOutgoingUnidirectionalStream() override;
    webtransport::Stream* AcceptIncomingBidirectionalStream() override;
    webtransport::Stream* AcceptIncomingUnidirectionalStream() override;
    webtransport::Stream* GetStreamById(webtransport::StreamId id) override;
    void CloseSession(webtransport::SessionErrorCode code, std::string_view message) override;

    class WtStream;

private:
    enum class Kind { kUnknown, kControl, kQpack, kWebTransport, kOther };
    struct PeerUni {
        std::string head;  // type and session id until they are known
        Kind kind = Kind::kUnknown;
    };
    struct PeerBidi {
        std::string head;
        bool decided = false;
    };

    void fail(std::string words);
    void on_control(std::string_view data);
    void on_request(std::string_view data, bool fin);
    void on_headers(std::string_view block);
    void session_closed(uint32_t code, const std::string& message);
    WtStream* adopt(int64_t id, bool unidirectional);
    WtStream* open(bool unidirectional);
    void deliver(int64_t id, std::string_view data, bool fin);

    QuicStreams& quic_;
    std::unique_ptr<webtransport::SessionVisitor> visitor_;
    h3::FrameReader control_reader_;
    h3::FrameReader request_reader_;
    h3::CapsuleReader capsules_;
    h3::Settings server_settings_;
    bool settings_received_ = false;
    std::optional<int64_t> request_stream_;
    std::optional<int> response_status_;
    bool session_open_ = false;
    bool session_closed_ = false;
    std::string protocol_error_;
    std::map<int64_t, PeerUni> peer_uni_;
    std::map<int64_t, PeerBidi> peer_bidi_;
    std::map<int64_t, std::unique_ptr<WtStream>> streams_;
    std::vector<int64_t> waiting_bidi_;
    std::vector<int64_t> waiting_uni_;
};

}  // namespace quillet::transport::client
