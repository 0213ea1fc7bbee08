#include "plugin/link/announce.h"

#include <fmt/format.h>

namespace tandra::plugin::link {

protocol::AudioRing audio_ring_message(uint64_t instance, const ring::RingReader& ring) {
    return protocol::AudioRing{instance,
                               ring.channels,
                               ring::ring_sample_rate,
                               ring.capacity,
                               ring::ring_quantum,
                               ring::ring_size(ring.channels, ring.capacity),
                               0};
}

protocol::AttachFeed attach_feed_message(uint64_t instance, std::string key,
                                         const ring::RingWriter& ring) {
    return protocol::AttachFeed{instance, std::move(key), ring.channels, ring.capacity,
                                ring::ring_size(ring.channels, ring.capacity), 0};
}

bool announce_output_ring(HostConnection& host, uint64_t instance, const ring::RingReader& ring) {
    const int descriptors[] = {ring.memory.fd()};
    return host.send(audio_ring_message(instance, ring), descriptors);
}

bool announce_input_ring(HostConnection& host, uint64_t instance, std::string key,
                         const ring::RingWriter& ring) {
    const int descriptors[] = {ring.memory.fd()};
    return host.send(attach_feed_message(instance, std::move(key), ring), descriptors);
}

Result<SharedMemory> map_handed_memory(ReceivedMessage& received, uint64_t handle, uint64_t size) {
    UniqueFd fd = take_descriptor(received, handle);
    if (!fd) {
        return fail(fmt::format("handle {} came with no shared memory", handle));
    }
    return map_shared_memory(fd.release(), size);
}

Result<ring::RingWriter> open_announced_ring(ReceivedMessage& received,
                                             const protocol::AudioRing& announced) {
    if (announced.sample_rate != ring::ring_sample_rate) {
        return fail("audio ring: its header doesn't match");
    }
    SharedMemory memory = TRY(map_handed_memory(received, announced.handle, announced.size));
    return ring::open_writer_ring(std::move(memory), announced.channels, announced.capacity);
}

Result<ring::RingReader> open_announced_feed(ReceivedMessage& received,
                                             const protocol::AttachFeed& announced) {
    SharedMemory memory = TRY(map_handed_memory(received, announced.handle, announced.size));
    return ring::open_reader_ring(std::move(memory), announced.channels, announced.capacity);
}

}  // namespace tandra::plugin::link
