#pragma once
// The picture detectors' live states as the studio reads them while an engine runs: the trigger
// worker pins its detect loop here for as long as its threads run, and a reader gets each
// detector's latest outcome as a status record (none while no threads are pinned).

#include <mutex>
#include <vector>

#include "answers/replies/detector_fire_records.h"
#include "detect/evaluation/detector_job.h"

namespace tandra {

class TriggerThreads;

// One detector's outcome as its status: a watch's state "appeared" while seen, "gone" while not
// and "unknown" while undecided; its score only once one was made; the pass's error as the
// problem.
DetectorStatus detector_status_of(const detect::DetectorOutcome& outcome);

class DetectorStatusBoard {
  public:
    // Every present, enabled detector's status, oldest run first; empty while nothing is pinned.
    std::vector<DetectorStatus> statuses() const;

    // Held by the trigger worker around the threads' lifetime.
    class Pin {
      public:
        Pin(DetectorStatusBoard* board, const TriggerThreads& threads);
        ~Pin();
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;

      private:
        DetectorStatusBoard* board_;
    };

  private:
    mutable std::mutex lock_;  // "detector states"
    const TriggerThreads* threads_ = nullptr;
};

}  // namespace tandra
