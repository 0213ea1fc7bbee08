#include "base/shared_clock.h"

namespace tandra {

std::shared_ptr<const Clock> clock_or_system(std::shared_ptr<const Clock> clock) {
    if (clock) {
        return clock;
    }
    return std::shared_ptr<const Clock>(&system_clock(), [](const Clock*) {});
}

}  // namespace tandra
