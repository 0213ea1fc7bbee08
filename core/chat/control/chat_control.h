#pragma once
// The chat control of an open core: the chat bus it writes to, the destinations' credential
// slots, the open chat connections of each platform keyed by destination id (one lock per
// platform), the service chat's connection with its API base, and the simulated chat's worker.
// Everything it started is stopped, with a bound, by `close` (or its end): no thread outlives it
// holding anything it owns.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/control/platform_connection.h"
#include "chat/workers/worker_thread.h"

namespace tandra {
class CredentialSlots;
}

namespace tandra::chat {

inline constexpr std::string_view default_service_api_base = "https://api.orbisk.tv";

struct ChatControlSetup {
    std::shared_ptr<ChatBus> bus;
    CredentialSlots* slots = nullptr;  // outlives the control
    std::shared_ptr<ChatClients> clients;
    std::string service_api_base = std::string(default_service_api_base);
    // The signed-in service account, its token valid for a while yet; none when signed out.
    ServiceSessionSource service_session;
    // Emote names for the simulated chat (up to the count asked); none given: no emotes.
    std::function<std::vector<std::string>(size_t count)> sample_emote_names;
    // How long a closing connection or worker is waited for.
    std::chrono::milliseconds stop_limit{5000};
};

// The YouTube destination on air now and the broadcast each destination's chat was told to
// follow (lock "youtube live", then "pins": never both at once).
struct YouTubeLiveState {
    mutable std::mutex destination_lock;  // "youtube live"
    std::optional<std::string> destination;
    mutable std::mutex pins_lock;  // "pins"
    std::map<std::string, std::string, std::less<>> pins;
};

// The simulated chat's run number and the wake-up of a pausing worker, shared with the worker so
// that one let go at close still has them.
struct SimulationSignal {
    std::atomic<uint64_t> generation{0};
    std::mutex lock;
    std::condition_variable changed;
    // Raises the run number by one and wakes a pausing worker; the number it had.
    uint64_t advance();
    // Waits up to `pause` unless the run number leaves `run`; whether it is still `run`.
    bool pause_while(uint64_t run, std::chrono::steady_clock::duration pause);
};

class ChatControl {
  public:
    using Entry = std::pair<std::string, std::shared_ptr<PlatformConnection>>;

    explicit ChatControl(ChatControlSetup setup);
    ~ChatControl();  // closes
    ChatControl(const ChatControl&) = delete;
    ChatControl& operator=(const ChatControl&) = delete;

    ChatBus& bus() const { return *setup_.bus; }
    const std::shared_ptr<ChatBus>& bus_handle() const { return setup_.bus; }
    CredentialSlots& slots() const { return *setup_.slots; }
    ChatClients& clients() const { return *setup_.clients; }
    std::chrono::milliseconds stop_limit() const { return setup_.stop_limit; }
    const ChatControlSetup& setup() const { return setup_; }

    // Files the connection under the destination id and releases the one it replaces: Owncast's
    // and Rumble's before the platform's lock is let go, the others' after. Once closed the new
    // connection is stopped instead and the answer is false.
    bool insert(ChatPlatform platform, std::string destination,
                std::shared_ptr<PlatformConnection> connection);
    // Takes the destination's connection out and releases it (as `insert` times it); whether
    // there was one.
    bool close_connection(ChatPlatform platform, std::string_view destination);
    // Copies of the platform's open connections, in the map's order. Slow requests run on these
    // copies, never under the platform's lock.
    std::vector<Entry> connections(ChatPlatform platform) const;
    bool has_connection(ChatPlatform platform) const;
    // Runs `use` under the platform's lock with its connections (for what must not interleave
    // with an open or a close, and only for calls that return at once).
    void with_connections(ChatPlatform platform,
                          const std::function<void(const std::vector<Entry>&)>& use) const;

    // The service chat: a copy of the slot (none when not connected).
    std::shared_ptr<ServiceChat> service_chat() const;
    // Under the "orbisk" lock, only while the slot is empty: records the base (every trailing
    // "/", then every trailing "/api" removed) and starts the service chat on it. A failed start
    // leaves the slot empty and is the answer.
    std::optional<std::string> connect_service_chat(std::string_view address);
    // The base given last, else the built-in one.
    std::string service_api_base() const;

    // Raised by the Kick sign-in's cancel, cleared when a sign-in starts.
    std::atomic<bool>& kick_sign_in_cancel() { return kick_sign_in_cancel_; }

    YouTubeLiveState& youtube_live() const { return youtube_live_; }

    SimulationSignal& simulation() const { return *simulation_; }
    const std::shared_ptr<SimulationSignal>& simulation_handle() const { return simulation_; }
    // Replaces the simulated chat's worker: raises the run number, waits (with the bound) for the
    // running worker, which sees it, then starts what `make` gives for the new run number (none:
    // nothing). Calls are taken one at a time.
    using SimulationBody = std::optional<std::move_only_function<void()>>;
    void restart_simulation(const std::function<SimulationBody(uint64_t run)>& make);

    // Stops the simulation, every connection and the service chat, each waited for with the
    // bound; later opens are refused. A second call does nothing.
    void close();
    bool closed() const;

  private:
    struct PlatformMap {
        mutable std::mutex lock;  // the platform's lock
        std::map<std::string, std::shared_ptr<PlatformConnection>, std::less<>> open;
    };
    PlatformMap& map_of(ChatPlatform platform) const;
    void release(ChatPlatform platform, std::shared_ptr<PlatformConnection> connection) const;

    ChatControlSetup setup_;
    mutable PlatformMap owncast_, rumble_, kick_, twitch_, youtube_;
    mutable std::mutex service_lock_;  // "orbisk"
    std::shared_ptr<ServiceChat> service_;
    mutable std::mutex base_lock_;  // "base"
    std::optional<std::string> base_;
    std::shared_ptr<SimulationSignal> simulation_ = std::make_shared<SimulationSignal>();
    std::mutex simulation_lock_;  // "simulation": the worker's handle
    std::optional<WorkerHandle> simulation_worker_;
    mutable YouTubeLiveState youtube_live_;
    std::atomic<bool> closed_{false};
    std::atomic<bool> kick_sign_in_cancel_{false};
};

// The destination's savers: each writes its slots in order, a failed write ignored.
// They hold the slots, not the control: a client may call one while it stops.
TokenSaver token_saver(CredentialSlots& slots, ChatPlatform platform, std::string destination);
ReaderTokenSaver owncast_reader_saver(CredentialSlots& slots, std::string destination);

}  // namespace tandra::chat
