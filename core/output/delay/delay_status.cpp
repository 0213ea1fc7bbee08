#include "output/delay/delay_status.h"

namespace tandra::output {

std::shared_ptr<DelayStatus> new_delay_status() {
    return std::make_shared<DelayStatus>();
}

}  // namespace tandra::output
