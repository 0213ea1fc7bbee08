#include "ffi/entry/present_targets.h"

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

}  // namespace tandra
