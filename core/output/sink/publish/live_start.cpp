#include "output/sink/publish/live_start.h"

namespace tandra::output {

void LiveStart::picture_handed(const EncodedPacket& packet, SinkStatusCell& cell) {
    const auto at = packet.shown_at.value_or(std::chrono::steady_clock::now());
    if (take_next_) {
        take_next_ = false;
        SinkStatusGuard status = lock_sink_status(cell);
        if (!status->first_picture_at) {
            status->first_picture_at = at;
        }
    }
    if (!since_poll_) {
        since_poll_ = at;
    }
}

void LiveStart::polled(SinkStatus& status) {
    if (status.went_live && !status.first_picture_at) {
        if (since_poll_) {
            status.first_picture_at = since_poll_;
        } else {
            take_next_ = true;
        }
    }
    since_poll_.reset();
}

}  // namespace tandra::output
