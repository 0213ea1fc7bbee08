#pragma once
// The handle of a WHIP publication, as the WHIP sink owns it: the sending end of the media queue
// (240 messages; a full queue drops the frame and counts it, never waits), the shared status,
// the stop flag and the thread "tandra-whip". Stopping sets the flag, lets the queue's sending
// end go and waits for the thread; releasing a handle that was not stopped stops it first.
//
//   auto publisher = start_whip_publisher(config, connector);
//   publisher->queue_message(message);           // from the sink thread
//   WhipStatus last = publisher->finish();

#include <memory>
#include <optional>
#include <span>

#include "base/clock.h"
#include "output/sink/whip/whip_publisher.h"
#include "whip/publisher/connector.h"
#include "whip/publisher/whip_config.h"

namespace tandra::whip {

inline constexpr size_t media_queue_capacity = 240;

struct PublisherOptions {
    std::shared_ptr<const Clock> clock;  // none: the system's
    // TANDRA_WHIP_DEBUG_RR: none reads the environment.
    std::optional<bool> debug_receiver_reports;
};

// A thread the system can't make leaves a handle without a thread, its status "stopped" with
// the reason as the last error.
std::unique_ptr<output::WhipPublisher> start_whip_publisher(
    WhipConfig config, std::shared_ptr<WhipConnector> connector, PublisherOptions options = {});

// Asks the publication to end its session and start a new one ("reconnect asked").
inline void whip_request_reconnect(output::WhipPublisher& publisher) {
    publisher.reconnect_request.store(true);
}

// Copies a message's bytes once into a shared block and queues it.
void whip_send_video(output::WhipPublisher& publisher, uint64_t layer,
                     std::span<const uint8_t> bytes, uint64_t media_time, bool keyframe);
void whip_send_audio(output::WhipPublisher& publisher, std::span<const uint8_t> bytes,
                     uint64_t media_time);

}  // namespace tandra::whip
