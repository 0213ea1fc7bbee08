#include "answers/reply_steps/capture_health_items.h"

#include <cmath>

namespace tandra {
namespace {

json::Value fresh_rate(const std::optional<double>& fps) {
    if (!fps || !std::isfinite(*fps)) {
        return json::Value();
    }
    // std::round takes halves away from zero.
    return json::Value(std::round(*fps * 10.0) / 10.0);
}

json::Value cause_text(StarvingCause why) {
    switch (why) {
        case StarvingCause::gpu_busy:
            return json::Value("gpu_busy");
        case StarvingCause::screen_changed_more:
            return json::Value("screen_changed_more");
        case StarvingCause::none:
            break;
    }
    return json::Value();
}

uint64_t whole_milliseconds(std::chrono::nanoseconds starved_for) {
    if (starved_for.count() <= 0) {
        return 0;
    }
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(starved_for).count());
}

}  // namespace

void capture_health_items(std::span<const CaptureHealthEntry> entries, const CaptureKinds& kinds,
                          json::Array& out) {
    out.reserve(out.size() + entries.size());
    for (const CaptureHealthEntry& entry : entries) {
        auto kind = kinds.find(entry.id);
        json::Object item;
        item.emplace("fresh_fps", fresh_rate(entry.fresh_fps));
        item.emplace("id", uuid_text(entry.id));
        item.emplace("kind", kind == kinds.end() ? std::string("other") : kind->second);
        item.emplace("name", entry.name);
        item.emplace("on_program", entry.on_program);
        item.emplace("starved", entry.starved);
        item.emplace("starved_ms", whole_milliseconds(entry.starved_for));
        item.emplace("why", cause_text(entry.why));
        out.emplace_back(std::move(item));
    }
}

}  // namespace tandra
