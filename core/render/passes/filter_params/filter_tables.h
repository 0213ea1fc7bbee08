#pragma once
// What filter readers need beyond a filter's settings, kept per rendering thread: the render
// clock and the tables the frame builder installs before it draws a frame. Nothing here is
// shared between threads or locked; a canvas drawn on another thread has tables of its own.

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "base/uuid.h"

namespace tandra::render {

// The render clock when no time is set: time-driven filters fall back to their resting look.
inline constexpr int64_t no_render_time = std::numeric_limits<int64_t>::max();

struct DevelopRun {
    int64_t start_ms = 0;
    int64_t duration_ms = 0;
    friend bool operator==(const DevelopRun&, const DevelopRun&) = default;
};

// A scroll's position; it lives only while its filter's id stays among the scroll stamps.
struct ScrollState {
    bool stamp_present = false;
    uint64_t stamp = 0;
    int64_t last_advance_ms = 0;
    double offset_x = 0;  // uv units
    double offset_y = 0;
    friend bool operator==(const ScrollState&, const ScrollState&) = default;
};

using DevelopRuns = std::map<Uuid, DevelopRun>;
using DevelopWaiting = std::set<Uuid>;          // triggered, not started: the picture is held blank
using TubeLitAt = std::map<Uuid, int64_t>;      // when each neon tube was switched on (ms)
using ScrollStamps = std::map<Uuid, uint64_t>;  // a changed stamp restarts the scroll
using ShadowLifts = std::map<Uuid, float>;      // 0 is resting

void set_render_clock(int64_t time_ms);
int64_t render_clock();

// Each replaces this thread's table with the one given.
void install_develop_runs(DevelopRuns runs);
void install_develop_waiting(DevelopWaiting waiting);
void install_tube_lit_at(TubeLitAt lit);
void install_shadow_lifts(ShadowLifts lifts);
// Replaces the stamps, then drops every scroll position whose id is not among them.
void install_scroll_stamps(ScrollStamps stamps);

std::optional<DevelopRun> develop_run_of(const Uuid& filter);
bool has_develop_run(const Uuid& filter);
bool develop_waiting(const Uuid& filter);
DevelopRuns develop_runs_copy();
std::optional<int64_t> tube_lit_at(const Uuid& filter);
std::optional<uint64_t> scroll_stamp_of(const Uuid& filter);
float shadow_lift_of(const Uuid& filter);

// This thread's scroll position of a filter, made at offset 0 when it has none. The reference
// stays valid until the next `install_scroll_stamps` on this thread.
ScrollState& scroll_state_of(const Uuid& filter);
// The scroll position of a filter without making one.
const ScrollState* find_scroll_state(const Uuid& filter);

// A neon tube's seed: SplitMix64 over the id's first and last eight bytes, read big-endian.
uint64_t tube_seed(const Uuid& filter);

// Whether the tube of a filter is still in its switching-on flicker at `time_ms`: it has a lit
// time and less than its flicker's length has passed since (a lit time still to come counts).
bool tube_flickering(const Uuid& filter, int64_t time_ms);
bool any_tube_flickering(int64_t time_ms);

// Whether some run has not yet reached its duration at `time_ms` (time before start counts as
// running; differences saturate).
bool any_develop_running(int64_t time_ms);

}  // namespace tandra::render
