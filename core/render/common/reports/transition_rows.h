#pragma once
// The renderer's running transitions as report rows.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/uuid.h"

namespace tandra::render {

enum class RunningTransitionKind : uint8_t {
    cut,
    fade,
    fade_to_color,
    slide,
    swipe,
    luma_wipe,
    stinger,
    move,
    effect,
    shader,
    pack,
    layer_by_layer,
};

// "cut", "fade", ..., "layer_by_layer".
std::string_view transition_kind_name(RunningTransitionKind kind);

// Elapsed and start are in the clock the transition runs on: frames for a frame count, the
// duration's unit for a duration.
struct FrameTimed {
    uint32_t frames = 0;
    double start = 0;
};
struct DurationTimed {
    std::optional<double> duration;
    double start = 0;
};
struct Untimed {};
using TransitionTiming = std::variant<FrameTimed, DurationTimed, Untimed>;

// What the report reads of one entry of the running-transition table. (From the transition
// value: `name` is its own name, `shader_name` the display name of a shader transition's shader,
// `kind_label` the label of its kind; `inner_ids` holds the ids of the nested chain from the
// outermost wrapped transition down to the innermost, empty when it wraps none.)
struct TransitionTableEntry {
    Uuid key;
    Uuid id;
    Uuid entry_id;
    RunningTransitionKind kind = RunningTransitionKind::cut;
    std::string_view name;
    std::string_view shader_name;
    std::string_view kind_label;
    TransitionTiming timing = Untimed{};
    std::span<const Uuid> inner_ids;
};

struct TransitionRow {
    std::string label;
    std::string_view kind;
    Uuid key;
    Uuid inner_id;
    Uuid entry_id;
    double progress = 0;  // 0 to 1
    double length = 0;

    friend bool operator==(const TransitionRow&, const TransitionRow&) = default;
};

std::vector<TransitionRow> transition_rows(std::span<const TransitionTableEntry> running,
                                          double now);

}  // namespace tandra::render
