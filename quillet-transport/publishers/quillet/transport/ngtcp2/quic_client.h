// The QUIC client connection of the Quillet library, over ngtcp2 with its GnuTLS crypto: one UDP
// socket to the relay, the TLS 1.3 handshake with the relay's certificate checked against the
// system's trust list, and stream data kept until the peer acknowledged it. It does no I/O of its
// own between calls: the loop thread drives it with RunOnce. Every ngtcp2 call of the library is
// in this folder.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quillet/transport/ngtcp2/send_buffer.h"
#include "quillet/transport/quic_streams.h"
#include "quillet/transport/send/transient_send_writer.h"
#include "quillet/transport/tls/trust.h"

namespace quillet::transport::ngtcp2 {

struct QuicClientOptions {
    std::string host{};        // resolved, sent as the TLS server name and checked in the certificate
    uint16_t port = 0;
    std::string alpn{"h3"};
    std::string extra_ca_file{};  // a PEM file of authorities trusted besides the system's
    std::string congestion_control{};  // "bbr" or "bbr2"; anything else is cubic
    uint64_t idle_timeout_ms = 30000;
    uint64_t handshake_timeout_ms = 10000;
    // The check's result line is written unless the policy is legacy; a failed check refuses
    // the handshake under every policy.
    tls::TlsPolicy tls_policy = tls::kAudit;
    // Called with every check's result, on the loop thread.
    std::function<void(const tls::TlsTrustResult&)> trust_observer{};
    // The network card to send from: its interface index and its addresses as text (empty:
    // none). A card address picks the relay's address of that family and is bound to.
    uint32_t card_if_index = 0;
    std::string card_name{};
    std::string card_ipv4{};
    std::string card_ipv6{};
    // A SHA-256 fingerprint of the relay's leaf certificate (32 bytes) that replaces the chain
    // check, when set.
    std::string pin_sha256{};
};

// 64 hexadecimal digits, with or without a colon between each pair; empty when malformed.
std::string ParseCertificatePin(const std::string& text);

struct QuicClientEvents {
    std::function<void()> on_handshake_completed;
    std::function<void(int64_t stream, std::string_view data, bool fin)> on_stream_data;
    std::function<void(int64_t stream, uint64_t code)> on_stream_reset;
    std::function<void(int64_t stream)> on_stream_closed;
    std::function<void(int64_t stream)> on_stop_sending;
};

class QuicClient : public QuicStreams {
public:
    explicit QuicClient(QuicClientEvents events);
    ~QuicClient() override;
    QuicClient(const QuicClient&) = delete;
    QuicClient& operator=(const QuicClient&) = delete;

    // Resolves the relay, makes the socket and the connection and sends the first flight. Empty
    // on success, else why not.
    std::string Start(const QuicClientOptions& options);
    // One turn: waits at most timeout_ms for packets (or for wake_fd to become readable), reads
    // them, runs the connection's timers and writes what is due. False once the connection is
    // gone.
    bool RunOnce(int timeout_ms, int wake_fd = -1);

    bool handshake_completed() const { return handshake_completed_; }
    bool connected() const;
    // Why the connection failed or ended, in words (empty while it runs).
    const std::string& error() const { return error_; }
    // Whether the peer's certificate was refused, and the check's words.
    bool certificate_refused() const { return certificate_refused_; }
    const std::string& certificate_reason() const { return certificate_reason_; }
    // The peer's CONNECTION_CLOSE, when it sent one.
    bool peer_closed() const { return peer_closed_; }
    uint64_t peer_error_code() const { return peer_error_code_; }
    bool peer_application_error() const { return peer_application_; }
    const std::string& peer_reason() const { return peer_reason_; }
    bool idle_timed_out() const { return idle_timeout_; }
    // The transient send writer's counters and its fatal error (0 when none).
    const TransientSendWriter* writer() const { return writer_.get(); }

    std::optional<int64_t> OpenStream(bool unidirectional) override;
    // Queued on the stream; written as the connection allows.
    bool Send(int64_t stream, std::string_view data, bool fin) override;
    // Bytes queued on the stream and not yet handed to the connection.
    uint64_t buffered_bytes(int64_t stream) const override;
    // Bytes not yet acknowledged by the peer.
    uint64_t unacknowledged_bytes(int64_t stream) const;
    uint64_t streams_left(bool unidirectional) const override;
    // The socket the loop waits on.
    int socket_fd() const { return fd_; }
    void Close(uint64_t application_code, std::string_view reason);
    // Writes what is due now (after new stream data was queued).
    bool Flush();

private:
    friend struct Callbacks;
    int verify_peer();
    bool read_packets();
    bool write_packets();
    bool send_packet(const uint8_t* data, size_t length);
    std::string choose_addresses(sockaddr_storage* local, socklen_t* local_length);
    void raise_send_buffer();
    void pin_to_card();
    bool retry_held();
    void fail(std::string text);
    void note_tls_failure();

    QuicClientEvents events_;
    QuicClientOptions options_;
    int fd_ = -1;
    sockaddr_storage local_{};
    socklen_t local_length_ = 0;
    sockaddr_storage remote_{};
    socklen_t remote_length_ = 0;
    struct Native;
    std::unique_ptr<Native> native_;
    std::map<int64_t, SendBuffer> out_;
    std::unique_ptr<TransientSendWriter> writer_;
    bool handshake_completed_ = false;
    bool closed_ = false;
    std::string error_;
    bool certificate_refused_ = false;
    std::string certificate_reason_;
    bool peer_closed_ = false;
    uint64_t peer_error_code_ = 0;
    bool peer_application_ = false;
    std::string peer_reason_;
    bool idle_timeout_ = false;
};

}  // namespace quillet::transport::ngtcp2
