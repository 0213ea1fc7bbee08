#include "clock/level_trigger_flag.h"

namespace tandra::clock {

std::atomic<bool>& level_trigger_flag() {
    static std::atomic<bool> flag{false};
    return flag;
}

}  // namespace tandra::clock
