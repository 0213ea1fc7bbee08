#pragma once
// The encoder clock: whole milliseconds of a monotonic clock since a reference instant taken when
// the clock is made. The process has one (made at its first use); the x264 writer stamps its
// busy cell with it and the hang watch judges that cell by it. Tests make one over a hand-driven
// clock.

#include <chrono>
#include <cstdint>
#include <memory>

#include "base/clock.h"

namespace tandra {

class EncoderClock {
  public:
    explicit EncoderClock(std::shared_ptr<const Clock> clock);

    // Whole milliseconds since the reference instant; 0 when the clock is not past it.
    uint64_t now_ms() const;

  private:
    std::shared_ptr<const Clock> clock_;
    std::chrono::nanoseconds reference_;
};

// The process-wide encoder clock, on the system's monotonic clock.
const std::shared_ptr<const EncoderClock>& encoder_clock();

}  // namespace tandra
