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

std::chrono::nanoseconds destination_loss_span(const EncodeAsk& ask) {
    const double fps = static_cast<double>(std::max<uint32_t>(ask.fps_num, 1)) /
                       static_cast<double>(std::max<uint32_t>(ask.fps_den, 1));
    const double key_seconds = ask.x264.keyint ? static_cast<double>(*ask.x264.keyint) / fps
                                               : static_cast<double>(ask.keyint_seconds);
    const std::chrono::duration<double> each{std::clamp(key_seconds, 1.0, 10.0)};
    return 2 * std::chrono::duration_cast<std::chrono::nanoseconds>(each);
}

DestinationLossReading destination_loss_step(DestinationLoss& loss, std::chrono::nanoseconds now,
                                             std::optional<uint64_t> sent,
                                             std::optional<uint64_t> dropped,
                                             std::chrono::nanoseconds span) {
    loss.watch.span = span;
    loss.frames_dropped = std::max(loss.frames_dropped, dropped.value_or(0));
    if (sent) {
        (void)output::loss_step(loss.watch, now, *sent, loss.frames_dropped,
                                destination_loss_interval);
    }
    return DestinationLossReading{loss.frames_dropped, loss.watch.note};
}

}  // namespace tandra::live
