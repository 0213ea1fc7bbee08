// The tracker and the skipped-frames monitor driven as the engine drives them, on the test's own
// clock: the monitor every second (a trigger sheds one layer and starts a cool-down of two
// seconds), the tracker's review every ten seconds.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "whip/layers/layer_tracker.h"
#include "whip/layers/skip_monitor.h"

namespace tandra::whip {
namespace {

// One stretch of the timeline: how long, and what the machine measures in it.
struct Stretch {
    uint32_t seconds;
    float cpu;
    float loss;
    uint32_t skipped_per_second;  // of 100 pictures a second
};

struct Timed {
    uint32_t second;
    ShedReason reason;
    uint64_t layer;
    friend bool operator==(const Timed&, const Timed&) = default;
};

class EngineClock {
  public:
    EngineClock(size_t layers, bool strict) : tracker_(new_layer_tracker(layers, strict)) {
        monitor_.strict = strict;
    }

    std::vector<Timed> run(const std::vector<Stretch>& stretches) {
        std::vector<Timed> events;
        for (const Stretch& s : stretches) {
            for (uint32_t i = 0; i < s.seconds; ++i) {
                ++now_;
                encoded_ += 100 - s.skipped_per_second;
                skipped_ += s.skipped_per_second;
                const SkipReading reading = monitor_.observe(encoded_, skipped_);
                if (reading.trigger) {
                    if (auto event = shed_one(tracker_, ShedReason::skipped, reading.percent)) {
                        events.push_back({now_, event->reason, event->layer});
                        monitor_.cooldown = 2;
                        monitor_.consecutive = 0;
                    }
                }
                if (now_ % 10 == 0) {
                    const float share = static_cast<float>(skipped_ - skipped_at_tick_) /
                                        static_cast<float>(now_ - tick_at_);
                    for (const LayerEvent& event : tick(tracker_, s.loss, s.cpu, true, share)) {
                        events.push_back({now_, event.reason, event.layer});
                    }
                    skipped_at_tick_ = skipped_;
                    tick_at_ = now_;
                }
            }
        }
        return events;
    }
    const LayerTracker& tracker() const { return tracker_; }

  private:
    LayerTracker tracker_;
    SkipMonitor monitor_;
    uint32_t now_ = 0;
    uint64_t encoded_ = 0;
    uint64_t skipped_ = 0;
    uint64_t skipped_at_tick_ = 0;
    uint32_t tick_at_ = 0;
};

struct TimelineCase {
    const char* name;
    size_t layers;
    bool strict;
    std::vector<Stretch> stretches;
    std::vector<Timed> events;
    uint32_t restore_wait;
};

TEST(SheddingTimeline, EventsFallAtTheirSeconds) {
    using R = ShedReason;
    const std::vector<TimelineCase> cases{
        {"processor above 85 % sheds after fifty seconds, then the next after fifty more",
         3,
         false,
         {{120, 90, 0, 0}},
         {{50, R::cpu, 2}, {100, R::cpu, 1}},
         30},
        {"a calm machine restores five minutes after the shed",
         2,
         false,
         {{50, 90, 0, 0}, {300, 10, 0, 0}},
         {{50, R::cpu, 1}, {350, R::restored, 1}},
         30},
        {"a restored layer shed again soon waits twice as long",
         2,
         false,
         {{50, 90, 0, 0}, {300, 10, 0, 0}, {50, 90, 0, 0}, {600, 10, 0, 0}},
         {{50, R::cpu, 1}, {350, R::restored, 1}, {400, R::cpu, 1}, {1000, R::restored, 1}},
         60},
        {"loss above 3 % sheds on the fifth review",
         2,
         false,
         {{60, 10, 4, 0}},
         {{50, R::loss, 1}},
         30},
        {"skipped pictures shed on the third second in a row, then after the cool-down",
         3,
         false,
         {{10, 10, 0, 10}},
         {{4, R::skipped, 2}, {9, R::skipped, 1}},
         30},
        {"strict: 3 % skipped is enough", 2, true, {{5, 10, 0, 3}}, {{4, R::skipped, 1}}, 30},
        {"not strict: 3 % skipped sheds nothing", 2, false, {{60, 10, 0, 3}}, {}, 30},
        {"a single quality never sheds", 1, false, {{100, 99, 50, 50}}, {}, 30},
    };
    for (const TimelineCase& c : cases) {
        EngineClock clock(c.layers, c.strict);
        EXPECT_EQ(clock.run(c.stretches), c.events) << c.name;
        EXPECT_EQ(clock.tracker().restore_wait, c.restore_wait) << c.name;
    }
}

}  // namespace
}  // namespace tandra::whip
