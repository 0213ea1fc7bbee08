#pragma once
// The "tandra-detect" loop: every pass runs each enabled picture or word detector that is due (at
// its own rate, 1 to 30 times a second) over the newest frames of its watched sources, on the
// fixed detect pool; keeps each detector's latest outcome and cost; moves the detector triggers
// of the rules; and, while the fire log is on, writes a fire record for each source that came
// into view or went out of it. It ticks every 15 ms while there is detection work, else 250 ms.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "automation/triggers/detect_pool.h"
#include "automation/triggers/detect_triggers.h"
#include "base/clock.h"
#include "base/thread.h"
#include "detect/evaluation/detector_job.h"

namespace tandra {

class FrameStore;
class RuleFiring;
struct ModelState;

namespace firelog {
class FireLog;
}
namespace words {
class WordsService;
}

struct DetectLoopInputs {
    std::function<std::shared_ptr<const ModelState>()> snapshot;
    RuleFiring* firing = nullptr;
    FrameStore* frames = nullptr;
    words::WordsService* words = nullptr;
    firelog::FireLog* fire_log = nullptr;  // none: no fire records
    const Clock* clock = nullptr;          // its wall clock is each pass's time
    unsigned processors = 1;
};

// A detector's checks a second as the loop runs them: 0 counts as 1, above 30 as 30.
uint32_t detector_interval_ms(uint32_t rate_hz);

class DetectLoop {
  public:
    explicit DetectLoop(DetectLoopInputs inputs);
    // One pass; returns whether there was detection work (the next pause is then 15 ms).
    bool pass();
    // The latest outcome of every present, enabled detector, oldest run first.
    std::vector<detect::DetectorOutcome> statuses() const;

  private:
    struct Carried {
        detect::DetectorState state;
        int64_t next_due_ms = 0;
    };
    struct Job {
        detect::DetectorJob job;
        int64_t next_due_ms = 0;
        detect::DetectorOutcome outcome;
        double cost_ms = 0;
    };
    void release_idle_triggers(const ModelState& snapshot,
                               const std::function<bool(const Uuid&)>& enabled);
    void record_fires(const ModelState& snapshot, const Detector& detector,
                      const detect::DetectorOutcome& outcome,
                      const std::vector<detect::RuleOutcome>& rules, int64_t at_ms);

    DetectLoopInputs in_;
    DetectPool pool_;
    std::map<Uuid, Carried> detectors_;
    std::map<Uuid, DetectTriggerState> triggers_;
    mutable std::mutex status_mutex_;  // "status"
    std::vector<detect::DetectorOutcome> statuses_;
};

// The loop on its own thread, with its pool; stopped and joined with its owner.
class DetectThread {
  public:
    explicit DetectThread(DetectLoopInputs inputs);
    std::vector<detect::DetectorOutcome> statuses() const { return loop_->statuses(); }

  private:
    std::shared_ptr<DetectLoop> loop_;
    NamedThread thread_;
};

}  // namespace tandra
