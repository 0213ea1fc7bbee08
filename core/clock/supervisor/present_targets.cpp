#include "clock/supervisor/present_targets.h"

#include <climits>
#include <vector>

#include <fmt/format.h>

namespace tandra {

std::optional<PresentKey> present_key_for_target(int32_t target) {
    if (target >= 0 && target <= 2) {
        return PresentKey{static_cast<uint32_t>(target), 0};
    }
    if (target > 1000) {
        return PresentKey{PresentKey::projector_kind, static_cast<uint32_t>(target - 1000)};
    }
    return std::nullopt;
}

std::string present_key_text(PresentKey key) {
    switch (key.kind) {
        case 0:
            return "Main";
        case 1:
            return "Vertical";
        case 2:
            return "Studio";
        default:
            return fmt::format("Projector({})", key.number);
    }
}

std::string device_lost_message(std::string_view reason) {
    return fmt::format("Device lost: {}; nothing more is presented on that device", reason);
}

void stop_present_targets_after_device_loss(clock::ProgramRenderer& retired,
                                            std::string_view reason,
                                            const std::function<void(std::string_view)>& log) {
    const std::vector<uint32_t> numbers = retired.present_target_numbers();
    if (numbers.empty()) {
        return;
    }
    const std::string message = device_lost_message(reason);
    for (const uint32_t number : numbers) {
        // A number the front end can't bind names no key; its target is stopped all the same.
        const std::optional<PresentKey> key =
            number <= INT32_MAX ? present_key_for_target(static_cast<int32_t>(number))
                                : std::nullopt;
        if (key && log) {
            log(
                fmt::format("[present] the {} preview stops presenting on the old graphics device "
                            "({})\n",
                            present_key_text(*key), reason));
        }
        retired.stop_present_target(number, message);
    }
}

}  // namespace tandra
