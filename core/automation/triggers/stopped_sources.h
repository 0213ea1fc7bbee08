#pragma once
// source_stopped triggers: a rule fires when its source has sent no new picture (or, with
// `frozen`, no changed picture) for `after_ms`, and what it changed is put back once pictures
// have come steadily again for over a second. The program clock notes every picture of a
// watched source in the picture statistics; the "tandra-stopped" thread judges them every
// 100 ms while a rule watches, every 250 ms otherwise.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "base/clock.h"
#include "base/thread.h"
#include "base/uuid.h"
#include "model/automation/trigger.h"

namespace tandra {

class RuleFiring;
struct ModelState;

struct PictureRun {
    bool valid = false;   // a picture has arrived (changed)
    uint64_t last = 0;    // ms on the engine clock
    bool active = false;  // set once pictures arrive (change)
    uint64_t since = 0;   // start of the current run without a gap of more than 500 ms
};

struct PictureStats {
    PictureRun arrival;
    PictureRun change;
    std::optional<uint64_t> fingerprint;
};

class PictureStatistics {
  public:
    // One picture of `source` at `now_ms`; a picture counts as changed when its fingerprint
    // differs from the one before or either has none.
    void note_picture(const Uuid& source, uint64_t now_ms, std::optional<uint64_t> fingerprint);
    std::map<Uuid, PictureStats> copy() const;
    void keep_only(const std::set<Uuid>& watched);

  private:
    mutable std::mutex mutex_;  // "pictures"
    std::map<Uuid, PictureStats> stats_;
};

class StoppedSourceWatch {
  public:
    // One round at `now_ms`; returns whether any rule watches.
    bool round(const ModelState& snapshot, PictureStatistics& pictures, uint64_t now_ms,
               RuleFiring& firing);

  private:
    struct Watch {
        TriggerSourceStopped trigger;
        uint64_t started = 0;
        bool armed = false;
        bool fired = false;
    };
    std::map<Uuid, Watch> watches_;
};

// "for 3 s", "for 2.5 s".
std::string stopped_for_text(uint32_t after_ms);

struct StoppedSourceInputs {
    std::function<std::shared_ptr<const ModelState>()> snapshot;
    PictureStatistics* pictures = nullptr;
    RuleFiring* firing = nullptr;
    const Clock* clock = nullptr;
    std::chrono::nanoseconds started{};  // the engine clock's zero
};

NamedThread start_stopped_watcher(StoppedSourceInputs inputs);

}  // namespace tandra
