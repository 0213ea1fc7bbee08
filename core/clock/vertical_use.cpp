#include "clock/vertical_use.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace tandra::clock {

bool vertical_outputs_busy(ClockShared& shared) {
    for (GroupSlot* slot :
         {&shared.vertical_group, &shared.vertical_recording, &shared.vertical_replay}) {
        if (slot->strict()->has_value()) {
            return true;
        }
    }
    auto more = shared.more.strict();
    return std::ranges::any_of(*more, [](const MoreGroup& entry) {
        return entry.canvas == 1 && entry.group && entry.group->strict()->has_value();
    });
}

namespace {

bool vertical_in_use(ClockShared& shared, const TickSnapshot& snapshot) {
    if (!snapshot.has_vertical_canvas && !snapshot.vertical_canvas_off) {
        return false;
    }
    if (vertical_outputs_busy(shared)) {
        return true;
    }
    if (snapshot.vertical_canvas_off) {
        return false;
    }
    const Want want = shared.wants.strict()->at(static_cast<size_t>(PreviewKey::Vertical));
    return want.width != 0 || want.height != 0;
}

}  // namespace

void vertical_use_phase(ClockShared& shared, ClockPacing& pacing, const TickSnapshot& snapshot) {
    // A canvas with nothing on air counts as not in use.
    const std::optional<VerticalProgram> in_use =
        vertical_in_use(shared, snapshot) ? snapshot.vertical_program : std::nullopt;
    if (in_use == pacing.vertical_told) {
        return;
    }
    auto renderer = shared.renderer_slot.lenient();
    if (*renderer) {
        (*renderer)->vertical_canvas_use(in_use);
    } else if (in_use) {
        return;  // told once a renderer is there
    }
    pacing.vertical_told = in_use;
}

}  // namespace tandra::clock
