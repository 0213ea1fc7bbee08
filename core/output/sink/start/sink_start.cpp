#include "output/sink/start/sink_start.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <type_traits>
#include <utility>
#include <variant>

#include "output/encode_body/encode_thread_body.h"
#include "output/errors/output_log.h"
#include "output/sink/start/destination_label.h"

namespace tandra::output {

namespace {

constexpr uint64_t lane_headroom = 16777216;

struct Destination {
    std::string address;
    bool file = false;
    std::string name;            // for log lines
    std::string protocol_label;  // empty: no log lines
};

std::string protocol_of(const std::string& address) {
    std::string label = address.substr(0, address.find(':'));
    for (char& c : label) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return label;
}

OutputError not_in_build(std::string what) {
    return Other{std::move(what) + " isn't available in this build"};
}

std::expected<Destination, OutputError> destination_of(const OutputTarget& target) {
    return std::visit(
        [](const auto& t) -> std::expected<Destination, OutputError> {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, FileTarget>) {
                return Destination{t.path.string(), true, "file", {}};
            } else if constexpr (std::is_same_v<T, StreamTarget>) {
                if (address_kind(t.name) == AddressKind::Push) {
                    return std::unexpected(Stream{
                        redact_destination(t.name),
                        "pushing to RTMP, RTMPS and SRT servers isn't available in this build"});
                }
                return Destination{t.name, false, redact_destination(t.name),
                                   protocol_of(t.name)};
            } else if constexpr (std::is_same_v<T, VodStreamTarget>) {
                if (t.name.size() > 3 && t.name.starts_with("srt:")) {
                    return std::unexpected(Stream{redact_destination(t.name),
                                                  "VOD-safe audio requires Twitch RTMP or RTMPS"});
                }
                return std::unexpected(
                    Stream{redact_destination(t.name),
                           "streaming with VOD-safe audio isn't available in this build"});
            } else {
                return std::unexpected(not_in_build("publishing over WHIP or Quillet"));
            }
        },
        target);
}

uint64_t taken_bits(const SinkOpening& opening) {
    uint64_t bits = 0;
    for (size_t i = 0; i < opening.streams.size() && i < opening.taken.size(); ++i) {
        const auto& parameters = opening.streams[i].parameters;
        if (opening.taken[i] && parameters) {
            bits += static_cast<uint64_t>(std::max<int64_t>(parameters->bit_rate, 0));
        }
    }
    return bits;
}

std::expected<std::vector<MuxerStream>, OutputError> muxer_streams(const SinkOpening& opening) {
    std::vector<MuxerStream> streams;
    for (size_t i = 0; i < opening.streams.size() && i < opening.taken.size(); ++i) {
        if (!opening.taken[i]) {
            continue;
        }
        const PipelineStream& stream = opening.streams[i];
        CodecParametersPtr copy(avcodec_parameters_alloc());
        if (!copy || !stream.parameters ||
            avcodec_parameters_copy(copy.get(), stream.parameters.get()) < 0) {
            return std::unexpected(Other{"the output's streams couldn't be described"});
        }
        streams.push_back(MuxerStream{std::move(copy),
                                      stream.kind == StreamKind::MainVideo ||
                                          stream.kind == StreamKind::Rung,
                                      stream.time_base_num, stream.time_base_den});
    }
    return streams;
}

OutputError launch_error(const Destination& destination, LaunchFailure failure,
                         const SinkTimes& times) {
    switch (failure.kind) {
    case LaunchFailure::Kind::Refused:
        return std::move(*failure.error);
    case LaunchFailure::Kind::TimedOut: {
        const auto seconds = std::chrono::duration<double>(times.start_limit).count();
        if (destination.file) {
            return CantWrite{destination.address,
                             fmt::format("it didn't open within {:.0f} s", seconds)};
        }
        return Stream{redact_destination(destination.address),
                      fmt::format("it didn't open within {:.0f} s; check that the address is "
                                  "right and its receiver is running",
                                  seconds)};
    }
    case LaunchFailure::Kind::NoThread:
    case LaunchFailure::Kind::EndedEarly:
        break;
    }
    return Other{std::move(failure.text)};
}

}  // namespace

uint64_t lane_byte_limit(bool file, uint64_t bits_per_second) {
    const uint64_t seconds = file ? 10 : 4;
    return bits_per_second / 8 * seconds + lane_headroom;
}

std::expected<OutputSinkPtr, OutputError> start_sink(const SinkOpening& opening,
                                                     const SinkTimes& times,
                                                     const WriterBody& writer) {
    auto destination = destination_of(opening.target);
    if (!destination) {
        return std::unexpected(std::move(destination).error());
    }
    const bool logged = !destination->protocol_label.empty();
    const auto count =
        static_cast<size_t>(std::ranges::count(opening.taken, true));
    if (logged) {
        log_output_line(fmt::format("[tandra-out] {} ({}): starting, {} stream(s)",
                                    destination->name, destination->protocol_label, count));
    }
    const auto fail = [&](OutputError error) -> std::expected<OutputSinkPtr, OutputError> {
        if (logged) {
            log_output_line(fmt::format("[tandra-out] {}: couldn't start: {}", destination->name,
                                        fmt_output_error(error)));
        }
        return std::unexpected(std::move(error));
    };
    if (opening.delay && opening.delay->delay.count() != 0 && !destination->file) {
        return fail(not_in_build("a stream delay"));
    }
    auto streams = muxer_streams(opening);
    if (!streams) {
        return fail(std::move(streams).error());
    }

    SinkShares shares;
    auto abort = std::make_shared<std::atomic<bool>>(false);
    auto [lane_tx, lane_rx] = make_channel<EncodedPacket>(lane_packets);
    auto bytes =
        std::make_shared<LaneBytes>(lane_byte_limit(destination->file, taken_bits(opening)));
    MuxerJob job{std::move(lane_rx), std::move(*streams), destination->address,
                 destination->file,  shares.status,      shares.stop,
                 abort};
    WriterBody body = writer ? writer : WriterBody(run_muxer_sink);
    auto launched = launch_writer(
        destination->file ? "tandra-out-file" : "tandra-out-stream",
        [body = std::move(body), job = std::move(job)](Sender<StartReport> report) mutable {
            body(std::move(job), std::move(report));
        },
        times.start_limit, [abort] { abort->store(true, std::memory_order_release); });
    if (!launched) {
        return fail(launch_error(*destination, std::move(launched).error(), times));
    }
    SinkFeed feed(slots_of_taken(opening.taken), std::move(lane_tx), std::move(bytes),
                  shares.status, std::make_shared<std::atomic<uint64_t>>(0));
    return std::make_unique<StartedSink>(std::move(shares), std::move(feed),
                                         std::move(*launched), std::move(abort), times,
                                         !destination->file);
}

SinkMaker studio_sink_maker(SinkTimes times) {
    return [times](const SinkOpening& opening) { return start_sink(opening, times); };
}

EncodeParts studio_encode_parts() {
    return default_encode_parts(studio_sink_maker());
}

}  // namespace tandra::output
