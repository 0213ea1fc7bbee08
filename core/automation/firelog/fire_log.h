#pragma once
// The automation fire log: every detector fire the engine hands over is stamped and queued
// without waiting; the writer thread "tandra-fire-log" saves its pictures, appends its line to
// "events.jsonl" (rotated at 2 MiB into "events.1.jsonl" and "events.2.jsonl") and prunes the
// snapshots to the newest 50 sets and 50 MiB in all. The newest 50 records stay in memory for
// the "Recent fires" window, reloaded from the files when the folder is set.

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "answers/replies/detector_fire_records.h"
#include "automation/firelog/fire_pictures.h"
#include "base/channel.h"
#include "base/named_lock.h"
#include "base/thread.h"
#include "base/uuid.h"

namespace tandra::firelog {

inline constexpr size_t fire_queue_capacity = 16;
inline constexpr size_t recent_fire_limit = 50;
inline constexpr uint64_t fire_log_rotate_bytes = 2097152;
inline constexpr size_t snapshot_set_limit = 50;
inline constexpr uint64_t fire_log_total_bytes = 52428800;

struct FireMessage {
    FireEvent event;
    FirePictures pictures;
};

struct FireLogShared {
    NamedLock<std::optional<std::filesystem::path>> folder{"fire log"};
    NamedLock<std::deque<FireEvent>> recent{"fire log"};
    std::atomic<uint64_t> dropped_total{0};
    std::atomic<uint64_t> dropped_since_write{0};
    std::atomic<bool> reload_requested{false};
};

struct FireLogOptions {
    bool start_writer = true;
    // Called on the writer thread before each message is written (tests hold the writer here).
    std::function<void()> before_write;
};

class FireLog {
  public:
    explicit FireLog(FireLogOptions options = {});
    // Closes the queue and waits for the writer, which writes every message still queued.
    ~FireLog();
    FireLog(const FireLog&) = delete;
    FireLog& operator=(const FireLog&) = delete;

    // Stamps the id and time texts and queues the fire; never waits. A full queue (or no writer)
    // keeps the record in memory only, "saved" false, and counts it as dropped.
    void record_fire(FireEvent event, FirePictures pictures);
    // Replaces the folder and reloads the recent list from its files (on the writer, within
    // 250 ms; at once without a writer).
    void set_folder(std::optional<std::filesystem::path> folder);
    std::optional<std::filesystem::path> folder();
    // Newest first; one detector's only when an id is given.
    std::vector<FireEvent> recent_fires(const std::optional<Uuid>& detector);
    void set_enabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    uint64_t fires_dropped() const { return shared_->dropped_total; }

  private:
    std::shared_ptr<FireLogShared> shared_;
    Sender<FireMessage> queue_;
    std::atomic<uint64_t> sequence_{0};
    std::atomic<bool> enabled_{true};
    bool has_writer_ = false;
    NamedThread writer_;  // last: it stops before the members it reads
};

// The last 50 records of the folder's three log files with those already in `shared`, in time
// order; lines that do not read are skipped.
void reload_recent_fires(FireLogShared& shared);

}  // namespace tandra::firelog
