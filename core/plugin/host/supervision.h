#pragma once
// The plug-in hosts of the studio, one per plug-in in use, each kept running by a supervision
// thread "tandra-plugin-" + plug-in id: it starts the host (the installed plug-in's lookup, the
// socket, the opening exchange and the load), watches it (exit, heartbeat, stuck calls, a link
// that cut it off for what it sent, its memory, stop and reload requests, disabling) and
// restarts it after a failure with a back-off of 500, 1000, 2000 and 4000 ms; the fifth failure
// within 10 minutes disables the plug-in for the session. Every
// message of a running host passes the gate of its run and the checks; the third failed check
// disables the plug-in. A host that takes more memory than its limit is killed as a failure,
// and every host is the first the system's out-of-memory killer picks (oom_score_adj 1000), so
// a plug-in that allocates without end takes no other program with it.

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/thread.h"
#include "plugin/host/clock.h"
#include "plugin/host/process.h"
#include "plugin/link/connection.h"
#include "plugin/protocol/messages.h"

namespace tandra::plugin::host {

enum class PluginTrust : uint8_t { FirstParty, Verified, Community, Blocked };
std::string_view plugin_trust_text(PluginTrust trust);

struct PluginInstallation {
    std::string library;
    std::string sha256;
    PluginTrust trust = PluginTrust::Community;
    std::string version;
};

namespace state {
struct Starting {
    friend bool operator==(const Starting&, const Starting&) = default;
};
struct Running {
    friend bool operator==(const Running&, const Running&) = default;
};
struct Restarting {
    uint64_t in_ms = 0;
    std::string why;
    friend bool operator==(const Restarting&, const Restarting&) = default;
};
struct Disabled {
    std::string why;
    friend bool operator==(const Disabled&, const Disabled&) = default;
};
struct Missing {
    std::string why;
    friend bool operator==(const Missing&, const Missing&) = default;
};
}  // namespace state
using HostState = std::variant<state::Starting, state::Running, state::Restarting, state::Disabled,
                               state::Missing>;

namespace outcome {
struct Stopped {};
struct Restart {};
struct Failed {
    std::string why;
};
struct Disable {
    std::string why;
};
struct Missing {
    std::string why;
};
}  // namespace outcome
using HostRunOutcome = std::variant<outcome::Stopped, outcome::Restart, outcome::Failed,
                                    outcome::Disable, outcome::Missing>;

// Failures counted within this window disable at the fifth.
inline constexpr std::chrono::seconds failure_window{600};
inline constexpr size_t failures_that_disable = 5;
// Adds a failure at `now` to `recent` and drops those more than the window before it (exactly
// the window stays); the number left.
size_t count_failure(std::deque<std::chrono::nanoseconds>& recent, std::chrono::nanoseconds now);
// The wait before the next start after the n-th failure in the window (1 to 4).
std::chrono::milliseconds restart_backoff(size_t failures);

struct HostLink {
    std::unique_ptr<link::HostConnection> connection;
    pid_t pid = 0;
    uint32_t transports = 0;
    bool send(protocol::PluginMessage message, std::span<const int> descriptors = {}) const {
        return connection && connection->send(std::move(message), descriptors);
    }
};

struct HostRecord {
    HostState state = state::Starting{};
    std::deque<std::chrono::nanoseconds> recent_stops;
    std::chrono::nanoseconds last_heartbeat{};
    uint32_t longest_call_ms = 0;
    std::optional<std::string> info;  // the plug-in's info, when it is JSON
    std::shared_ptr<HostLink> link;
    uint64_t host_token = 0;
    uint32_t restarts = 0;
    uint32_t violations = 0;
    std::optional<std::string> loaded;  // the version loaded
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> reload = std::make_shared<std::atomic<bool>>(false);
    pid_t host_pid = 0;        // of the latest run's process, once started
    bool connected = false;    // whether that process has read the opening message
    uint64_t watch_ticks = 0;  // looks at the running host so far
};

// What a view of one plug-in's host shows.
struct HostView {
    HostState state;
    uint32_t restarts = 0;
    uint32_t violations = 0;
    pid_t host_pid = 0;
    bool connected = false;
    uint64_t watch_ticks = 0;
    uint64_t host_token = 0;
    std::optional<std::string> info;
    std::optional<std::string> loaded;
    bool linked = false;
    uint32_t longest_call_ms = 0;
};

using LogSink =
    std::function<void(std::string_view plugin_id, uint8_t level, std::string_view line)>;

// What the manager made of one message of a live host: none, or the text of the check it failed
// (one violation); `after` runs once no lock is held.
struct MessageHandled {
    std::optional<std::string> violation;
    std::function<void()> after;
};
using InstalledPlugins = std::function<Result<PluginInstallation>(std::string_view plugin_id)>;

// The memory a host's allocations may take before the watch kills it (its private memory, the
// rings and frame slots the studio shares with it aside): 4 GiB.
inline constexpr uint64_t default_host_memory_limit = uint64_t{4} << 30;

struct HostSettings {
    InstalledPlugins installed;
    std::optional<std::filesystem::path> host_program;
    std::shared_ptr<HostClock> clock = system_host_clock();
    LogSink log_sink;  // none: standard error as "[plugin <id>] <line>"
    uint32_t transports = protocol::transport_bit_shared_memory;
    std::vector<uint8_t> adapter;
    // When set, asked at every launch in place of the two above (protocol bits).
    std::function<std::pair<uint32_t, std::vector<uint8_t>>()> offer;
    std::chrono::nanoseconds connect_limit = std::chrono::seconds(10);
    std::chrono::nanoseconds handshake_limit = std::chrono::seconds(10);
    // A running host whose private memory is above this many bytes is killed as a failed run;
    // 0 sets no limit.
    uint64_t memory_limit = default_host_memory_limit;
    // Called under the hosts' lock once a run is live, to bind the plug-in's instances to it.
    std::function<void(std::string_view plugin_id, HostLink& link,
                       const std::optional<std::string>& info)>
        bind_instances;
    // Every message a live host sends that passed the gate and the checks, under no lock.
    std::function<void(std::string_view plugin_id, const protocol::PluginMessage& message)> message;
    // Under the hosts' lock, every message of a live host past the gate but a heartbeat or one
    // only the studio sends: the manager's checks and effects. Without it a log line is written
    // and nothing else is done.
    std::function<MessageHandled(std::string_view plugin_id,
                                 std::map<std::string, HostRecord>& hosts, HostRecord& record,
                                 link::ReceivedMessage& received)>
        handle;
    // Under the hosts' lock, when a run of the plug-in ends or its violations disable it: what
    // belonged to that run is forgotten.
    std::function<void(std::string_view plugin_id, std::map<std::string, HostRecord>& hosts)>
        run_ended;
};

struct HostsShared;

// The hosts of the studio. Destroying it stops every supervision and joins its thread.
class PluginHosts {
  public:
    explicit PluginHosts(HostSettings settings);
    PluginHosts(const PluginHosts&) = delete;
    PluginHosts& operator=(const PluginHosts&) = delete;
    ~PluginHosts();

    // Makes the plug-in's record and starts its supervision; nothing when it has one.
    void add_host(const std::string& plugin_id);
    // Stops the supervision (an orderly stop of a running host), joins it and drops the record.
    void remove_host(const std::string& plugin_id);
    // Restarts the host without counting a failure.
    bool reload(const std::string& plugin_id);
    std::optional<HostView> view(const std::string& plugin_id) const;
    // Queued for the running host, never waiting; false without one.
    bool send(const std::string& plugin_id, protocol::PluginMessage message);

    // The hosts' lock, which the manager's own tables share. While it is held the records may be
    // read and changed through `hosts`, and of this object only the calls taking it are made.
    class Locked {
      public:
        std::map<std::string, HostRecord>& hosts;

      private:
        friend class PluginHosts;
        Locked(std::unique_lock<std::mutex> lock, std::map<std::string, HostRecord>& records)
            : hosts(records), lock_(std::move(lock)) {}
        std::unique_lock<std::mutex> lock_;
    };
    Locked lock() const;
    // Makes the record and starts its supervision; nothing when it has one.
    void add_host(Locked& locked, const std::string& plugin_id);
    // Takes the record out and tells its supervision to stop (an orderly stop of a running host),
    // without waiting for it; the caller lets go of the record once the lock is released, since
    // that may end its connection. None without a record.
    std::optional<HostRecord> retire_host(Locked& locked, const std::string& plugin_id);
    // Waits for every retired supervision to end (each stops its host first). Not with the
    // lock held.
    void join_retired();

  private:
    std::shared_ptr<HostsShared> shared_;
};

// Writes a line about a plug-in to the log sink, or to standard error without one.
void log_plugin_line(HostsShared& shared, std::string_view plugin_id, uint8_t level,
                     std::string_view line);

}  // namespace tandra::plugin::host
