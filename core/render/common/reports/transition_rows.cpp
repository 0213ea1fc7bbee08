#include "render/common/reports/transition_rows.h"

#include <algorithm>
#include <array>

#include "base/unicode.h"

namespace tandra::render {

namespace {

constexpr std::array<std::string_view, 12> kind_names{
    "cut",     "fade", "fade_to_color", "slide",  "swipe", "luma_wipe",
    "stinger", "move", "effect",        "shader", "pack",  "layer_by_layer"};

// Clamped to 0 ... 1; a quotient that is no number (elapsed of an unset start) is 0.
double unit_share(double quotient) {
    return quotient > 0 ? std::min(quotient, 1.0) : 0.0;
}

}  // namespace

std::string_view transition_kind_name(RunningTransitionKind kind) {
    return kind_names[static_cast<size_t>(kind)];
}

std::vector<TransitionRow> transition_rows(std::span<const TransitionTableEntry> running,
                                          double now) {
    std::vector<TransitionRow> rows;
    rows.reserve(running.size());
    for (const TransitionTableEntry& transition : running) {
        TransitionRow row;
        if (!trim_white_space(transition.name).empty()) {
            row.label = transition.name;
        } else if (transition.kind == RunningTransitionKind::shader) {
            row.label = transition.shader_name;
        } else {
            row.label = transition.kind_label;
        }
        row.kind = transition_kind_name(transition.kind);
        row.key = transition.key;
        row.inner_id = transition.inner_ids.empty() ? transition.id : transition.inner_ids.back();
        row.entry_id = transition.entry_id;
        if (const auto* frames = std::get_if<FrameTimed>(&transition.timing)) {
            row.progress = unit_share((now - frames->start) / std::max(frames->frames, 1u));
            row.length = frames->frames;
        } else if (const auto* timed = std::get_if<DurationTimed>(&transition.timing)) {
            if (timed->duration && *timed->duration > 0) {
                row.progress = unit_share((now - timed->start) / *timed->duration);
            }
            row.length = timed->duration.value_or(0);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace tandra::render
