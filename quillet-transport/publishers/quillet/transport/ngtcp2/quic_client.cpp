#include "quillet/transport/ngtcp2/quic_client.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <netdb.h>
#include <ngtcp2/ngtcp2.h>
#include <ngtcp2/ngtcp2_crypto.h>
#include <ngtcp2/ngtcp2_crypto_gnutls.h>
#include <net/if.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cctype>
#include <set>
#include <vector>

#include "quillet/log/log_sink.h"

namespace quillet::transport::ngtcp2 {
namespace {

constexpr size_t kMaxPacket = 1452;
constexpr const char* kPriority =
    "NORMAL:-VERS-ALL:+VERS-TLS1.3:-CIPHER-ALL:+AES-128-GCM:+AES-256-GCM:+CHACHA20-POLY1305:"
    "+AES-128-CCM:-GROUP-ALL:+GROUP-X25519:+GROUP-SECP256R1:+GROUP-SECP384R1:+GROUP-SECP521R1";

ngtcp2_tstamp now_ns() {
    return static_cast<ngtcp2_tstamp>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

bool is_ip_literal(const std::string& host) {
    in6_addr v6;
    in_addr v4;
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 ||
           inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

void random_bytes(uint8_t* out, size_t n) { gnutls_rnd(GNUTLS_RND_RANDOM, out, n); }

std::string address_text(const sockaddr_storage& a) {
    char host[INET6_ADDRSTRLEN] = {};
    uint16_t port = 0;
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
        port = ntohs(v4->sin_port);
        return std::string(host) + ":" + std::to_string(port);
    }
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
    inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
    port = ntohs(v6->sin6_port);
    return "[" + std::string(host) + "]:" + std::to_string(port);
}

// Datagrams to the connected socket's peer.
class SocketWriter : public PacketWriter {
public:
    explicit SocketWriter(int fd) : fd_(fd) {}
    WriteResult WritePacket(const uint8_t* data, size_t length, const PacketPath&,
                            const PacketParams&) override {
        for (;;) {
            if (send(fd_, data, length, 0) >= 0) return {};
            if (errno == EINTR) continue;
            return WriteResult{WriteStatus::kError, errno};
        }
    }
    bool IsWriteBlocked() const override { return false; }
    void SetWritable() override {}

private:
    int fd_;
};

int64_t now_us() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string ParseCertificatePin(const std::string& text) {
    std::string hex;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':') {
            // Colons only between two pairs.
            if (hex.empty() || hex.size() % 2 != 0 || i + 1 == text.size()) return {};
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c))) return {};
        hex.push_back(c);
    }
    if (hex.size() != 64) return {};
    std::string bytes;
    for (size_t i = 0; i < 64; i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

struct QuicClient::Native {
    ngtcp2_conn* conn = nullptr;
    gnutls_session_t session = nullptr;
    gnutls_certificate_credentials_t credentials = nullptr;
    ngtcp2_crypto_conn_ref conn_ref{};
    ngtcp2_connection_close_error last_error{};
};

struct Callbacks {
    static QuicClient* self(void* user) { return static_cast<QuicClient*>(user); }

    static int handshake_completed(ngtcp2_conn*, void* user) {
        QuicClient* c = self(user);
        c->handshake_completed_ = true;
        if (c->events_.on_handshake_completed) c->events_.on_handshake_completed();
        return 0;
    }

    static int recv_stream_data(ngtcp2_conn* conn, uint32_t flags, int64_t stream_id, uint64_t,
                                const uint8_t* data, size_t length, void* user, void*) {
        QuicClient* c = self(user);
        if (c->events_.on_stream_data) {
            c->events_.on_stream_data(
                stream_id, std::string_view(reinterpret_cast<const char*>(data), length),
                (flags & NGTCP2_STREAM_DATA_FLAG_FIN) != 0);
        }
        // Everything received is consumed at once.
        ngtcp2_conn_extend_max_stream_offset(conn, stream_id, length);
        ngtcp2_conn_extend_max_offset(conn, length);
        return 0;
    }

    static int acked_stream_data_offset(ngtcp2_conn*, int64_t stream_id, uint64_t offset,
                                        uint64_t length, void* user, void*) {
        QuicClient* c = self(user);
        const auto it = c->out_.find(stream_id);
        if (it != c->out_.end()) it->second.Acked(offset + length);
        return 0;
    }

    static int stream_close(ngtcp2_conn*, uint32_t, int64_t stream_id, uint64_t, void* user,
                            void*) {
        QuicClient* c = self(user);
        c->out_.erase(stream_id);
        if (c->events_.on_stream_closed) c->events_.on_stream_closed(stream_id);
        return 0;
    }

    static int stream_reset(ngtcp2_conn*, int64_t stream_id, uint64_t, uint64_t code, void* user,
                            void*) {
        QuicClient* c = self(user);
        if (c->events_.on_stream_reset) c->events_.on_stream_reset(stream_id, code);
        return 0;
    }

    static int stream_stop_sending(ngtcp2_conn*, int64_t stream_id, uint64_t, void* user,
                                   void*) {
        QuicClient* c = self(user);
        if (c->events_.on_stop_sending) c->events_.on_stop_sending(stream_id);
        return 0;
    }

    static void rand(uint8_t* dest, size_t length, const ngtcp2_rand_ctx*) {
        random_bytes(dest, length);
    }

    static int get_new_connection_id(ngtcp2_conn*, ngtcp2_cid* cid, uint8_t* token,
                                     size_t cidlen, void*) {
        random_bytes(cid->data, cidlen);
        cid->datalen = cidlen;
        random_bytes(token, NGTCP2_STATELESS_RESET_TOKENLEN);
        return 0;
    }

    static ngtcp2_conn* get_conn(ngtcp2_crypto_conn_ref* ref) {
        return static_cast<QuicClient*>(ref->user_data)->native_->conn;
    }
};

QuicClient::QuicClient(QuicClientEvents events)
    : events_(std::move(events)), native_(std::make_unique<Native>()) {}

QuicClient::~QuicClient() {
    if (native_->conn != nullptr) ngtcp2_conn_del(native_->conn);
    if (native_->session != nullptr) gnutls_deinit(native_->session);
    if (native_->credentials != nullptr) gnutls_certificate_free_credentials(native_->credentials);
    if (fd_ >= 0) close(fd_);
}

void QuicClient::fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    closed_ = true;
}

bool QuicClient::connected() const {
    return !closed_ && native_->conn != nullptr && !ngtcp2_conn_is_in_closing_period(native_->conn) &&
           !ngtcp2_conn_is_in_draining_period(native_->conn);
}

std::string QuicClient::Start(const QuicClientOptions& options) {
    options_ = options;
    sockaddr_storage bind_to{};
    socklen_t bind_length = 0;
    if (std::string error = choose_addresses(&bind_to, &bind_length); !error.empty()) {
        return error;
    }
    fd_ = socket(remote_.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        return "Initialize() failed";
    }
    raise_send_buffer();
    if (bind_length != 0 && bind(fd_, reinterpret_cast<sockaddr*>(&bind_to), bind_length) != 0) {
        const std::string address = address_text(bind_to);
        return "Initialize() failed (could not bind to the chosen network card's address " +
               address.substr(0, address.rfind(':')) + ")";
    }
    if (connect(fd_, reinterpret_cast<sockaddr*>(&remote_), remote_length_) != 0) {
        return "Initialize() failed";
    }
    local_length_ = sizeof local_;
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&local_), &local_length_) != 0) {
        return "Initialize() failed";
    }
    pin_to_card();
    writer_ = std::make_unique<TransientSendWriter>(std::make_unique<SocketWriter>(fd_), &now_us);

    Native& n = *native_;
    if (gnutls_certificate_allocate_credentials(&n.credentials) != 0 ||
        gnutls_certificate_set_x509_system_trust(n.credentials) < 0) {
        return "internal error: no TLS verifier";
    }
    if (!options.extra_ca_file.empty() &&
        gnutls_certificate_set_x509_trust_file(n.credentials, options.extra_ca_file.c_str(),
                                               GNUTLS_X509_FMT_PEM) <= 0) {
        return "internal error: no TLS verifier";
    }
    if (gnutls_init(&n.session, GNUTLS_CLIENT) != 0 ||
        gnutls_priority_set_direct(n.session, kPriority, nullptr) != 0 ||
        ngtcp2_crypto_gnutls_configure_client_session(n.session) != 0 ||
        gnutls_credentials_set(n.session, GNUTLS_CRD_CERTIFICATE, n.credentials) != 0) {
        return "internal error: no TLS verifier";
    }
    n.conn_ref.get_conn = &Callbacks::get_conn;
    n.conn_ref.user_data = this;
    gnutls_session_set_ptr(n.session, &n.conn_ref);
    gnutls_datum_t alpn{reinterpret_cast<unsigned char*>(options_.alpn.data()),
                        static_cast<unsigned>(options_.alpn.size())};
    gnutls_alpn_set_protocols(n.session, &alpn, 1, GNUTLS_ALPN_MANDATORY);
    if (!is_ip_literal(options.host)) {
        gnutls_server_name_set(n.session, GNUTLS_NAME_DNS, options.host.data(), options.host.size());
    }
    // The relay's certificate is always checked by our own check (host and chain).
    gnutls_certificate_set_verify_function(n.credentials, [](gnutls_session_t session) -> int {
        auto* ref = static_cast<ngtcp2_crypto_conn_ref*>(gnutls_session_get_ptr(session));
        return static_cast<QuicClient*>(ref->user_data)->verify_peer();
    });

    ngtcp2_callbacks callbacks{};
    callbacks.client_initial = ngtcp2_crypto_client_initial_cb;
    callbacks.recv_crypto_data = ngtcp2_crypto_recv_crypto_data_cb;
    callbacks.handshake_completed = &Callbacks::handshake_completed;
    callbacks.encrypt = ngtcp2_crypto_encrypt_cb;
    callbacks.decrypt = ngtcp2_crypto_decrypt_cb;
    callbacks.hp_mask = ngtcp2_crypto_hp_mask_cb;
    callbacks.recv_stream_data = &Callbacks::recv_stream_data;
    callbacks.acked_stream_data_offset = &Callbacks::acked_stream_data_offset;
    callbacks.stream_close = &Callbacks::stream_close;
    callbacks.recv_retry = ngtcp2_crypto_recv_retry_cb;
    callbacks.rand = &Callbacks::rand;
    callbacks.get_new_connection_id = &Callbacks::get_new_connection_id;
    callbacks.update_key = ngtcp2_crypto_update_key_cb;
    callbacks.stream_reset = &Callbacks::stream_reset;
    callbacks.delete_crypto_aead_ctx = ngtcp2_crypto_delete_crypto_aead_ctx_cb;
    callbacks.delete_crypto_cipher_ctx = ngtcp2_crypto_delete_crypto_cipher_ctx_cb;
    callbacks.get_path_challenge_data = ngtcp2_crypto_get_path_challenge_data_cb;
    callbacks.version_negotiation = ngtcp2_crypto_version_negotiation_cb;
    callbacks.stream_stop_sending = &Callbacks::stream_stop_sending;

    ngtcp2_settings settings;
    ngtcp2_settings_default(&settings);
    settings.initial_ts = now_ns();
    settings.handshake_timeout = options.handshake_timeout_ms * NGTCP2_MILLISECONDS;
    if (options.congestion_control == "bbr") {
        settings.cc_algo = NGTCP2_CC_ALGO_BBR;
    } else if (options.congestion_control == "bbr2") {
        settings.cc_algo = NGTCP2_CC_ALGO_BBR2;
    }
    ngtcp2_transport_params params;
    ngtcp2_transport_params_default(&params);
    // Windows raised for media publishing.
    params.initial_max_data = 15728640;
    params.initial_max_stream_data_bidi_local = 6291456;
    params.initial_max_stream_data_bidi_remote = 6291456;
    params.initial_max_stream_data_uni = 6291456;
    params.initial_max_streams_bidi = 16;
    params.initial_max_streams_uni = 1000;
    params.max_idle_timeout = options.idle_timeout_ms * NGTCP2_MILLISECONDS;

    ngtcp2_cid dcid;
    ngtcp2_cid scid;
    dcid.datalen = 18;
    random_bytes(dcid.data, dcid.datalen);
    scid.datalen = 17;
    random_bytes(scid.data, scid.datalen);
    ngtcp2_path path{};
    path.local.addr = reinterpret_cast<sockaddr*>(&local_);
    path.local.addrlen = local_length_;
    path.remote.addr = reinterpret_cast<sockaddr*>(&remote_);
    path.remote.addrlen = remote_length_;
    if (ngtcp2_conn_client_new(&n.conn, &dcid, &scid, &path, NGTCP2_PROTO_VER_V1, &callbacks,
                               &settings, &params, nullptr, this) != 0) {
        return "Connect() failed — could not establish QUIC connection";
    }
    ngtcp2_conn_set_tls_native_handle(n.conn, n.session);
    // A quiet moment (a relay that has not subscribed yet) must not end the connection by its
    // idle time-out: a PING goes out after half of it.
    ngtcp2_conn_set_keep_alive_timeout(n.conn, options.idle_timeout_ms / 2 * NGTCP2_MILLISECONDS);
    ngtcp2_connection_close_error_default(&n.last_error);
    if (!write_packets()) {
        return error_.empty() ? "Connect() failed — could not establish QUIC connection" : error_;
    }
    return {};
}

int QuicClient::verify_peer() {
    unsigned count = 0;
    const gnutls_datum_t* peers = gnutls_certificate_get_peers(native_->session, &count);
    std::vector<std::string> chain;
    for (unsigned i = 0; peers != nullptr && i < count; ++i) {
        chain.emplace_back(reinterpret_cast<const char*>(peers[i].data), peers[i].size);
    }
    if (!options_.pin_sha256.empty()) {
        // The pinned fingerprint stands in for the chain: the leaf must be that certificate.
        uint8_t digest[32] = {};
        const bool have = !chain.empty() &&
                          gnutls_hash_fast(GNUTLS_DIG_SHA256, chain[0].data(), chain[0].size(),
                                           digest) == 0;
        if (have && std::memcmp(digest, options_.pin_sha256.data(), sizeof digest) == 0) {
            return 0;
        }
        certificate_refused_ = true;
        certificate_reason_ = have ? "the certificate does not match the pinned SHA-256 fingerprint"
                                   : "server sent no certificate";
        return -1;
    }
    const tls::TlsTrustResult result =
        tls::CheckServerCertificate(chain, options_.host, options_.extra_ca_file);
    const bool passed = result.passed();
    if (options_.tls_policy != tls::kLegacy) {
        log::EmitLog(passed ? log::kInfo : log::kError,
                     tls::FormatTlsResultLine(options_.tls_policy, options_.host, options_.port,
                                              result, passed ? "connect" : "refused"));
    }
    if (options_.trust_observer) options_.trust_observer(result);
    if (!passed) {
        certificate_refused_ = true;
        certificate_reason_ = result.reason;
        return -1;
    }
    return 0;
}

void QuicClient::note_tls_failure() {
    if (certificate_refused_) return;
    const unsigned status = gnutls_session_get_verify_cert_status(native_->session);
    if (status == 0) return;
    certificate_refused_ = true;
    gnutls_datum_t words{};
    if (gnutls_certificate_verification_status_print(status, GNUTLS_CRT_X509, &words, 0) == 0) {
        certificate_reason_.assign(reinterpret_cast<const char*>(words.data), words.size);
        gnutls_free(words.data);
        while (!certificate_reason_.empty() &&
               (certificate_reason_.back() == ' ' || certificate_reason_.back() == '\0')) {
            certificate_reason_.pop_back();
        }
    }
}

bool QuicClient::send_packet(const uint8_t* data, size_t length) {
    const WriteResult r = writer_->WritePacket(data, length, PacketPath{}, PacketParams{});
    if (r.status == WriteStatus::kError) {
        fail("send failed: " + TransientSendWriter::DescribeSendError(r.error_code));
        return false;
    }
    // Held (resent later) or blocked behind a held one: QUIC's recovery covers a lost packet.
    return true;
}

bool QuicClient::retry_held() {
    if (!writer_) return true;
    const int verdict = writer_->RetryHeld(now_us());
    if (verdict == TransientSendWriter::kHardError) {
        fail("send failed: " + TransientSendWriter::DescribeSendError(writer_->last_hard_error()));
        return false;
    }
    return true;
}

std::string QuicClient::choose_addresses(sockaddr_storage* local, socklen_t* local_length) {
    auto lookup = [&](int family, sockaddr_storage* out, socklen_t* out_length) {
        addrinfo hints{};
        hints.ai_family = family;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(options_.port);
        if (getaddrinfo(options_.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
            return false;
        }
        std::memcpy(out, found->ai_addr, found->ai_addrlen);
        *out_length = found->ai_addrlen;
        freeaddrinfo(found);
        return true;
    };
    *local_length = 0;
    if (options_.card_ipv4.empty() && options_.card_ipv6.empty()) {
        if (!lookup(AF_UNSPEC, &remote_, &remote_length_)) {
            return "DNS lookup failed for " + options_.host;
        }
        return {};
    }
    in_addr v4{};
    if (!options_.card_ipv4.empty() && inet_pton(AF_INET, options_.card_ipv4.c_str(), &v4) == 1 &&
        lookup(AF_INET, &remote_, &remote_length_)) {
        auto* a = reinterpret_cast<sockaddr_in*>(local);
        *a = sockaddr_in{};
        a->sin_family = AF_INET;
        a->sin_addr = v4;
        *local_length = sizeof(sockaddr_in);
        return {};
    }
    in6_addr v6{};
    if (!options_.card_ipv6.empty() && inet_pton(AF_INET6, options_.card_ipv6.c_str(), &v6) == 1 &&
        lookup(AF_INET6, &remote_, &remote_length_)) {
        auto* a = reinterpret_cast<sockaddr_in6*>(local);
        *a = sockaddr_in6{};
        a->sin6_family = AF_INET6;
        a->sin6_addr = v6;
        *local_length = sizeof(sockaddr_in6);
        return {};
    }
    return "no address for " + options_.host + " reachable from the chosen network card";
}

void QuicClient::raise_send_buffer() {
    constexpr int kWanted = 4194304;
    int size = 0;
    socklen_t length = sizeof size;
    getsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &size, &length);
    if (size >= kWanted) return;
    const int old_kib = size / 1024;
    if (setsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &kWanted, sizeof kWanted) != 0) {
        log::EmitLog(log::kWarning, "[qlp] UDP send buffer: couldn't raise it from " +
                                        std::to_string(old_kib) + " KiB (errno " +
                                        std::to_string(errno) + ")");
        return;
    }
    getsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &size, &length);
    log::EmitLog(log::kInfo, "[qlp] UDP send buffer " + std::to_string(size / 1024) + " KiB (was " +
                                 std::to_string(old_kib) + " KiB)");
}

void QuicClient::pin_to_card() {
    if (options_.card_if_index == 0 && options_.card_name.empty() && options_.card_ipv4.empty() &&
        options_.card_ipv6.empty()) {
        return;
    }
    if (options_.card_if_index != 0) {
        char name[IF_NAMESIZE] = {};
        // Pinned to the interface where the system allows it; otherwise the card's address
        // (when one was chosen) still decides where packets leave.
        if (if_indextoname(options_.card_if_index, name) == nullptr ||
            setsockopt(fd_, SOL_SOCKET, SO_BINDTODEVICE, name, std::strlen(name)) != 0) {
            log::EmitLog(log::kWarning, "[qlp] network card #" +
                                            std::to_string(options_.card_if_index) +
                                            ": SO_BINDTODEVICE failed (errno " +
                                            std::to_string(errno) + "); sending from its address");
        }
    }
    const std::string label = options_.card_name.empty()
                                  ? "#" + std::to_string(options_.card_if_index)
                                  : options_.card_name;
    log::EmitLog(log::kInfo, "[qlp] network card " + label + ": sending from " + address_text(local_));
}

bool QuicClient::read_packets() {
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0) {
            // A refused port (the relay not listening yet, or restarting) is not final: QUIC
            // resends until the handshake or the idle time-out gives up.
            return true;
        }
        ngtcp2_path path{};
        path.local.addr = reinterpret_cast<sockaddr*>(&local_);
        path.local.addrlen = local_length_;
        path.remote.addr = reinterpret_cast<sockaddr*>(&remote_);
        path.remote.addrlen = remote_length_;
        ngtcp2_pkt_info info{};
        const int rv = ngtcp2_conn_read_pkt(native_->conn, &path, &info, buffer,
                                            static_cast<size_t>(n), now_ns());
        if (rv == 0) continue;
        if (rv == NGTCP2_ERR_DRAINING) {
            peer_closed_ = true;
            ngtcp2_connection_close_error received;
            ngtcp2_conn_get_connection_close_error(native_->conn, &received);
            peer_error_code_ = received.error_code;
            peer_application_ =
                received.type == NGTCP2_CONNECTION_CLOSE_ERROR_CODE_TYPE_APPLICATION;
            if (received.reason != nullptr) {
                peer_reason_.assign(reinterpret_cast<const char*>(received.reason), received.reasonlen);
            }
            fail("the server closed the connection (code " + std::to_string(peer_error_code_) + ")");
            return false;
        }
        if (rv == NGTCP2_ERR_CRYPTO) {
            note_tls_failure();
        }
        fail(std::string("connection error: ") + ngtcp2_strerror(rv));
        return false;
    }
}

bool QuicClient::write_packets() {
    uint8_t packet[kMaxPacket];
    std::set<int64_t> blocked;
    for (int guard = 0; guard < 4096; ++guard) {
        if (writer_ && writer_->IsWriteBlocked()) return true;  // behind a held packet
        int64_t stream = -1;
        SendBuffer* s = nullptr;
        for (auto& [id, out] : out_) {
            const bool pending = out.unwritten() > 0 || (out.fin && !out.fin_written);
            if (pending && !blocked.contains(id)) {
                stream = id;
                s = &out;
                break;
            }
        }
        ngtcp2_vec vecs[16];
        size_t count = 0;
        uint32_t flags = NGTCP2_WRITE_STREAM_FLAG_NONE;
        if (s != nullptr) {
            count = s->Unwritten(vecs, 16);
            if (s->fin) flags |= NGTCP2_WRITE_STREAM_FLAG_FIN;
        }
        ngtcp2_path_storage ps;
        ngtcp2_path_storage_zero(&ps);
        ngtcp2_pkt_info info{};
        ngtcp2_ssize accepted = -1;
        const ngtcp2_ssize n =
            ngtcp2_conn_writev_stream(native_->conn, &ps.path, &info, packet, sizeof packet,
                                      &accepted, flags, stream, count ? vecs : nullptr, count,
                                      now_ns());
        if (n < 0) {
            if (n == NGTCP2_ERR_STREAM_DATA_BLOCKED || n == NGTCP2_ERR_STREAM_SHUT_WR ||
                n == NGTCP2_ERR_STREAM_NOT_FOUND) {
                blocked.insert(stream);
                continue;
            }
            fail(std::string("connection error: ") + ngtcp2_strerror(static_cast<int>(n)));
            return false;
        }
        if (s != nullptr && accepted >= 0) {
            s->Written(static_cast<uint64_t>(accepted));
            if (s->fin && s->unwritten() == 0) s->fin_written = true;
        }
        if (n == 0) {
            if (s != nullptr && accepted <= 0) blocked.insert(stream);
            if (s == nullptr || blocked.size() >= out_.size()) return true;
            continue;
        }
        if (!send_packet(packet, static_cast<size_t>(n))) return false;
    }
    return true;
}

bool QuicClient::RunOnce(int timeout_ms, int wake_fd) {
    if (closed_ || native_->conn == nullptr) return false;
    const ngtcp2_tstamp expiry = ngtcp2_conn_get_expiry(native_->conn);
    const ngtcp2_tstamp now = now_ns();
    int wait = timeout_ms;
    if (expiry != UINT64_MAX) {
        const uint64_t until = expiry > now ? (expiry - now + 999999) / 1000000 : 0;
        wait = static_cast<int>(std::min<uint64_t>(until, static_cast<uint64_t>(timeout_ms)));
    }
    if (writer_) {
        if (const auto retry = writer_->NextRetryTime()) {
            const int64_t until_ms = std::max<int64_t>(0, (*retry - now_us() + 999) / 1000);
            wait = static_cast<int>(std::min<int64_t>(wait, until_ms));
        }
    }
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_fd, POLLIN, 0}};
    poll(fds, wake_fd >= 0 ? 2 : 1, wait);
    if (!retry_held()) return false;
    if (!read_packets()) return false;
    if (ngtcp2_conn_get_expiry(native_->conn) <= now_ns()) {
        const int rv = ngtcp2_conn_handle_expiry(native_->conn, now_ns());
        if (rv != 0) {
            idle_timeout_ = rv == NGTCP2_ERR_IDLE_CLOSE;
            fail(rv == NGTCP2_ERR_IDLE_CLOSE || rv == NGTCP2_ERR_HANDSHAKE_TIMEOUT
                     ? "the connection went idle"
                                             : std::string("connection error: ") + ngtcp2_strerror(rv));
            return false;
        }
    }
    return write_packets();
}

std::optional<int64_t> QuicClient::OpenStream(bool unidirectional) {
    if (native_->conn == nullptr) return std::nullopt;
    int64_t id = -1;
    const int rv = unidirectional ? ngtcp2_conn_open_uni_stream(native_->conn, &id, nullptr)
                                  : ngtcp2_conn_open_bidi_stream(native_->conn, &id, nullptr);
    if (rv != 0) return std::nullopt;
    out_[id];
    return id;
}

bool QuicClient::Send(int64_t stream, std::string_view data, bool fin) {
    const auto it = out_.find(stream);
    if (it == out_.end() || it->second.fin) return false;
    it->second.Append(data);
    it->second.fin = fin;
    return true;
}

uint64_t QuicClient::buffered_bytes(int64_t stream) const {
    const auto it = out_.find(stream);
    return it == out_.end() ? 0 : it->second.unwritten();
}

uint64_t QuicClient::unacknowledged_bytes(int64_t stream) const {
    const auto it = out_.find(stream);
    return it == out_.end() ? 0 : it->second.unacknowledged();
}

bool QuicClient::Flush() { return !closed_ && native_->conn != nullptr && write_packets(); }

uint64_t QuicClient::streams_left(bool unidirectional) const {
    if (native_->conn == nullptr) return 0;
    return unidirectional ? ngtcp2_conn_get_streams_uni_left(native_->conn)
                          : ngtcp2_conn_get_streams_bidi_left(native_->conn);
}

void QuicClient::Close(uint64_t application_code, std::string_view reason) {
    if (native_->conn == nullptr || closed_) return;
    ngtcp2_connection_close_error e;
    ngtcp2_connection_close_error_default(&e);
    ngtcp2_connection_close_error_set_application_error(
        &e, application_code, reinterpret_cast<const uint8_t*>(reason.data()), reason.size());
    uint8_t packet[kMaxPacket];
    ngtcp2_path_storage ps;
    ngtcp2_path_storage_zero(&ps);
    ngtcp2_pkt_info info{};
    const ngtcp2_ssize n = ngtcp2_conn_write_connection_close(native_->conn, &ps.path, &info, packet,
                                                              sizeof packet, &e, now_ns());
    if (n > 0) send_packet(packet, static_cast<size_t>(n));
    closed_ = true;
}

}  // namespace quillet::transport::ngtcp2
