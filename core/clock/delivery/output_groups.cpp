#include "clock/delivery/output_groups.h"

#include <algorithm>

namespace tandra::clock {

std::vector<std::shared_ptr<GroupSlot>> groups_for_canvas(ClockShared& shared, uint8_t canvas) {
    std::vector<std::shared_ptr<GroupSlot>> out;
    auto more = shared.more.strict();
    for (const MoreGroup& entry : *more) {
        if (entry.canvas == canvas && entry.group &&
            std::ranges::find(out, entry.group) == out.end()) {
            out.push_back(entry.group);
        }
    }
    return out;
}

std::vector<FrameSize> due_output_sizes(ClockShared& shared, const TickSnapshot& snapshot,
                                        uint64_t frame_no) {
    std::vector<FrameSize> sizes;
    auto ask = [&](GroupSlot& slot) {
        const std::optional<FrameSize> size = group_takes_frame(slot, snapshot, frame_no);
        if (size && std::ranges::find(sizes, *size) == sizes.end()) {
            sizes.push_back(*size);
        }
    };
    const std::vector<std::shared_ptr<GroupSlot>> further =
        groups_for_canvas(shared, main_canvas_byte);
    ask(shared.main_recording);
    ask(shared.main_group);
    ask(shared.main_replay);
    for (const std::shared_ptr<GroupSlot>& slot : further) {
        ask(*slot);
    }
    return sizes;
}

}  // namespace tandra::clock
