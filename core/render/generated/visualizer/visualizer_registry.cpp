#include "render/generated/visualizer/visualizer_registry.h"

#include <cstring>
#include <utility>

namespace tandra::visualizer {
namespace {

using Clock = std::chrono::steady_clock;

// Time since `then`, never negative: a time later than now counts as none elapsed.
Clock::duration since(Clock::time_point now, Clock::time_point then) {
    return now > then ? now - then : Clock::duration::zero();
}

}  // namespace

size_t VisualizerRegistry::UuidHash::operator()(const Uuid& id) const {
    uint64_t halves[2];
    std::memcpy(halves, id.bytes.data(), sizeof(halves));
    return std::hash<uint64_t>{}(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull));
}

VisualizerRegistry::VisualizerRegistry(MonotonicNow now) : now_(std::move(now)) {}

void VisualizerRegistry::put_frame(const Uuid& source, VisualizerFrame frame) {
    auto shared = std::make_shared<const VisualizerFrame>(std::move(frame));
    std::shared_ptr<const VisualizerFrame> previous;
    {
        std::lock_guard hold(lock_);
        previous = std::exchange(frames_[source], std::move(shared));
    }
    // `previous` is let go here, outside the lock.
}

std::shared_ptr<const VisualizerFrame> VisualizerRegistry::frame(const Uuid& source) const {
    std::lock_guard hold(lock_);
    const auto found = frames_.find(source);
    return found != frames_.end() ? found->second : nullptr;
}

void VisualizerRegistry::mark_drawn(const Uuid& source) {
    const Clock::time_point at = now_();
    std::lock_guard hold(lock_);
    drawn_[source] = at;
}

bool VisualizerRegistry::drawn_recently(const Uuid& source) const {
    Clock::time_point at;
    {
        std::lock_guard hold(lock_);
        const auto found = drawn_.find(source);
        if (found == drawn_.end()) {
            return false;
        }
        at = found->second;
    }
    const auto elapsed = since(now_(), at);
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - seconds);
    const float total =
        static_cast<float>(seconds.count()) + static_cast<float>(nanos.count()) / 1e9f;
    return total < 1.0f;
}

std::optional<Clock::time_point> VisualizerRegistry::drawn_at(const Uuid& source) const {
    std::lock_guard hold(lock_);
    const auto found = drawn_.find(source);
    return found != drawn_.end() ? std::optional(found->second) : std::nullopt;
}

void VisualizerRegistry::put_reading(const Uuid& source, const ThreeBands& bands) {
    put_reading(source, bands, now_());
}

void VisualizerRegistry::put_reading(const Uuid& source, const ThreeBands& bands,
                                     Clock::time_point at) {
    std::lock_guard hold(lock_);
    readings_[source] = Reading{bands, at};
}

std::optional<ThreeBands> VisualizerRegistry::reading(const Uuid& source) const {
    Reading stored;
    {
        std::lock_guard hold(lock_);
        const auto found = readings_.find(source);
        if (found == readings_.end()) {
            return std::nullopt;
        }
        stored = found->second;
    }
    const auto elapsed = since(now_(), stored.at);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    if (ms >= 250) {
        return std::nullopt;
    }
    return stored.bands;
}

void VisualizerRegistry::retain(const std::set<Uuid>& sources) {
    std::vector<std::shared_ptr<const VisualizerFrame>> dropped;
    std::lock_guard hold(lock_);
    std::erase_if(frames_, [&](const auto& entry) {
        if (sources.contains(entry.first)) {
            return false;
        }
        dropped.push_back(entry.second);
        return true;
    });
    std::erase_if(drawn_, [&](const auto& entry) { return !sources.contains(entry.first); });
    std::erase_if(readings_, [&](const auto& entry) { return !sources.contains(entry.first); });
}

VisualizerRegistry& visualizer_registry() {
    static VisualizerRegistry registry;
    return registry;
}

}  // namespace tandra::visualizer
