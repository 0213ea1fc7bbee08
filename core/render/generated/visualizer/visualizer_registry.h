#pragma once
// Where the visualizer worker and the compositor meet: the latest analysis of each visualizer,
// when the compositor last drew it (so the worker analyses only what is watched), the three-band
// readings of layers that move with sound, and whether any visualizer has something to show (so
// the program clock keeps drawing while bars move). One process-wide registry behind one lock;
// frames are handed out as shared references to immutable data.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include "base/uuid.h"
#include "render/generated/visualizer/visualizer_analysis.h"

namespace tandra::visualizer {

using MonotonicNow = std::function<std::chrono::steady_clock::time_point()>;

class VisualizerRegistry {
  public:
    explicit VisualizerRegistry(MonotonicNow now = std::chrono::steady_clock::now);

    // Replaces the stored frame; a holder of the previous one keeps it until it lets it go.
    void put_frame(const Uuid& source, VisualizerFrame frame);
    std::shared_ptr<const VisualizerFrame> frame(const Uuid& source) const;

    void mark_drawn(const Uuid& source);
    // Drawn less than a second ago; a mark later than now counts as just drawn.
    bool drawn_recently(const Uuid& source) const;
    // When the source was last marked drawn, if it was: what a test of the process's registry
    // checks, where a second of real time is no bound it can keep on a loaded machine.
    std::optional<std::chrono::steady_clock::time_point> drawn_at(const Uuid& source) const;

    void put_reading(const Uuid& source, const ThreeBands& reading);
    // The reading as taken at `at`; one taken later than now stays as young as it came (what a
    // test of the process's registry gives, so its frames may come as slowly as they do).
    void put_reading(const Uuid& source, const ThreeBands& reading,
                     std::chrono::steady_clock::time_point at);
    // The reading when younger than 250 ms.
    std::optional<ThreeBands> reading(const Uuid& source) const;

    // Drops every entry of an id not in `sources`, from all three tables.
    void retain(const std::set<Uuid>& sources);

    void set_animating(bool animating) { animating_.store(animating, std::memory_order_relaxed); }
    bool animating() const { return animating_.load(std::memory_order_relaxed); }

  private:
    struct Reading {
        ThreeBands bands{};
        std::chrono::steady_clock::time_point at;
    };
    struct UuidHash {
        size_t operator()(const Uuid& id) const;
    };

    MonotonicNow now_;
    mutable std::mutex lock_;  // "visualizers": each insert, look-up or retain takes it once
    std::unordered_map<Uuid, std::shared_ptr<const VisualizerFrame>, UuidHash> frames_;
    std::unordered_map<Uuid, std::chrono::steady_clock::time_point, UuidHash> drawn_;
    std::unordered_map<Uuid, Reading, UuidHash> readings_;
    std::atomic<bool> animating_{false};
};

// The process's registry, made on first use.
VisualizerRegistry& visualizer_registry();

}  // namespace tandra::visualizer
