// The Quillet library's transport client: one WebTransport session over HTTP/3 to the relay on a
// loop thread of its own, which owns every transport object of the connection. On that thread it
// resolves the relay, makes the QUIC connection (the certificate always checked), waits for the
// server's SETTINGS, sends the extended CONNECT, hands the session to the publisher session through
// a WtConnection and reports the outcome once; then it runs the connection until it is told to
// stop or the connection is gone, and tears everything down. Other threads reach it only through
// PostToLoop and RunOnLoopAndWait.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "quillet/transport/adapters/wt_connection.h"
#include "quillet/transport/loop/loop_task_queue.h"
#include "quillet/transport/tls/trust.h"

namespace quillet::transport::ngtcp2 {

struct NetworkCardBinding {
    uint32_t if_index = 0;
    std::string name{};
    std::string ipv4{};
    std::string ipv6{};
};

struct ClientConnectOptions {
    std::string subprotocol{"moqt-17"};  // carried for the caller
    std::string server_name{};           // empty: the host given to Connect
    bool verify_tls = true;              // whether server_cert_sha256 is used
    std::string server_cert_sha256{};
    uint32_t tls_policy = 0;
    int64_t settings_timeout_ms = 8000;
    std::string path{"/"};
    int32_t stream_threshold = 0;
    std::string congestion_control{};
    NetworkCardBinding card{};
    std::string wt_available_protocols{};
    // Authorities trusted besides the system's (the tests' own); empty in the studio.
    std::string extra_trust_file{};
};

struct ClientConnectStatus {
    bool connected = false;
    std::string error{};
};

struct TlsProbeResult {
    bool has_trust = false;          // a certificate was examined
    tls::TlsTrustResult trust{};
    bool handshake_complete = false;
    std::string error{};
};

class WtClient {
public:
    // Checks the relay's certificate on the calling thread without publishing: a QUIC handshake
    // that ends (or fails) within timeout_ms, closed at once.
    static TlsProbeResult ProbeTls(const std::string& host, uint16_t port, uint32_t timeout_ms,
                                   const std::string& extra_trust_file = {});

    using StatusCallback = std::function<void(const ClientConnectStatus&)>;

    WtClient();
    // Stops the connection and waits for the loop thread. On the loop thread itself (a status
    // callback freeing its own client) the thread is left to end on its own instead of joining it.
    ~WtClient();
    WtClient(const WtClient&) = delete;
    WtClient& operator=(const WtClient&) = delete;

    // True when the loop thread was started; the callback is consumed in every case and called
    // once on the loop thread with the outcome.
    bool Connect(const std::string& host, uint16_t port, ConnectionHandler* handler,
                 StatusCallback status_callback, const ClientConnectOptions& options);
    // Any thread: the loop stops at its next check (also during the handshake).
    void Close(const std::string& reason);
    // No further session event reaches the handler.
    void DetachHandler();

    bool PostToLoop(LoopTask task, DropNotifierRef notifier, uint64_t bytes = 0);
    bool RunOnLoopAndWait(LoopTask task, int64_t timeout_ms);

    bool connected() const;
    bool terminal() const;
    bool stop_requested() const;
    bool on_loop_thread() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace quillet::transport::ngtcp2
