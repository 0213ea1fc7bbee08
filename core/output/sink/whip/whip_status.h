#pragma once
// A WHIP publication's status in the sink's status: the phase word from its state, a refusal as
// the error "the server refused the stream ({})", the last error (and the wait before the next
// attempt) as the note, its network texts, counters, round trip, loss and single-quality flag.
// The bytes, packets and video frames are those the publication sent to the peer.

#include "output/engine/outputs/sink_status.h"
#include "output/sink/whip/whip_publisher.h"

namespace tandra::output {

void whip_status_to_sink_status(const WhipStatus& whip, SinkStatus& status);

}  // namespace tandra::output
