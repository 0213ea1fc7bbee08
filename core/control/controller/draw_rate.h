#pragma once
// The main canvas's drawing rate as remote control reports it: the program clock's count of
// main-canvas pictures read at the controller's ticks, a second apart, and the pictures a second
// between the last two readings. Any thread may read it while the tick thread samples.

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
    void sample(uint64_t drawn, TimePoint at);
    // None until two readings were made.
    std::optional<double> rate() const;
    // When the reading the next one is measured from was made; none before the first.
    std::optional<TimePoint> last_reading() const;

  private:
    mutable std::mutex mutex_;  // "draw rate"
    std::optional<uint64_t> drawn_;
    TimePoint at_{};
    std::optional<double> rate_;
};

// The main canvas's pictures in the renderer's statistics answer: those drawn for the preview
// ("rendered") and those drawn for the outputs alone ("record_renders"); 0 for what isn't there.
uint64_t main_canvas_drawings(const json::Value& renderer_stats);

}  // namespace tandra::control
