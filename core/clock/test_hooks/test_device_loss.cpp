#include "clock/test_hooks/test_device_loss.h"

#include "base/ascii.h"

#include <optional>
#include <string>

namespace tandra::clock {
namespace {}  // namespace

bool lose_device_for_test(ClockShared& shared, std::string_view how) {
    how = ascii_trimmed(how);
    std::string done;
    {
        auto renderer = shared.renderer_slot.strict();
        if (!*renderer) {
            return false;
        }
        std::optional<std::string> did = (*renderer)->lose_device_for_test(how);
        if (did) {
            done = std::move(*did);
        } else {
            done = "a loss simulated";
            if (how == "destroy" || how == "remove" || how == "hang") {
                done += "; this renderer can't " + std::string(how) + " its device on request";
            }
            *shared.test_loss.strict() = "lost on request (" + done + ")";
        }
    }
    log_line(shared, "[present] test: the graphics device is lost now (" + done + ")\n");
    return true;
}

}  // namespace tandra::clock
