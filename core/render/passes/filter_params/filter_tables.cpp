#include "render/passes/filter_params/filter_tables.h"

#include <algorithm>
#include <utility>

#include "base/saturate.h"
#include "model/neon/neon_ignition.h"
#include "model/neon/neon_random.h"

namespace tandra::render {
namespace {

struct Tables {
    int64_t clock = no_render_time;
    DevelopRuns develop_runs;
    DevelopWaiting develop_waiting;
    TubeLitAt tube_lit_at;
    ShadowLifts shadow_lifts;
    ScrollStamps scroll_stamps;
    std::map<Uuid, ScrollState> scroll_states;
};

Tables& tables() {
    thread_local Tables here;
    return here;
}

template <typename Map>
auto find_in(const Map& map, const Uuid& id) -> std::optional<typename Map::mapped_type> {
    const auto found = map.find(id);
    if (found == map.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool flickering_since(const Uuid& filter, int64_t lit_ms, int64_t time_ms) {
    const double since = static_cast<double>(saturating_sub(time_ms, lit_ms));
    return ignite_curve(tube_seed(filter)).length_ms > since;
}

}  // namespace

void set_render_clock(int64_t time_ms) {
    tables().clock = time_ms;
}
int64_t render_clock() {
    return tables().clock;
}

void install_develop_runs(DevelopRuns runs) {
    tables().develop_runs = std::move(runs);
}
void install_develop_waiting(DevelopWaiting waiting) {
    tables().develop_waiting = std::move(waiting);
}
void install_tube_lit_at(TubeLitAt lit) {
    tables().tube_lit_at = std::move(lit);
}
void install_shadow_lifts(ShadowLifts lifts) {
    tables().shadow_lifts = std::move(lifts);
}

void install_scroll_stamps(ScrollStamps stamps) {
    Tables& t = tables();
    t.scroll_stamps = std::move(stamps);
    std::erase_if(t.scroll_states,
                  [&](const auto& entry) { return !t.scroll_stamps.contains(entry.first); });
}

std::optional<DevelopRun> develop_run_of(const Uuid& filter) {
    return find_in(tables().develop_runs, filter);
}
bool has_develop_run(const Uuid& filter) {
    return tables().develop_runs.contains(filter);
}
bool develop_waiting(const Uuid& filter) {
    return tables().develop_waiting.contains(filter);
}
DevelopRuns develop_runs_copy() {
    return tables().develop_runs;
}
std::optional<int64_t> tube_lit_at(const Uuid& filter) {
    return find_in(tables().tube_lit_at, filter);
}
std::optional<uint64_t> scroll_stamp_of(const Uuid& filter) {
    return find_in(tables().scroll_stamps, filter);
}
float shadow_lift_of(const Uuid& filter) {
    return find_in(tables().shadow_lifts, filter).value_or(0.0f);
}

ScrollState& scroll_state_of(const Uuid& filter) {
    return tables().scroll_states[filter];
}

const ScrollState* find_scroll_state(const Uuid& filter) {
    const auto& states = tables().scroll_states;
    const auto found = states.find(filter);
    return found == states.end() ? nullptr : &found->second;
}

uint64_t tube_seed(const Uuid& filter) {
    uint64_t u = 0;
    uint64_t v = 0;
    for (size_t i = 0; i < 8; ++i) {
        u = (u << 8) | filter.bytes[i];
        v = (v << 8) | filter.bytes[8 + i];
    }
    const uint64_t h = neon::mix(u + neon::golden);
    return neon::mix((v ^ h) + neon::golden);
}

bool tube_flickering(const Uuid& filter, int64_t time_ms) {
    const std::optional<int64_t> lit = tube_lit_at(filter);
    return lit && flickering_since(filter, *lit, time_ms);
}

bool any_tube_flickering(int64_t time_ms) {
    const TubeLitAt& lit = tables().tube_lit_at;
    return std::any_of(lit.begin(), lit.end(), [&](const auto& entry) {
        return flickering_since(entry.first, entry.second, time_ms);
    });
}

bool any_develop_running(int64_t time_ms) {
    const DevelopRuns& runs = tables().develop_runs;
    return std::any_of(runs.begin(), runs.end(), [&](const auto& entry) {
        return saturating_sub(time_ms, entry.second.start_ms) < entry.second.duration_ms;
    });
}

}  // namespace tandra::render
