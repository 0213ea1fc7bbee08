#pragma once
// FFmpeg opens an RTMP or RTMPS connection in one blocking call and says how far it got only in
// its log. Each attempt's log lines are read, as they come, into its `ConnectProgress`: the stage
// reached, the time of each stage, the server reached, the first telling error line, and whether
// the server refused the stream.
//
// Stages: 0 looking up the server's address, 1 connecting (TCP), 2 the secure handshake (TLS),
// 3 the RTMP handshake, 4 waiting for the server to take the stream, 5 sending the first data.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/named_lock.h"
#include "ffmpeg-log/ffmpeg_log.h"
#include "output/stream/trace/socket_address.h"

namespace tandra::output::stream {

using Instant = std::chrono::steady_clock::time_point;

// Words the local end of a connection to `peer` (bound to `binding` when there is one).
using LocalSideText =
    std::function<std::string(const SocketAddress& peer, const std::optional<IpAddress>& binding)>;

struct ConnectProgress {
    std::optional<uint64_t> tcp_ms;   // milliseconds since the start, when TCP connected
    std::optional<uint64_t> tls_ms;   // ... when the secure handshake finished
    std::optional<uint64_t> rtmp_ms;  // ... when the RTMP handshake finished
    Instant start{};
    std::optional<SocketAddress> peer;
    std::string label;                  // the destination label: never the stream key
    // The address the attempt opens, stream key and all: only taken out of FFmpeg's lines before
    // they are read, never shown.
    std::string address;
    std::optional<std::string> detail;  // the first telling error line
    bool secure = false;
    bool refused = false;
    std::optional<IpAddress> binding;
    uint8_t stage = 0;
    std::function<Instant()> clock = std::chrono::steady_clock::now;
    LocalSideText local_side;  // empty: `describe_local_side_plain`
};

using SharedProgress = std::shared_ptr<NamedLock<ConnectProgress>>;

// A fresh record behind the lock "progress", started now on its clock.
SharedProgress make_connect_progress(ConnectProgress progress);

// Milliseconds since the attempt's start on its clock (0 when the clock reads earlier).
uint64_t progress_elapsed_ms(const ConnectProgress& progress);

// True when the text names a refusal (ASCII letters compared in lower case): "server error:",
// "badname", "unauthorized", "forbidden", "authentication", "invalid stream key", "rejected",
// "certificate verify failed", "passphrase", "password", "publish denied", "not authorized", and
// GnuTLS's certificate failures "peer certificate failed verification" and "the certificate's
// owner does not match hostname".
bool is_server_refusal(std::string_view text);

// FFmpeg's line with the addresses it quotes taken out: every copy of `address` (the one the
// attempt opens), then every other URL ("scheme://" up to the next white space). An address's own
// words (an SRT "passphrase=" option, a key that reads "unauthorized") are never the server's.
std::string without_addresses(std::string_view line, std::string_view address);

// Whether FFmpeg's line, its addresses taken out, names a refusal (`is_server_refusal`).
bool is_refusal_line(std::string_view line, std::string_view address);

// FFmpeg's error level and the more severe ones.
inline bool is_error_level(int level) {
    return level <= 16;
}

// Updates the record from one FFmpeg line (called with "progress" held); may print a progress
// line "[tandra-out] ...".
void read_connect_log_line(ConnectProgress& progress, int level, std::string_view line);

// The socket address written after `lead` and before " port " in a line.
std::optional<SocketAddress> parse_logged_address(std::string_view line, std::string_view lead);

// The local end as the system would choose it for `peer`: "{address} ({kind})" with kind "the
// chosen card" for a binding, else the address a UDP socket connected to the peer gets, "the
// system's choice"; "the system's default route" when that cannot be found.
std::string describe_local_side_plain(const SocketAddress& peer,
                                      const std::optional<IpAddress>& binding);

// The push thread's listener: an error-level refusal line sets `refused`; `address` is the one
// the push opens, taken out of each line first.
[[nodiscard]] ThreadLogListenerGuard push_log_listener(std::shared_ptr<std::atomic<bool>> refused,
                                                       std::string address);

// The connect thread's listener: every line goes to `read_connect_log_line` under "progress".
[[nodiscard]] ThreadLogListenerGuard connect_log_listener(SharedProgress progress);

}  // namespace tandra::output::stream
