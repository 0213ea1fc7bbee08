#include "model/state/switcher_switching.h"

#include <algorithm>

#include "model/state/switcher_hash.h"
#include "model/state/switcher_schedule.h"

namespace tandra {

std::optional<SwitcherAnchor> switch_step_target(const ModelState& state, const Uuid& switcher_id,
                                                 SwitchTo to, uint64_t index, int64_t at_ms) {
    const Shared<Source>* node = state.sources.find(switcher_id);
    if (node == nullptr) {
        return std::nullopt;
    }
    const auto now = switcher_state_at(state, **node, at_ms);
    if (!now) {
        return std::nullopt;
    }
    const auto& [settings, pos] = *now;
    const uint64_t n = settings.sources.size();  // at least 1: a position exists
    const uint64_t c = pos.to;
    uint64_t target = c;
    switch (to) {
        case SwitchTo::next:
            target = (c + 1) % n;
            break;
        case SwitchTo::previous:
            target = (c + n - 1) % n;
            break;
        case SwitchTo::random:
            target =
                n == 1 ? 0 : (c + switcher_h1(switcher_seed(settings.id), at_ms) % (n - 1) + 1) % n;
            break;
        case SwitchTo::first:
            target = 0;
            break;
        case SwitchTo::last:
            target = n - 1;
            break;
        case SwitchTo::index:
            target = std::min(index, n - 1);
            break;
    }
    return SwitcherAnchor{c, target, at_ms};
}

std::string switcher_sources_text(std::span<const Uuid> ids) {
    std::string out;
    out.reserve(ids.size() * 37);
    for (const Uuid& id : ids) {
        if (!out.empty()) {
            out += ',';
        }
        append_uuid(out, id);
    }
    return out;
}

}  // namespace tandra
