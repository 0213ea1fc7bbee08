#pragma once
// The time of each phase of the frame pass, added up per phase label until the statistics
// report takes the table away.

#include <chrono>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tandra::render {

class PhaseTimes {
  public:
    using Clock = std::chrono::steady_clock;

    // Adds end - start in milliseconds to the label (0 when the clock went back); the label is
    // a static text, kept by reference.
    void add(std::string_view label, Clock::time_point start, Clock::time_point end);
    double at(std::string_view label) const;
    bool contains(std::string_view label) const { return times_.contains(label); }
    size_t size() const { return times_.size(); }

    // The labels by accumulated time, largest first, at most 16; the table starts again empty.
    std::vector<std::pair<std::string_view, double>> take_report();

  private:
    std::unordered_map<std::string_view, double> times_;
};

}  // namespace tandra::render
