#pragma once
// Keeping only as many captured frames as a source wants, dropped evenly, and the frame-rate
// text FFmpeg's capture inputs take.

#include <cstdint>
#include <optional>
#include <string>

namespace tandra {

// 29.97 gives "30000/1001", 30.0004 gives "30", 12.5 gives "12.500".
std::string framerate_option_text(double rate);

class FramePacer {
  public:
    explicit FramePacer(double kept_rate);

    // Whether to keep the frame at `time` seconds. Frames are dropped only once 8 intervals have
    // been measured and the device sends at least 15 % more than wanted; a gap of a second or
    // more starts the schedule again.
    bool keep(double time);

    std::optional<double> interval() const { return interval_; }
    double target_interval() const { return target_interval_; }
    uint32_t samples() const { return samples_; }

  private:
    std::optional<double> last_;
    std::optional<double> interval_;
    std::optional<double> next_due_;
    double target_interval_;
    uint32_t samples_ = 0;
};

}  // namespace tandra
