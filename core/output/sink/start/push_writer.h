#pragma once
// The writing thread of an RTMP, RTMPS or SRT destination: the push, on "tandra-out-stream", fed
// by a packet channel of its own. Its end: the channel ends and the push writes out what it holds
// and closes the stream; told to give up, it stops at once.

#include <atomic>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "output/encode_body/output_sink.h"
#include "output/errors/output_error.h"
#include "output/sink/start/sink_writer.h"
#include "output/stream/card/network_choice.h"
#include "output/stream/connection/stream_connection.h"

namespace tandra::output {

struct PushWriterStart {
    std::string address;
    const SinkOpening* opening = nullptr;
    SinkShares* shares = nullptr;
    uint64_t channel_bytes = 0;
    size_t channel_packets = 0;
    std::chrono::nanoseconds start_delay{0};
    std::chrono::nanoseconds reconnect_window{std::chrono::seconds(60)};
    std::chrono::nanoseconds attempt_timeout{std::chrono::seconds(15)};
    std::chrono::nanoseconds keyframe_interval{std::chrono::seconds(2)};
    std::optional<stream::NetworkChoice> card_choice;  // none: the studio-wide choice
    // Further options of each connection's opening (a test's certificate authority).
    std::vector<std::pair<std::string, std::string>> extra_options;
    // Makes the FLV writer of each connection (the VOD-safe stream); empty: FFmpeg's muxer.
    std::function<std::unique_ptr<stream::RawFlvWriter>()> raw_writer{};
    // Raised by others to make the push drop its connection and connect again; none: a flag of
    // the push's own.
    std::shared_ptr<std::atomic<bool>> reconnect_request{};
};

// The reconnect flag of a push, found from what its output was opened with; none: nobody asks it
// to reconnect.
using PushReconnects = std::function<std::shared_ptr<std::atomic<bool>>(const SinkOpening&)>;

// The address's refusal text, when it can't be pushed to.
std::optional<std::string> push_address_refusal(const std::string& address);

std::expected<OpenedWriter, OutputError> start_push_writer(PushWriterStart start);

}  // namespace tandra::output
