#include "quillet/transport/ngtcp2/testing/test_relay.h"

#include <arpa/inet.h>
#include <gnutls/crypto.h>
#include <gnutls/gnutls.h>
#include <netinet/in.h>
#include <ngtcp2/ngtcp2.h>
#include <ngtcp2/ngtcp2_crypto.h>
#include <ngtcp2/ngtcp2_crypto_gnutls.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

#include "quillet/transport/h3/frames.h"
#include "quillet/transport/ngtcp2/send_buffer.h"
#include "quillet/transport/h3/quic_varint.h"
#include "quillet/transport/qpack/qpack.h"

namespace quillet::transport::ngtcp2::testing {
namespace {

ngtcp2_tstamp now_ns() {
    return static_cast<ngtcp2_tstamp>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

void rnd(uint8_t* out, size_t n) { gnutls_rnd(GNUTLS_RND_RANDOM, out, n); }

bool take(const std::string& s, size_t* at, uint64_t* v) {
    const size_t n = h3::DecodeQuicVarInt(reinterpret_cast<const uint8_t*>(s.data()) + *at,
                                          s.size() - *at, v);
    if (n == 0) return false;
    *at += n;
    return true;
}

}  // namespace

struct TestRelay::State {
    Script script;
    int fd = -1;
    uint16_t port = 0;
    sockaddr_storage local{};
    socklen_t local_length = 0;
    sockaddr_storage peer{};
    socklen_t peer_length = 0;
    ngtcp2_conn* conn = nullptr;
    gnutls_session_t session = nullptr;
    gnutls_certificate_credentials_t credentials = nullptr;
    ngtcp2_crypto_conn_ref ref{};
    std::thread thread;
    std::atomic<bool> stop{false};

    mutable std::mutex mutex;
    std::condition_variable changed;
    Seen seen_;
    std::vector<std::string> to_send;  // control bytes queued by the test

    // Loop-thread state.
    std::map<int64_t, SendBuffer> out;
    std::map<int64_t, std::string> in_head;  // peer streams until their kind is known
    std::map<int64_t, int> kind;             // 1 CONNECT, 2 MoQ control, 3 WT uni, 4 ignored
    int64_t connect_stream = -1;
    int64_t moq_stream = -1;
    bool setup_answered = false;
    bool opened = false;
    h3::FrameReader request;

    void note(const std::function<void(Seen&)>& change) {
        std::lock_guard lock(mutex);
        change(seen_);
        changed.notify_all();
    }

    void send_on(int64_t id, const std::string& data, bool fin = false) {
        SendBuffer& o = out[id];
        o.Append(data);
        o.fin = o.fin || fin;
    }

    int64_t open_uni() {
        int64_t id = -1;
        ngtcp2_conn_open_uni_stream(conn, &id, nullptr);
        out[id];
        return id;
    }

    void on_handshake() {
        const int64_t control = open_uni();
        std::string bytes;
        h3::AppendQuicVarInt(bytes, h3::kStreamControl);
        h3::Settings settings{{h3::kSettingQpackMaxTableCapacity, 0},
                              {h3::kSettingQpackBlockedStreams, 0}};
        if (script.webtransport) {
            settings[h3::kSettingEnableConnectProtocol] = 1;
            settings[h3::kSettingH3Datagram] = 1;
            settings[h3::kSettingWebTransportMaxSessions] = 4;
        }
        send_on(control, bytes + h3::EncodeSettingsFrame(settings));
    }

    void on_data(int64_t id, std::string_view data, bool fin) {
        const bool client_bidi = (id & 0x3) == 0;
        const bool client_uni = (id & 0x3) == 2;
        int& k = kind[id];
        if (k == 0) {
            std::string& head = in_head[id];
            head.append(data);
            size_t at = 0;
            uint64_t first = 0;
            if (!take(head, &at, &first)) return;
            if (client_bidi && connect_stream < 0 && first == h3::kFrameHeaders) {
                k = 1;
                connect_stream = id;
                request.on_frame = [this](uint64_t type, std::string_view payload) {
                    if (type != h3::kFrameHeaders) return;
                    qpack::HeaderFields fields;
                    if (!qpack::DecodeHeaderBlock(payload, &fields)) return;
                    send_on(connect_stream,
                            h3::EncodeFrame(h3::kFrameHeaders,
                                            qpack::EncodeHeaderBlock({{":status", "200"}})));
                    note([](Seen& s) { s.session = true; });
                };
                const std::string all = std::move(head);
                in_head.erase(id);
                request.Feed(all);
                return;
            }
            uint64_t session = 0;
            if (client_bidi && first == h3::kFrameWebTransportStream) {
                if (!take(head, &at, &session)) return;
                k = 2;
                moq_stream = id;
                const std::string rest = head.substr(at);
                in_head.erase(id);
                on_moq(rest);
                return;
            }
            if (client_uni && first == h3::kStreamWebTransport) {
                if (!take(head, &at, &session)) return;
                k = 3;
                const std::string rest = head.substr(at);
                in_head.erase(id);
                note([&](Seen& s) {
                    s.uni[id] += rest;
                    if (fin) s.uni_fin[id] = true;
                });
                return;
            }
            k = 4;
            in_head.erase(id);
            return;
        }
        if (k == 1) {
            request.Feed(data);
        } else if (k == 2) {
            on_moq(std::string(data));
        } else if (k == 3) {
            note([&](Seen& s) {
                s.uni[id] += data;
                if (fin) s.uni_fin[id] = true;
            });
        }
    }

    void on_moq(const std::string& data) {
        note([&](Seen& s) { s.control += data; });
        if (script.answer_setup && !setup_answered && !data.empty()) {
            setup_answered = true;
            send_on(moq_stream, std::string("\xAF\x00\x00\x00", 4));
            for (const std::string& m : script.after_setup) send_on(moq_stream, m);
        }
    }

    bool send_packet(const uint8_t* data, size_t n) {
        return sendto(fd, data, n, 0, reinterpret_cast<sockaddr*>(&peer), peer_length) >= 0;
    }

    void write() {
        if (!conn) return;
        uint8_t packet[1452];
        std::set<int64_t> blocked;
        for (int guard = 0; guard < 4096; ++guard) {
            int64_t id = -1;
            SendBuffer* o = nullptr;
            for (auto& [sid, s] : out) {
                if (blocked.contains(sid)) continue;
                if (s.unwritten() > 0 || (s.fin && !s.fin_written)) {
                    id = sid;
                    o = &s;
                    break;
                }
            }
            ngtcp2_vec vecs[16];
            size_t count = 0;
            uint32_t flags = 0;
            if (o) {
                count = o->Unwritten(vecs, 16);
                if (o->fin) flags |= NGTCP2_WRITE_STREAM_FLAG_FIN;
            }
            ngtcp2_path_storage ps;
            ngtcp2_path_storage_zero(&ps);
            ngtcp2_pkt_info pi{};
            ngtcp2_ssize accepted = -1;
            const ngtcp2_ssize n = ngtcp2_conn_writev_stream(conn, &ps.path, &pi, packet,
                                                             sizeof packet, &accepted, flags, id,
                                                             count ? vecs : nullptr, count, now_ns());
            if (n < 0) {
                blocked.insert(id);
                continue;
            }
            if (o && accepted >= 0) {
                o->Written(static_cast<uint64_t>(accepted));
                if (o->fin && o->unwritten() == 0) o->fin_written = true;
            }
            if (n == 0) {
                if (!o || accepted <= 0) return;
                continue;
            }
            send_packet(packet, static_cast<size_t>(n));
        }
    }

    bool accept(const uint8_t* data, size_t n);
    void run();
};

namespace {

struct ServerCallbacks {
    static TestRelay::State* s(void* u) { return static_cast<TestRelay::State*>(u); }
    static int handshake_completed(ngtcp2_conn*, void* u) {
        s(u)->on_handshake();
        return 0;
    }
    static int recv_stream_data(ngtcp2_conn* c, uint32_t flags, int64_t id, uint64_t,
                                const uint8_t* d, size_t n, void* u, void*) {
        s(u)->on_data(id, std::string_view(reinterpret_cast<const char*>(d), n),
                      (flags & NGTCP2_STREAM_DATA_FLAG_FIN) != 0);
        ngtcp2_conn_extend_max_stream_offset(c, id, n);
        ngtcp2_conn_extend_max_offset(c, n);
        return 0;
    }
    static int extend_max_remote(ngtcp2_conn* c, uint64_t max, void*) {
        (void)c;
        (void)max;
        return 0;
    }
    static void rand(uint8_t* d, size_t n, const ngtcp2_rand_ctx*) { rnd(d, n); }
    static int new_cid(ngtcp2_conn*, ngtcp2_cid* cid, uint8_t* token, size_t len, void*) {
        rnd(cid->data, len);
        cid->datalen = len;
        rnd(token, NGTCP2_STATELESS_RESET_TOKENLEN);
        return 0;
    }
    static ngtcp2_conn* get_conn(ngtcp2_crypto_conn_ref* ref) {
        return static_cast<TestRelay::State*>(ref->user_data)->conn;
    }
};

}  // namespace

bool TestRelay::State::accept(const uint8_t* data, size_t n) {
    ngtcp2_pkt_hd hd;
    if (ngtcp2_accept(&hd, data, n) != 0) return false;
    gnutls_init(&session, GNUTLS_SERVER);
    gnutls_priority_set_direct(session,
                               "NORMAL:-VERS-ALL:+VERS-TLS1.3:-CIPHER-ALL:+AES-128-GCM:"
                               "+AES-256-GCM:+CHACHA20-POLY1305:-GROUP-ALL:+GROUP-X25519:"
                               "+GROUP-SECP256R1",
                               nullptr);
    ngtcp2_crypto_gnutls_configure_server_session(session);
    gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, credentials);
    gnutls_datum_t alpn{reinterpret_cast<unsigned char*>(const_cast<char*>("h3")), 2};
    gnutls_alpn_set_protocols(session, &alpn, 1, GNUTLS_ALPN_MANDATORY);
    ref.get_conn = &ServerCallbacks::get_conn;
    ref.user_data = this;
    gnutls_session_set_ptr(session, &ref);

    ngtcp2_callbacks cb{};
    cb.recv_client_initial = ngtcp2_crypto_recv_client_initial_cb;
    cb.recv_crypto_data = ngtcp2_crypto_recv_crypto_data_cb;
    cb.handshake_completed = &ServerCallbacks::handshake_completed;
    cb.encrypt = ngtcp2_crypto_encrypt_cb;
    cb.decrypt = ngtcp2_crypto_decrypt_cb;
    cb.hp_mask = ngtcp2_crypto_hp_mask_cb;
    cb.recv_stream_data = &ServerCallbacks::recv_stream_data;
    cb.rand = &ServerCallbacks::rand;
    cb.get_new_connection_id = &ServerCallbacks::new_cid;
    cb.update_key = ngtcp2_crypto_update_key_cb;
    cb.delete_crypto_aead_ctx = ngtcp2_crypto_delete_crypto_aead_ctx_cb;
    cb.delete_crypto_cipher_ctx = ngtcp2_crypto_delete_crypto_cipher_ctx_cb;
    cb.get_path_challenge_data = ngtcp2_crypto_get_path_challenge_data_cb;
    cb.version_negotiation = ngtcp2_crypto_version_negotiation_cb;
    ngtcp2_settings settings;
    ngtcp2_settings_default(&settings);
    settings.initial_ts = now_ns();
    ngtcp2_transport_params params;
    ngtcp2_transport_params_default(&params);
    params.initial_max_data = 64u << 20;
    params.initial_max_stream_data_bidi_local = 16u << 20;
    params.initial_max_stream_data_bidi_remote = 16u << 20;
    params.initial_max_stream_data_uni = 16u << 20;
    params.initial_max_streams_bidi = 100;
    params.initial_max_streams_uni = 1000;
    params.max_idle_timeout = 30 * NGTCP2_SECONDS;
    params.original_dcid = hd.dcid;
    ngtcp2_cid scid;
    scid.datalen = 16;
    rnd(scid.data, scid.datalen);
    ngtcp2_path path{};
    path.local.addr = reinterpret_cast<sockaddr*>(&local);
    path.local.addrlen = local_length;
    path.remote.addr = reinterpret_cast<sockaddr*>(&peer);
    path.remote.addrlen = peer_length;
    if (ngtcp2_conn_server_new(&conn, &hd.scid, &scid, &path, hd.version, &cb, &settings, &params,
                               nullptr, this) != 0) {
        return false;
    }
    ngtcp2_conn_set_tls_native_handle(conn, session);
    return true;
}

void TestRelay::State::run() {
    uint8_t buffer[65536];
    while (!stop.load()) {
        int wait = 20;
        if (conn) {
            const ngtcp2_tstamp expiry = ngtcp2_conn_get_expiry(conn);
            const ngtcp2_tstamp now = now_ns();
            if (expiry != UINT64_MAX) {
                const uint64_t ms = expiry > now ? (expiry - now) / 1000000 : 0;
                wait = static_cast<int>(std::min<uint64_t>(ms, 20));
            }
        }
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, wait);
        for (;;) {
            sockaddr_storage from{};
            socklen_t from_length = sizeof from;
            const ssize_t n = recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&from), &from_length);
            if (n <= 0) break;
            if (!conn) {
                peer = from;
                peer_length = from_length;
                if (!accept(buffer, static_cast<size_t>(n))) continue;
            }
            ngtcp2_path path{};
            path.local.addr = reinterpret_cast<sockaddr*>(&local);
            path.local.addrlen = local_length;
            path.remote.addr = reinterpret_cast<sockaddr*>(&from);
            path.remote.addrlen = from_length;
            ngtcp2_pkt_info pi{};
            ngtcp2_conn_read_pkt(conn, &path, &pi, buffer, static_cast<size_t>(n), now_ns());
        }
        if (conn) {
            if (ngtcp2_conn_get_expiry(conn) <= now_ns()) {
                ngtcp2_conn_handle_expiry(conn, now_ns());
            }
            // Queued messages wait for the publisher's control stream: sent before it opens
            // they would be lost.
            std::vector<std::string> queued;
            if (moq_stream >= 0) {
                std::lock_guard lock(mutex);
                queued.swap(to_send);
            }
            for (const std::string& m : queued) {
                send_on(moq_stream, m);
            }
            write();
        }
    }
}

TestRelay::TestRelay(const std::string& certificate_file, const std::string& key_file,
                     Script script)
    : state_(std::make_shared<State>()) {
    State& s = *state_;
    s.script = std::move(script);
    gnutls_certificate_allocate_credentials(&s.credentials);
    gnutls_certificate_set_x509_key_file(s.credentials, certificate_file.c_str(), key_file.c_str(),
                                         GNUTLS_X509_FMT_PEM);
    s.fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s.fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    s.local_length = sizeof s.local;
    getsockname(s.fd, reinterpret_cast<sockaddr*>(&s.local), &s.local_length);
    s.port = ntohs(reinterpret_cast<sockaddr_in*>(&s.local)->sin_port);
    s.thread = std::thread([state = state_] { state->run(); });
}

TestRelay::~TestRelay() {
    state_->stop.store(true);
    state_->thread.join();
    if (state_->conn) ngtcp2_conn_del(state_->conn);
    if (state_->session) gnutls_deinit(state_->session);
    gnutls_certificate_free_credentials(state_->credentials);
    close(state_->fd);
}

uint16_t TestRelay::port() const { return state_->port; }

void TestRelay::SendControl(const std::string& bytes) {
    std::lock_guard lock(state_->mutex);
    state_->to_send.push_back(bytes);
}

bool TestRelay::WaitFor(const std::function<bool(const Seen&)>& done,
                        std::chrono::milliseconds limit) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, limit, [&] { return done(state_->seen_); });
}

TestRelay::Seen TestRelay::seen() const {
    std::lock_guard lock(state_->mutex);
    return state_->seen_;
}

}  // namespace quillet::transport::ngtcp2::testing
