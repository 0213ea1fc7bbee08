#pragma once
// The main canvas's frame rate as remote control reports it: the program clock's count of its
// frames read at the controller's ticks, a second apart, and the frames a second between the last
// two readings. Any thread may read it while the tick thread samples.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

#include "json/value.h"

namespace tandra::control {

class DrawRateMeter {
  public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // A count below the last one (a new renderer counts from zero again) starts the measure anew;
    // a reading less than half a second after the last one that counted is passed over.
    void sample(uint64_t frames, TimePoint at);
    // None until two readings were made.
    std::optional<double> rate() const;
    // When the reading the next one is measured from was made; none before the first.
    std::optional<TimePoint> last_reading() const;

  private:
    mutable std::mutex mutex_;  // "draw rate"
    std::optional<uint64_t> frames_;
    TimePoint at_{};
    std::optional<double> rate_;
};

// The program frames in the renderer's statistics answer: the clock's ticks ("ticks"), one frame
// each whether the tick drew the canvas for the preview or the outputs, presented it straight to
// the preview's window or found the preview's picture still current; the pictures drawn
// ("rendered", "record_renders") stand still in the last two cases, though the canvas runs at its
// rate. 0 when it isn't there.
uint64_t program_frames(const json::Value& renderer_stats);

}  // namespace tandra::control
