#include "quillet/transport/ngtcp2/wt_client.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>

#include "quillet/log/log_sink.h"
#include "quillet/transport/client/h3_webtransport.h"
#include "quillet/transport/h3/frames.h"
#include "quillet/transport/loop/loop_tasks.h"
#include "quillet/transport/ngtcp2/close_cause.h"
#include "quillet/transport/ngtcp2/quic_client.h"

namespace quillet::transport::ngtcp2 {

namespace {

constexpr int kSliceMs = 50;

// The transport's own diagnostics go to standard error; what the caller should see is reported
// through the status callback (and the C interface's lines).
void transport_line(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}
constexpr auto kSettingsCap = std::chrono::seconds(3);

}  // namespace

struct WtClient::State {
    LoopTasks tasks;
    std::atomic<bool> connected{false};
    std::atomic<bool> terminal{false};
    std::atomic<bool> started{false};
    std::string host;
    uint16_t port = 0;
    ConnectionHandler* handler = nullptr;
    StatusCallback status_callback;
    ClientConnectOptions options;
    std::mutex connection_mutex;  // guards `connection` against DetachHandler
    std::unique_ptr<WtConnection> connection;
    std::unique_ptr<client::H3WebTransport> h3;
    std::unique_ptr<QuicClient> quic;

    void fail_connect(const std::string& message) {
        transport_line("[qlp] WtClient: connect failed: " + message);
        terminal.store(true);
        StatusCallback callback = std::move(status_callback);
        status_callback = nullptr;
        if (callback) callback(ClientConnectStatus{false, message});
    }

    WtConnection::CloseCause close_cause() const {
        CloseFacts f;
        f.have_client = quic != nullptr;
        if (!quic) return ExplainClose(f);
        f.session = h3 != nullptr;
        f.connected = quic->connected();
        f.closed_by_us = connection && connection->closed_by_us();
        f.peer_closed = quic->peer_closed();
        f.peer_application = quic->peer_application_error();
        f.peer_code = quic->peer_error_code();
        f.peer_details = quic->peer_reason();
        f.idle_timeout = quic->idle_timed_out();
        f.local_error = quic->error();
        if (const TransientSendWriter* w = quic->writer()) {
            f.send_error = w->last_hard_error();
            f.refusals = w->held_count();
            f.longest_hold_ms = w->longest_hold_ms();
            f.dropped = w->dropped();
        }
        return ExplainClose(f);
    }

    void run();
    void teardown();
};

void WtClient::State::run() {
    tasks.BindLoopThread();
    QuicClientEvents events;
    events.on_stream_data = [this](int64_t id, std::string_view data, bool fin) {
        if (h3) h3->OnStreamData(id, data, fin);
    };
    events.on_stream_reset = [this](int64_t id, uint64_t code) {
        if (h3) h3->OnStreamReset(id, code);
    };
    events.on_stop_sending = [this](int64_t id) {
        if (h3) h3->OnStopSending(id);
    };
    events.on_stream_closed = [this](int64_t id) {
        if (h3) h3->OnStreamClosed(id);
    };
    quic = std::make_unique<QuicClient>(std::move(events));
    h3 = std::make_unique<client::H3WebTransport>(*quic);
    tasks.Accept();

    QuicClientOptions quic_options;
    quic_options.host = options.server_name;
    quic_options.port = port;
    quic_options.extra_ca_file = options.extra_trust_file;
    quic_options.congestion_control = options.congestion_control;
    quic_options.tls_policy = options.tls_policy;
    quic_options.card_if_index = options.card.if_index;
    quic_options.card_name = options.card.name;
    quic_options.card_ipv4 = options.card.ipv4;
    quic_options.card_ipv6 = options.card.ipv6;
    if (options.verify_tls && !options.server_cert_sha256.empty()) {
        quic_options.pin_sha256 = ParseCertificatePin(options.server_cert_sha256);
        if (quic_options.pin_sha256.empty()) {
            const std::string where = options.server_name + ":" + std::to_string(port);
            if (options.tls_policy == tls::kEnforce) {
                log::EmitLog(log::kError, "[quillet-tls] policy=enforce host=" + where +
                                              " result=FAIL action=refused reason=\"malformed "
                                              "server_cert_sha256 pin\"");
                fail_connect("malformed server_cert_sha256 pin '" + options.server_cert_sha256 +
                             "' (refusing to connect: TLS policy is enforce)");
                return;
            }
            if (options.tls_policy == tls::kAudit) {
                log::EmitLog(log::kError, "[quillet-tls] policy=audit host=" + where +
                                              " malformed server_cert_sha256 pin ignored; "
                                              "auditing the WebPKI chain instead");
            }
        }
    }
    if (const std::string error = quic->Start(quic_options); !error.empty()) {
        fail_connect(error);
        return;
    }
    // The handshake: a stop request is seen at every turn, not only once it has ended.
    while (!quic->handshake_completed()) {
        if (tasks.stop_requested()) {
            fail_connect("stop requested before handshake");
            return;
        }
        if (!quic->RunOnce(kSliceMs, tasks.wake_fd())) {
            if (quic->certificate_refused()) {
                fail_connect("server certificate not trusted for " + options.server_name + ": " +
                             quic->certificate_reason());
            } else {
                fail_connect("Connect() failed — could not establish QUIC connection");
            }
            return;
        }
    }
    if (!h3->OpenControlStreams() || !quic->Flush()) {
        fail_connect("Connect() failed — could not establish QUIC connection");
        return;
    }
    const auto begin = std::chrono::steady_clock::now();
    const auto limit = std::min<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(std::max<int64_t>(options.settings_timeout_ms, 0)), kSettingsCap);
    while (!tasks.stop_requested() && !h3->settings_received() &&
           std::chrono::steady_clock::now() - begin < limit) {
        if (!quic->RunOnce(kSliceMs, tasks.wake_fd())) break;
    }
    if (tasks.stop_requested()) {
        fail_connect("stop requested before handshake");
        return;
    }
    if (!h3->settings_received()) {
        fail_connect("timed out waiting for server SETTINGS");
        return;
    }
    if (!h3::SupportsWebTransport(h3->server_settings())) {
        fail_connect("server does not support WebTransport");
        return;
    }
    if (!h3->SendConnect({options.server_name, options.path, options.wt_available_protocols})) {
        fail_connect("could not open outgoing bidi stream");
        return;
    }
    {
        std::lock_guard lock(connection_mutex);
        connection = std::make_unique<WtConnection>(h3.get(), handler);
        h3->SetVisitor(connection->MakeVisitor());
        connection->buffered_bytes = [this](webtransport::StreamId id) {
            return quic ? quic->buffered_bytes(static_cast<int64_t>(id)) : uint64_t{0};
        };
        // Stream priorities are not offered by this QUIC stack: every stream keeps the default.
        connection->set_urgency = [](webtransport::StreamId, int32_t) { return false; };
        connection->close_cause = [this] { return close_cause(); };
    }
    connected.store(true);
    if (StatusCallback callback = std::move(status_callback)) {
        status_callback = nullptr;
        callback(ClientConnectStatus{true, {}});
    }
    quic->Flush();

    while (!tasks.stop_requested()) {
        const bool alive = quic->RunOnce(kSliceMs, tasks.wake_fd());
        tasks.Drain();
        if (alive) {
            quic->Flush();
            h3->OnTurn();
        }
        if (!alive || !quic->connected() || !h3->protocol_error().empty()) {
            const std::string reason = !h3->protocol_error().empty() ? h3->protocol_error()
                                       : quic->peer_closed()
                                           ? quic->error() + ", sent by the server"
                                           : (quic->error().empty() ? std::string("unknown")
                                                                    : quic->error() + ", on this end");
            std::fprintf(stderr,
                         "WtClient: connection is gone (no Close() was requested; %s), ending the "
                         "event loop and tearing down [dead-loop exit]\n",
                         reason.c_str());
            break;
        }
    }
    teardown();
}

void WtClient::State::teardown() {
    {
        std::lock_guard lock(connection_mutex);
        if (connection) connection->set_handler(nullptr);
    }
    if (quic) quic->Close(0, "");
    {
        std::lock_guard lock(connection_mutex);
        connection.reset();
    }
    h3.reset();
    quic.reset();
    tasks.Terminate();
    terminal.store(true);
}

WtClient::WtClient() : state_(std::make_shared<State>()) {}

TlsProbeResult WtClient::ProbeTls(const std::string& host, uint16_t port, uint32_t timeout_ms,
                                  const std::string& extra_trust_file) {
    TlsProbeResult result;
    QuicClient quic{QuicClientEvents{}};
    QuicClientOptions options;
    options.host = host;
    options.port = port;
    options.extra_ca_file = extra_trust_file;
    options.tls_policy = tls::kLegacy;  // the caller writes the probe's own line
    options.handshake_timeout_ms = timeout_ms;
    options.trust_observer = [&result](const tls::TlsTrustResult& trust) {
        result.has_trust = true;
        result.trust = trust;
    };
    if (std::string error = quic.Start(options); !error.empty()) {
        result.error = std::move(error);
        return result;
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!quic.handshake_completed() && std::chrono::steady_clock::now() < deadline) {
        if (!quic.RunOnce(kSliceMs)) break;
    }
    result.handshake_complete = quic.handshake_completed();
    if (!result.handshake_complete && result.error.empty()) {
        result.error = quic.error().empty() ? "no answer within " + std::to_string(timeout_ms) + " ms"
                                            : quic.error();
    }
    quic.Close(0, "probe");
    return result;
}

WtClient::~WtClient() {
    state_->tasks.RequestStop();
    if (!thread_.joinable()) {
        return;
    }
    if (state_->tasks.on_loop_thread()) {
        // Joining from the loop thread would wait for itself: the thread ends on its own and
        // keeps the state it needs alive until then.
        log::EmitLog(log::kError,
                     "[qlp] WtClient: destroyed on its own loop thread; the loop ends on its own");
        thread_.detach();
        return;
    }
    thread_.join();
}

bool WtClient::Connect(const std::string& host, uint16_t port, ConnectionHandler* handler,
                       StatusCallback status_callback, const ClientConnectOptions& options) {
    State& s = *state_;
    if (handler == nullptr || port == 0 || host.empty()) {
        char line[512];
        std::snprintf(line, sizeof line,
                      "[qlp] WtClient::Connect: invalid arguments host='%s' port=%u handler=%p",
                      host.c_str(), static_cast<unsigned>(port), static_cast<void*>(handler));
        transport_line(line);
        return false;
    }
    if (s.started.load() || s.connected.load()) {
        transport_line("[qlp] WtClient::Connect: client already connecting/connected");
        return false;
    }
    if (s.terminal.load()) {
        transport_line("[qlp] WtClient::Connect: client is in terminal state");
        return false;
    }
    s.host = host;
    s.port = port;
    s.handler = handler;
    s.status_callback = std::move(status_callback);
    s.options = options;
    if (s.options.server_name.empty()) s.options.server_name = host;
    s.started.store(true);
    thread_ = std::thread([state = state_] { state->run(); });
    return true;
}

void WtClient::Close(const std::string&) { state_->tasks.RequestStop(); }

void WtClient::DetachHandler() {
    std::lock_guard lock(state_->connection_mutex);
    if (state_->connection) state_->connection->set_handler(nullptr);
}

bool WtClient::PostToLoop(LoopTask task, DropNotifierRef notifier, uint64_t bytes) {
    return state_->tasks.PostToLoop(std::move(task), std::move(notifier), bytes);
}

bool WtClient::RunOnLoopAndWait(LoopTask task, int64_t timeout_ms) {
    return state_->tasks.RunOnLoopAndWait(std::move(task), timeout_ms);
}

bool WtClient::connected() const { return state_->connected.load(); }
bool WtClient::terminal() const { return state_->terminal.load(); }
bool WtClient::stop_requested() const { return state_->tasks.stop_requested(); }
bool WtClient::on_loop_thread() const { return state_->tasks.on_loop_thread(); }

}  // namespace quillet::transport::ngtcp2
