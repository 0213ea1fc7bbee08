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

std::string canvas_loss_words(double drawn, double rate) {
    return fmt::format("the canvas drew only {:.3g} of {:.4g} fps", drawn, rate);
}

std::optional<std::string> canvas_loss_step(DestinationLoss& loss, std::chrono::nanoseconds now,
                                            uint64_t drawn, uint64_t not_drawn, double rate) {
    const std::optional<output::LossReading> reading =
        output::loss_step(loss.canvas, now, drawn, not_drawn, destination_loss_interval);
    if (!loss.canvas.note) {
        loss.canvas_note.reset();
    } else if (reading && reading->percent && (*reading->percent > 5.0f || !loss.canvas_note)) {
        // A calm check while the note stays keeps the rate it told.
        loss.canvas_note = canvas_loss_words(rate * (100.0 - *reading->percent) / 100.0, rate);
    }
    return loss.canvas_note;
}

}  // namespace tandra::live
