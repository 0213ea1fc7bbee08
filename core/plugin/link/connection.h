#pragma once
// The studio's private connection to one plug-in host: its end of a socket pair, a writer
// thread "tandra-plugin-writer" that takes messages from a queue of 256 and writes them, and a
// reader thread "tandra-plugin-reader" that hands every message from the host to a handler in
// arrival order. Nothing the studio does waits on the host:
// - queuing never waits; a message that finds the queue full, or the connection ended, is
//   dropped, counted, and reported as not sent;
// - a host that stops reading is cut off once a frame has made no progress for the stall limit
//   (5 s): the connection ends as "the plugin host stopped reading";
// - a host that sends a frame it can't decode, or bytes from another process, ends the
//   connection with that failure; the reader never reads past a refused frame.
// The handler runs on the reader thread; it may send, and answers false to end the connection
// (it must not close the connection itself).

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "base/channel.h"
#include "base/error.h"
#include "base/thread.h"
#include "plugin/link/frames.h"
#include "plugin/protocol/messages.h"
#include "plugin/shared/unique_fd.h"

namespace tandra::plugin::link {

inline constexpr size_t outgoing_queue_size = 256;

struct LinkOptions {
    // The host's process id: bytes written by any other process end the connection with "a
    // process that isn't the plugin host (pid N) connected". 0 leaves the sender unchecked.
    pid_t expected_pid = 0;
    std::chrono::milliseconds stall_limit{5000};
    // Whether descriptors that come with a message are handed on (the host's side) or closed
    // at once (the studio's: a host never sends memory to the studio).
    bool keep_descriptors = false;
};

struct LinkHandlers {
    std::function<bool(ReceivedMessage&)> message;
    // Called once when the connection ends: on the reader or the writer thread, in cut(), or
    // in close() when nothing ended it first.
    std::function<void(const LinkError&)> ended;
};

class HostConnection;

// Guards the opening exchange (Hello, HostHello, LoadPlugin and its answer): unless done() is
// called within the limit, the connection is cut as "the plugin host didn't answer". Destroying
// the watchdog ends it; it must not outlive the connection.
class HandshakeWatchdog {
  public:
    explicit HandshakeWatchdog(HostConnection& connection,
                               std::chrono::milliseconds limit = std::chrono::seconds(10));
    HandshakeWatchdog(const HandshakeWatchdog&) = delete;
    HandshakeWatchdog& operator=(const HandshakeWatchdog&) = delete;
    ~HandshakeWatchdog();
    void done();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread thread_;
};

inline constexpr const char* no_answer_text = "the plugin host didn't answer";

class HostConnection {
  public:
    // Starts both threads on `socket`, which it owns from then on.
    static std::unique_ptr<HostConnection> start(UniqueFd socket, LinkOptions options,
                                                 LinkHandlers handlers);
    HostConnection(const HostConnection&) = delete;
    HostConnection& operator=(const HostConnection&) = delete;
    // close().
    ~HostConnection();

    // Queues a message with copies of `descriptors` (the caller keeps its own); never waits.
    // False when the message was dropped: the queue full, the connection ended, or the
    // descriptors couldn't be copied.
    bool send(protocol::PluginMessage message, std::span<const int> descriptors = {});
    // Queues the writer's close marker: the writer ends after what is queued before it.
    bool send_close();
    // Shuts the socket both ways (every blocked read and write ends), then joins both threads.
    void close();

    // Ends the connection with `reason` (what a watchdog that gave up on the host does); the
    // threads end as close() would end them, but are joined only by close().
    void cut(LinkError reason) { end(std::move(reason)); }

    bool ended() const { return ended_.load(); }
    // Why it ended, once it has.
    std::optional<LinkError> end_reason() const;
    // Messages dropped by send().
    uint64_t dropped() const { return dropped_.load(); }

  private:
    struct Outgoing {
        protocol::PluginMessage message;
        std::vector<UniqueFd> descriptors;
    };
    struct CloseMarker {};
    using Item = std::variant<Outgoing, CloseMarker>;

    HostConnection(UniqueFd socket, LinkOptions options, LinkHandlers handlers);
    void run_writer(Receiver<Item> queue);
    void run_reader();
    void end(LinkError reason);

    UniqueFd socket_;
    LinkOptions options_;
    LinkHandlers handlers_;
    Sender<Item> queue_;
    std::atomic<bool> ended_{false};
    std::atomic<uint64_t> dropped_{0};
    mutable std::mutex reason_mutex_;
    std::optional<LinkError> reason_;
    NamedThread writer_;
    NamedThread reader_;
};

}  // namespace tandra::plugin::link
