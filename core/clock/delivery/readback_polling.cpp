#include "clock/delivery/readback_polling.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "base/unicode.h"
#include "clock/delivery/frame_delivery.h"

namespace tandra::clock {

bool poll_readback(ClockShared& shared, ReadbackSlot& slot, bool wait) {
    if (!slot.pending()) {
        return true;
    }
    Result<ReadbackPoll> outcome = fail("the renderer is gone");
    {
        auto renderer = shared.renderer_slot.lenient();
        if (*renderer) {
            outcome = (*renderer)->poll_readback(*slot.ticket, wait);
        }
    }
    if (outcome && std::holds_alternative<NotArrived>(*outcome)) {
        return false;
    }
    slot.ticket.reset();
    if (!outcome) {
        slot.failed = true;
        *shared.error_text.strict() = "readback: " + outcome.error().message;
        return true;
    }
    DrawnFrame frame = std::get<DrawnFrame>(std::move(*outcome));
    {
        auto stats = shared.stats.strict();
        const double gpu_ms = frame.gpu_ms.value_or(0);
        stats->readback_collected += 1;
        stats->encode_ms += frame.encode_ms.value_or(0);
        stats->gpu_ms += gpu_ms;
        stats->frame_ms += gpu_ms;
        if (wait) {
            stats->readback_waits += 1;
            stats->readback_wait_ms += gpu_ms;
            raise_max(stats->readback_wait_max_ms, gpu_ms);
        }
    }
    slot.frame = std::move(frame);
    return true;
}

namespace {

bool frame_finished(ClockShared& shared, PendingFrame& frame, bool wait) {
    bool finished = true;
    if (frame.main) {
        finished = poll_readback(shared, frame.main->slot, wait) && finished;
    }
    for (ExtraPicture& extra : frame.extra_pictures) {
        finished = poll_readback(shared, extra.slot, wait) && finished;
    }
    if (frame.vertical) {
        finished = poll_readback(shared, frame.vertical->slot, wait) && finished;
    }
    return finished;
}

}  // namespace

void drain_in_flight_frames(ClockShared& shared, bool force_wait,
                            const DeliveryDeadline& deadline) {
    auto queue = shared.in_flight.strict();
    while (!queue->empty()) {
        const bool wait = force_wait || queue->size() > in_flight_limit;
        if (!frame_finished(shared, queue->front(), wait)) {
            return;
        }
        PendingFrame frame = std::move(queue->front());
        queue->pop_front();
        if (Result<void> delivered =
                deliver_frame(shared, frame, main_canvas_spot_drawer(shared, frame), deadline);
            !delivered) {
            log_line(shared,
                     "[render-supervisor] frame skipped: " + delivered.error().message + "\n");
        }
    }
}

bool pipelined_readback_from(const char* value) {
    if (!value) {
        return true;
    }
    return trim_white_space(value) != "0";
}

bool pipelined_readback() {
    static const bool on = pipelined_readback_from(std::getenv("TANDRA_PIPELINED_READBACK"));
    return on;
}

}  // namespace tandra::clock
