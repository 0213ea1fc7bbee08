#include "output/sink/publish/live_start.h"

#include <algorithm>

namespace tandra::output {

LiveStart::LiveStart(const PublishTrackMap& tracks)
    : pictures_(std::ranges::any_of(tracks, [](const PublishTrack& track) {
          return track.kind == PublishTrackKind::Video;
      })) {}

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
        if (!pictures_) {
            status.first_picture_at = std::chrono::steady_clock::now();
        } else if (since_poll_) {
            status.first_picture_at = since_poll_;
        } else {
            take_next_ = true;
        }
    }
    since_poll_.reset();
}

}  // namespace tandra::output
