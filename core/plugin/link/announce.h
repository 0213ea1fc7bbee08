#pragma once
// Handing the studio's shared memory to a host: the messages that name a ring or a set of frame
// slots, each with the block's descriptor as its one handle (position 0), and the host's side
// that maps what it was handed and checks it before use.

#include <cstdint>
#include <string>

#include "base/error.h"
#include "plugin/link/connection.h"
#include "plugin/link/frames.h"
#include "plugin/protocol/messages.h"
#include "plugin/ring/ring.h"
#include "plugin/shared/shared_memory.h"

namespace tandra::plugin::link {

// AudioRing for a ring the host writes (an instance's sound, a filter's output).
protocol::AudioRing audio_ring_message(uint64_t instance, const ring::RingReader& ring);
// AttachFeed for a ring the host reads (a feed under its property key; "" for a filter's input).
protocol::AttachFeed attach_feed_message(uint64_t instance, std::string key,
                                         const ring::RingWriter& ring);

// Queue the announcement with the ring's descriptor; false when it was not queued.
bool announce_output_ring(HostConnection& host, uint64_t instance, const ring::RingReader& ring);
bool announce_input_ring(HostConnection& host, uint64_t instance, std::string key,
                         const ring::RingWriter& ring);

// The host's side: the block a handle names, mapped at the announced size (a block that is
// missing, smaller, or not sealed against shrinking is refused), and the rings checked against
// the announced shape.
Result<SharedMemory> map_handed_memory(ReceivedMessage& received, uint64_t handle, uint64_t size);
Result<ring::RingWriter> open_announced_ring(ReceivedMessage& received,
                                             const protocol::AudioRing& announced);
Result<ring::RingReader> open_announced_feed(ReceivedMessage& received,
                                             const protocol::AttachFeed& announced);

}  // namespace tandra::plugin::link
