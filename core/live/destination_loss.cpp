#include "live/destination_loss.h"

#include <fmt/format.h>

#include <algorithm>

namespace tandra::live {

std::string network_loss_words(float percent) {
    return fmt::format("{:.1f}% of frames dropped on the way to the server", percent);
}

SharedDestinationLoss make_destination_loss() {
    return std::make_shared<NamedLock<DestinationLoss>>("destination loss");
}

DestinationLossReading destination_loss_step(DestinationLoss& loss, std::chrono::nanoseconds now,
                                             std::optional<uint64_t> sent,
                                             std::optional<uint64_t> dropped) {
    loss.frames_dropped = std::max(loss.frames_dropped, dropped.value_or(0));
    if (sent) {
        (void)output::loss_step(loss.watch, now, *sent, loss.frames_dropped,
                                destination_loss_interval);
    }
    return DestinationLossReading{loss.frames_dropped, loss.watch.note};
}

}  // namespace tandra::live
