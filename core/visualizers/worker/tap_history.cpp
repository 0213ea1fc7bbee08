#include "visualizers/worker/tap_history.h"

#include <cmath>

namespace tandra {

void ChannelHistory::push(float sample) {
    if (length_ == tap_history_samples) {
        samples_[start_] = sample;
        start_ = (start_ + 1) % tap_history_samples;
        return;
    }
    samples_[(start_ + length_) % tap_history_samples] = sample;
    ++length_;
}

void drain_tap(TapAnalyzer& analyzer) {
    const uint64_t available = analyzer.tap.available();
    if (available > 0) {
        auto chunk = analyzer.tap.read_chunk(available);
        if (chunk) {
            for (auto run : {chunk->first, chunk->second}) {
                for (const visualizer::StereoFrame& frame : run) {
                    analyzer.left.push(frame.left);
                    analyzer.right.push(frame.right);
                }
            }
            analyzer.tap.release(available);
        }
    }
    // The whole history counts, not only what came in now: a tap stays heard while its last
    // loud sample is among the newest 8192.
    bool signal = false;
    for (const ChannelHistory* history : {&analyzer.left, &analyzer.right}) {
        for (size_t i = 0; i < history->size() && !signal; ++i) {
            signal = std::fabs((*history)[i]) > 1e-6f;
        }
    }
    analyzer.has_signal = signal;
}

}  // namespace tandra
