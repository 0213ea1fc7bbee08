#pragma once
// The one raid in progress: its list of platform raids (at most one per platform, sharing one
// countdown), raised in generation at every change; the watcher thread "tandra-raid" that sends
// the raids whose countdown ended, polls the platforms, reads the chats' raid signals and gives
// up on raids nobody confirms; the operations that start, send early, cancel and dismiss; the
// memory of the last raid sent from the studio and the check whether a raid went out recently.
//
// Every provider call works on a copy, made and put back under the lock "raid" but never held
// across the call; a copy goes back only to the entry it came from (found again by its id, never
// by its place in the list), and only while that entry still counts down, so a cancel or a new
// start during a slow call is never overwritten with a stale record.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/named_lock.h"
#include "base/thread.h"
#include "chat/raid/raid_signals.h"
#include "chat/raid_control/raid_provider.h"
#include "json/value.h"

namespace tandra::chat {

using RaidProviderLookup =
    std::function<RaidResult<std::shared_ptr<RaidProvider>>(std::string_view key)>;

struct SentHereRecord {
    RaidTarget target;
    ChatPlatform platform = ChatPlatform::orbisk;
    int64_t sent_at_ms = 0;
};

struct RaidControlSetup {
    RaidProviderLookup providers;               // raid_provider_for when empty
    std::function<int64_t()> clock;             // now_unix_ms when empty
    RaidSignals* signals = nullptr;             // the process's store when null
    std::function<std::vector<std::string>()> provider_ids;  // raid_provider_ids when empty
    std::chrono::milliseconds watcher_pause{250};
    bool watcher_thread = true;  // false: only the caller's ticks move raids along (tests)
};

class RaidControl {
  public:
    explicit RaidControl(RaidControlSetup setup = {});
    ~RaidControl();  // stops and joins its threads
    RaidControl(const RaidControl&) = delete;
    RaidControl& operator=(const RaidControl&) = delete;

    json::Value start_raids(const std::vector<RaidRequest>& requests);
    json::Value start_single_raid(std::string platform, RaidTarget target,
                                  std::optional<std::string> message,
                                  std::optional<uint32_t> countdown);
    json::Value send_raids_now();
    json::Value cancel_raids();
    json::Value dismiss_raid();
    json::Value status_json();

    // One watcher pass at `now_ms`; true while a raid it handled still counts down.
    bool tick(int64_t now_ms);
    // Starts the watcher unless it runs; it ends by itself once nothing counts down.
    void start_watcher();
    // Ends the watcher and the recent-raid workers and joins them; later requests start them
    // again.
    void stop();

    void remember_sent_here(const PlatformRaid& raid);
    std::optional<SentHereRecord> sent_here();

    // The "recent" request: {"recent": ...} from the studio's memory or the platforms.
    json::Value check_recent_raid(const json::Value& body);

  private:
    struct Entry {
        uint64_t id = 0;  // never reused within the process
        PlatformRaid raid;
        std::shared_ptr<RaidProvider> provider;
        uint64_t signal_mark = 0;
        int64_t last_poll_ms = 0;
        bool send_now_supported = false;
        bool send_now_tried = false;
    };
    struct List {
        std::vector<Entry> entries;
        uint64_t generation = 0;
        uint64_t next_id = 1;
    };
    struct RecentWorker {
        NamedThread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    static Entry* find_entry(List& list, uint64_t id);
    json::Value status_locked(const List& list, int64_t now) const;
    void watch();
    int64_t now() const { return clock_(); }

    RaidProviderLookup providers_;
    std::function<int64_t()> clock_;
    RaidSignals* signals_;
    std::function<std::vector<std::string>()> provider_ids_;
    std::chrono::milliseconds watcher_pause_;
    bool watcher_thread_;

    NamedLock<List> list_{"raid"};
    NamedLock<std::optional<SentHereRecord>> sent_here_{"sent here"};

    std::mutex watcher_lock_;  // "raid watcher": the thread handle
    std::optional<NamedThread> watcher_;
    std::atomic<bool> watcher_running_{false};
    std::mutex pause_lock_;  // "raid watcher pause"
    std::condition_variable pause_woken_;
    bool stopping_ = false;

    std::mutex recent_lock_;  // "raid recent": the workers
    std::vector<RecentWorker> recent_workers_;
};

// The process's raid control, made on first use and kept for the process.
RaidControl& raid_control();

}  // namespace tandra::chat
