#pragma once
// When a publication's first picture went out. Its publisher tells that it is live only when
// polled, so the first picture handed to it since the poll before counts, or the next one when
// none came in between: that picture's own instant, as the sink's feed stamped it (the moment it
// was handed over for a picture without one). A publication of sound alone went out when the poll
// found it live. Kept once: a reconnection does not move it.

#include <chrono>
#include <optional>

#include "output/engine/outputs/sink_status.h"
#include "output/sink/packet/encoded_packet.h"
#include "output/sink/publish/publish_tracks.h"

namespace tandra::output {

class LiveStart {
  public:
    // For a publication of `tracks`.
    explicit LiveStart(const PublishTrackMap& tracks);

    // A video packet handed to the publication; `cell` is the sink's status.
    void picture_handed(const EncodedPacket& packet, SinkStatusCell& cell);
    // After a poll's figures went into `status` (under its lock).
    void polled(SinkStatus& status);

  private:
    std::optional<std::chrono::steady_clock::time_point> since_poll_;
    bool take_next_ = false;  // live, and no picture handed over since the poll before
    bool pictures_ = true;    // it has a video track
};

}  // namespace tandra::output
