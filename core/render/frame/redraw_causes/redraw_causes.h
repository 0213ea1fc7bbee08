#pragma once
// Whether the renderer must draw again although nothing in the collection changed. The facts are
// gathered by their owners (web pages and the clock fill the pending-work tables, the filter
// code its fades and timers, the ambient tints, aurora backgrounds, text effects, shader
// effects, the visualizer, the still warm-up and the clip walls); this decides, in a fixed order,
// which of them keeps the picture moving, so a log can say why frames are still drawn.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "render/passes/filter_keys/filter_motion.h"

namespace tandra::render {

// In the order they are tested.
enum class RedrawCause : uint8_t {
    PendingWork,      // a source with work items still counted
    WaitingWork,      // the second pending-work table has an entry
    FilterFade,       // a filter property fade has time left
    FilterTimers,     // a filter's own timed state still changes
    AmbientTints,     // a tint has not reached its target
    Aurora,           // an aurora background has not reached its target
    TextEffects,      // a text or colour effect has time left
    RedrawUntil,      // the frame is before the renderer's redraw-until time
    AnimatedShader,   // a shader effect marked animated is present
    Visualizer,       // an audio visualizer is showing
    PicturesPending,  // stills of a coming switch are still loading
    ClipWall,         // a clip wall changed lately and has cells not ready
};

// A value easing towards a target.
struct SettlingValue {
    double value = 0;
    double target = 0;
};

struct ClipWallChange {
    int64_t changed_ms = 0;   // when the wall last changed
    bool cells_ready = true;  // every cell has its picture
};

inline constexpr double tint_settled_within = 0.0005;
inline constexpr double aurora_settled_within = 0.001;
inline constexpr int64_t clip_wall_busy_ms = 5000;

struct RedrawFacts {
    int64_t frame_time_ms = 0;             // Unix milliseconds
    std::vector<uint32_t> pending_counts;  // the first pending-work table's counts
    size_t waiting_entries = 0;            // the size of the second pending-work table
    std::vector<FilterFade> fades;
    bool filter_timers_running = false;
    std::vector<SettlingValue> ambient_tints;
    std::vector<SettlingValue> aurora;
    // The owners' own answers where the values stay with them (the renderer eases the tints and
    // the auroras and tells only whether one still moves); each holds as a value off its target.
    bool ambient_tints_settling = false;
    bool aurora_moving = false;
    bool text_effects_running = false;
    std::optional<int64_t> redraw_until_ms;
    bool animated_shader_effects = false;
    bool visualizer_showing = false;
    bool pictures_pending = false;
    std::vector<ClipWallChange> clip_walls;
    bool redraw_flag = false;  // the renderer's own request, answered when nothing else holds
};

// The fade still changes its setting at the frame's time: frame - start < length, worked out
// without leaving the 64-bit range (a fade that starts later counts as running).
bool filter_fade_running(const FilterFade& fade, int64_t frame_ms);

// The first fact that holds, in the order of RedrawCause; none when nothing moves.
std::optional<RedrawCause> redraw_cause(const RedrawFacts& facts);

// A cause, or else the renderer's own redraw flag.
bool needs_redraw(const RedrawFacts& facts);

// A short name of the cause for logs: "pending work", "filter fade", ...
std::string_view redraw_cause_name(RedrawCause cause);

}  // namespace tandra::render
