#include "output/x264/x264_clock.h"

#include <utility>

#include "base/shared_clock.h"

namespace tandra {

EncoderClock::EncoderClock(std::shared_ptr<const Clock> clock)
    : clock_(std::move(clock)), reference_(clock_->monotonic_ns()) {}

uint64_t EncoderClock::now_ms() const {
    const std::chrono::nanoseconds now = clock_->monotonic_ns();
    if (now <= reference_) {
        return 0;
    }
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now - reference_).count());
}

const std::shared_ptr<const EncoderClock>& encoder_clock() {
    static const std::shared_ptr<const EncoderClock> process_clock =
        std::make_shared<const EncoderClock>(clock_or_system(nullptr));
    return process_clock;
}

}  // namespace tandra
