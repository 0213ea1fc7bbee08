#pragma once
// The main canvas's frame rate and frame time as remote control reports them: the program
// clock's counters read at the controller's ticks, a second apart, and the frames a second and
// the mean time the clock took for each frame between the last two readings. Any thread may read
// them while the tick thread samples.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

#include "json/value.h"

namespace tandra::control {

// The program clock's counters in the renderer's statistics answer: its frames ("ticks"), one
// each whether the tick drew the canvas for the preview or the outputs, presented it straight to
// the preview's window or found the preview's picture still current (the pictures drawn,
// "rendered" and "record_renders", stand still in the last two cases, though the canvas runs at
// its rate); and the work of its ticks ("steps", and "step_ms" the milliseconds from each tick's
// start to its wait for the next), which every frame has on whichever road it went.
struct ProgramCounts {
    uint64_t frames = 0;
    uint64_t steps = 0;
    double step_ms = 0;
};

// 0 for each one that isn't there.
ProgramCounts program_counts(const json::Value& renderer_stats);

class DrawRateMeter {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // A count below the last one (a new renderer counts from zero again) starts the measure anew;
    // a reading less than half a second after the last one that counted is passed over.
    void sample(const ProgramCounts& counts, TimePoint at);
    // None until two readings were made.
    std::optional<double> rate() const;
    // The milliseconds of work a tick of the clock took between the last two readings, a heavier
    // scene's more; none until two readings were made, and while the clock made no frame.
    std::optional<double> frame_ms() const;
    // When the reading the next one is measured from was made; none before the first.
    std::optional<TimePoint> last_reading() const;

  private:
    mutable std::mutex mutex_;  // "draw rate"
    std::optional<ProgramCounts> counts_;
    TimePoint at_{};
    std::optional<double> rate_;
    std::optional<double> frame_ms_;
};

}  // namespace tandra::control
