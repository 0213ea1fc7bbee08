#include "answers/reply_steps/capture_health_report.h"

#include <cmath>
#include <vector>

#include "answers/reply_steps/capture_health_items.h"
#include "render/sources/screen_capture/capture_health/capture_health_update.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

// std::round takes halves away from zero.
json::Value rounded_to(double value, double steps) {
    return std::isfinite(value) ? json::Value(std::round(value * steps) / steps) : json::Value();
}

std::string kind_of(const CaptureKinds& kinds, const Uuid& id) {
    const auto found = kinds.find(id);
    return found == kinds.end() ? std::string("other") : found->second;
}

CaptureHealthEntry entry_of(const TrackedCapture& capture, CaptureInstant evaluated_at) {
    CaptureHealthEntry entry;
    entry.fresh_fps = capture.fresh_fps;
    entry.name = capture.name;
    entry.id = capture.id;
    entry.on_program = capture.on_program;
    entry.starved = capture.starved;
    if (capture.starved) {
        entry.why = capture.why;
        if (capture.candidate_since && *capture.candidate_since < evaluated_at) {
            entry.starved_for = evaluated_at - *capture.candidate_since;
        }
    }
    return entry;
}

json::Value notice_of(const CaptureNotice& notice, const CaptureKinds& kinds) {
    return json::Object{
        {"app", notice.app ? json::Value(*notice.app) : json::Value()},
        {"app_percent", notice.app ? rounded_to(notice.app_percent, 1) : json::Value()},
        {"canvas_fps", rounded_to(notice.canvas_fps, 10)},
        {"fresh_fps", rounded_to(notice.fresh_fps, 10)},
        {"gpu_percent", notice.gpu_percent ? rounded_to(*notice.gpu_percent, 1) : json::Value()},
        {"id", uuid_text(notice.id)},
        {"kind", kind_of(kinds, notice.id)},
        {"name", notice.name},
        {"seq", notice.seq},
        {"why", std::string(starving_cause_text(notice.why))},
    };
}

}  // namespace

json::Value capture_health_report(const CaptureHealth& state, CaptureInstant now) {
    if (!state.last_update || (now >= *state.last_update && now - *state.last_update >= 3s)) {
        return json::Object{
            {"canvas_fps", json::Value()}, {"items", json::Array{}}, {"notice", json::Value()}};
    }
    std::vector<CaptureHealthEntry> entries;
    for (const TrackedCapture* capture : captures_in_report_order(state)) {
        entries.push_back(entry_of(*capture, state.evaluated_at));
    }
    json::Array items;
    capture_health_items(entries, state.kinds, items);
    return json::Object{
        {"canvas_fps", rounded_to(state.canvas_fps, 10)},
        {"items", std::move(items)},
        {"notice", state.notice ? notice_of(*state.notice, state.kinds) : json::Value()},
    };
}

}  // namespace tandra
