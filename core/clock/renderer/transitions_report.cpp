#include "clock/renderer/transitions_report.h"

#include <cmath>

namespace tandra {

json::Value transitions_report(clock::ClockShared& shared) {
    const clock::TransitionSummary summary = *shared.transitions.lenient();
    json::Array running;
    for (const clock::ListedTransition& t : summary.running) {
        running.push_back(json::Object{
            {"canvas", uuid_text(t.first_id)},
            {"duration_ms", static_cast<double>(t.length)},
            {"from", uuid_text(t.second_id)},
            {"name", t.label},
            {"progress", std::isfinite(t.progress) ? json::Value(t.progress) : json::Value()},
            {"to", uuid_text(t.third_id)},
            {"type", t.kind},
        });
    }
    return json::Object{
        {"error", summary.note ? json::Value(*summary.note) : json::Value()},
        {"transitions", std::move(running)},
    };
}

}  // namespace tandra
