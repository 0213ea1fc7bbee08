#include "automation/firelog/fire_records.h"

#include <algorithm>
#include <compare>

#include "json/record_described.h"
#include "json/record_io.h"
#include "model/automation/detector_samples.h"

namespace tandra::firelog {

FireEvent new_fire_event(FireSide kind, int64_t at_ms, const Detector& detector,
                         const Uuid& source) {
    FireEvent event;
    event.kind = kind;
    event.at_ms = at_ms;
    event.detector = detector.id;
    event.detector_name = detector.name;
    event.source = source;
    event.enter = detector.enter;
    event.exit = detector.exit;
    event.margin = detector.margin;
    event.all_pictures = detector.all_pictures;
    event.steadiness = detector.steadiness;
    const SteadySamples samples = steadiness_samples(detector.steadiness);
    event.enter_samples = samples.enter;
    event.exit_samples = samples.exit;
    return event;
}

std::pair<std::optional<RefScore>, std::optional<RefScore>> rank_references(
    const std::vector<RefScore>& references, bool all_pictures) {
    if (references.empty()) {
        return {};
    }
    std::vector<const RefScore*> order;
    for (const RefScore& r : references) {
        order.push_back(&r);
    }
    std::stable_sort(order.begin(), order.end(), [all_pictures](const RefScore* a, const RefScore* b) {
        if (a->score.has_value() != b->score.has_value()) {
            return a->score.has_value();
        }
        if (a->score && b->score) {
            const std::strong_ordering by = std::strong_order(*a->score, *b->score);
            if (by != std::strong_ordering::equal) {
                return all_pictures ? by < 0 : by > 0;
            }
        }
        return a->index < b->index;
    });
    std::optional<RefScore> second;
    if (order.size() > 1) {
        second = *order[1];
    }
    return {*order[0], std::move(second)};
}

Result<std::string> write_fire_event_json(const FireEvent& event) {
    return json::to_compact(event);
}

}  // namespace tandra::firelog
