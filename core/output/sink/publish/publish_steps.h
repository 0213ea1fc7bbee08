#pragma once
// The steps every publishing sink's run takes alike, whatever it publishes to: the start after
// the stream delay, the packet each round sends, the bytes and parameter sets of a packet, and the
// thread that runs it round by round. A sink's job names its channel `packets`, its `status`, its
// `delay` and the `start` of its publisher.

#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "base/thread.h"
#include "output/engine/outputs/sink_status.h"
#include "output/errors/output_error.h"
#include "output/sink/packet/packet_channel.h"
#include "output/sink/publish/first_packet.h"

namespace tandra::output {

// The packet's bytes; none for a packet without data.
std::span<const uint8_t> publish_bytes(const EncodedPacket& packet);

// The parameter sets of video track `index`; empty for a track that has none.
const std::vector<uint8_t>& track_parameters(const std::vector<std::vector<uint8_t>>& parameters,
                                             uint64_t index);

// Ends the sink whose publisher did not start: `error` is its status's error, and final.
void publisher_not_started(SinkStatusCell& status, std::string_view error);

// The start of a publishing sink: the wait for the stream delay (a packet that came early is
// kept in `pending`), then its publisher's start. None once the sink has ended: its channel
// closed while it waited, or the publisher did not start (`failure` then says so).
template <typename Job>
auto start_publisher(Job& job, const Clock& clock, std::optional<EncodedPacket>& pending,
                     std::string_view failure) -> decltype(job.start()) {
    FirstPacket first = await_first_packet(job.packets, job.delay, *job.status, clock);
    if (first.ended) {
        return nullptr;
    }
    pending = std::move(first.packet);
    auto publisher = job.start ? job.start() : nullptr;
    if (!publisher) {
        publisher_not_started(*job.status, failure);
    }
    return publisher;
}

// This round's packet: the one the start kept, else the channel's next within `publish_wait`
// (none when none came); Disconnected once the channel has closed.
std::expected<std::optional<EncodedPacket>, RecvError> next_publish_packet(
    std::optional<EncodedPacket>& pending, PacketReceiver& packets);

// Runs the sink: its start, then rounds until it has ended.
template <typename Run, typename Job>
void run_publish_rounds(Job job) {
    Run run(std::move(job));
    if (!run.begin()) {
        return;
    }
    while (run.round()) {
    }
}

// The sink's thread `name` running it; a thread the system cannot make gives its text.
template <typename Run, typename Job>
std::expected<NamedThread, OutputError> start_publish_thread(std::string name, Job job) {
    try {
        return NamedThread(std::move(name), [job = std::move(job)]() mutable {
            run_publish_rounds<Run>(std::move(job));
        });
    } catch (const std::system_error& failure) {
        return std::unexpected(OutputError(Other{failure.code().message()}));
    }
}

}  // namespace tandra::output
