#include "output/sink/start/sink_start.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

#include "base/shared_clock.h"
#include "output/encode_body/encode_thread_body.h"
#include "output/encode_body/output_slots.h"
#include "output/errors/output_log.h"
#include "output/flv/vod_safe_raw_writer.h"
#include "output/sink/muxer/sink_format.h"
#include "output/sink/start/address_kind.h"
#include "output/sink/start/publish_start.h"
#include "output/sink/start/push_card.h"
#include "output/sink/start/push_writer.h"
#include "output/stream/address/stream_address.h"

namespace tandra::output {

namespace {

constexpr uint64_t lane_headroom = 16777216;

struct Destination {
    MuxerTarget target;
    std::string name;            // for log lines
    std::string protocol_label;  // empty: no log lines
    bool push = false;           // an RTMP, RTMPS or SRT server: the push writes it
    // VOD-safe audio (the track kept for video on demand): the push writes the program's own FLV.
    std::optional<uint64_t> vod_track{};
};

std::string protocol_of(const std::string& address) {
    std::string label = address.substr(0, address.find(':'));
    for (char& c : label) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return label;
}

std::string label_of(const std::string& address) {
    return muxer_target_label(MuxerAddress{address});
}

// The VOD-safe FLV writer of each connection, its slots the output's taken streams.
std::function<std::unique_ptr<stream::RawFlvWriter>()> vod_safe_writer(const SinkOpening& opening,
                                                                       uint64_t vod_track) {
    std::vector<flv::TakenStream> taken;
    for (size_t i = 0; i < opening.streams.size() && i < opening.taken.size(); ++i) {
        if (opening.taken[i]) {
            taken.push_back(flv::TakenStream{static_cast<uint8_t>(opening.streams[i].kind),
                                             opening.streams[i].index});
        }
    }
    return [slots = flv::vod_safe_slots(taken, vod_track)] {
        return flv::make_vod_safe_raw_writer(slots);
    };
}

OutputError not_in_build(std::string what) {
    return Other{std::move(what) + " isn't available in this build"};
}

std::expected<Destination, OutputError> destination_of(const OutputTarget& target) {
    return std::visit(
        [](const auto& t) -> std::expected<Destination, OutputError> {
            using T = std::decay_t<decltype(t)>;
            if constexpr (std::is_same_v<T, FileTarget>) {
                return Destination{MuxerFile{t.path}, "file", {}};
            } else if constexpr (std::is_same_v<T, StreamTarget>) {
                // Only a stream server is sent to: any other address (a file, a web address,
                // tcp:// or udp://) is refused before anything opens it.
                const std::string address = lower_scheme(t.name);
                if (address_kind(address) != AddressKind::Push) {
                    return std::unexpected(
                        Stream{label_of(address), std::string(stream::not_a_stream_address)});
                }
                if (auto refusal = push_address_refusal(address)) {
                    return std::unexpected(Stream{label_of(address), std::move(*refusal)});
                }
                return Destination{MuxerAddress{address}, label_of(address), protocol_of(address),
                                   true};
            } else if constexpr (std::is_same_v<T, VodStreamTarget>) {
                // Only an RTMP or RTMPS server takes the second track; any other address (SRT, or
                // one that is no stream server) is refused.
                const std::string address = lower_scheme(t.name);
                if (!address.starts_with("rtmp:") && !address.starts_with("rtmps:")) {
                    return std::unexpected(
                        Stream{label_of(address), "VOD-safe audio requires Twitch RTMP or RTMPS"});
                }
                if (auto refusal = push_address_refusal(address)) {
                    return std::unexpected(Stream{label_of(address), std::move(*refusal)});
                }
                return Destination{MuxerAddress{address}, label_of(address),
                                   "Twitch, VOD-safe audio", true, t.vod_track};
            } else {
                return std::unexpected(not_in_build("publishing over WHIP or Quillet"));
            }
        },
        target);
}

Destination publish_destination(PublishKind kind) {
    if (kind == PublishKind::Whip) {
        return Destination{MuxerAddress{"whip"}, "WHIP publication", "WHIP"};
    }
    return Destination{MuxerAddress{"quillet"}, std::string(quillet_publication_label), "Quillet"};
}

std::expected<std::vector<MuxerStream>, OutputError> muxer_streams(const SinkOpening& opening) {
    std::vector<MuxerStream> streams;
    for (size_t i = 0; i < opening.streams.size() && i < opening.taken.size(); ++i) {
        if (!opening.taken[i]) {
            continue;
        }
        const PipelineStream& stream = opening.streams[i];
        CodecParametersPtr copy =
            stream.parameters ? copy_codec_parameters(*stream.parameters) : nullptr;
        if (!copy) {
            return std::unexpected(Other{"the output's streams couldn't be described"});
        }
        const bool video = stream.kind == StreamKind::MainVideo || stream.kind == StreamKind::Rung;
        streams.push_back(MuxerStream{video ? MuxerStreamKind::Video : MuxerStreamKind::Audio,
                                      std::move(copy),
                                      PacketTimeBase{stream.time_base_num, stream.time_base_den}});
    }
    return streams;
}

// The delay's figures as the output's snapshot shows them: its own, and the time until it starts
// sending, which is the delay's length after the sink's start.
std::function<SinkDelayFigures()> delay_figures(std::shared_ptr<const DelayStatus> status,
                                                std::shared_ptr<const Clock> clock,
                                                std::chrono::nanoseconds sending_from) {
    return [status = std::move(status), clock = std::move(clock), sending_from] {
        const std::chrono::nanoseconds left = sending_from - clock->monotonic_ns();
        SinkDelayFigures figures;
        figures.held_bytes = status->held_bytes.load();
        figures.due_in_ms = status->due_in_ms.load();
        if (left > std::chrono::nanoseconds::zero()) {
            figures.sending_in_ms =
                static_cast<uint64_t>(std::chrono::floor<std::chrono::milliseconds>(left).count());
        }
        return figures;
    };
}

}  // namespace

uint64_t lane_byte_limit(bool file, uint64_t bits_per_second) {
    const uint64_t seconds = file ? 10 : 4;
    const uint64_t limit = bits_per_second / 8 * seconds + lane_headroom;
    return file ? std::max(limit, muxer_channel_bytes) : limit;
}

std::expected<OutputSinkPtr, OutputError> start_sink(const SinkOpening& opening,
                                                     const SinkTimes& times,
                                                     const WriterStart& writer,
                                                     const PublisherFactory& publishers,
                                                     const PushReconnects& reconnects) {
    const std::optional<PublishKind> publish = publish_kind(opening.target, publishers);
    auto destination = publish
                           ? std::expected<Destination, OutputError>(publish_destination(*publish))
                           : destination_of(opening.target);
    if (!destination) {
        return std::unexpected(std::move(destination).error());
    }
    const bool file = std::holds_alternative<MuxerFile>(destination->target);
    const bool logged = !destination->protocol_label.empty();
    if (logged) {
        log_output_line(fmt::format("[tandra-out] {} ({}): starting, {} stream(s)",
                                    destination->name, destination->protocol_label,
                                    std::ranges::count(opening.taken, true)));
    }
    const auto fail = [&](OutputError error) -> std::expected<OutputSinkPtr, OutputError> {
        if (logged) {
            log_output_line(fmt::format("[tandra-out] {}: couldn't start: {}", destination->name,
                                        fmt_output_error(error)));
        }
        return std::unexpected(std::move(error));
    };
    SinkShares shares;
    const uint64_t channel_bytes =
        lane_byte_limit(file, taken_bits_per_second(opening.streams, opening.taken));
    std::expected<OpenedWriter, OutputError> opened = std::unexpected(Other{});
    if (publish) {
        PublishWriterJob job;
        job.kind = *publish;
        job.status = shares.status;
        job.keyframe_request = shares.keyframe_request;
        if (opening.delay) {
            job.delay = opening.delay->delay;
        }
        job.channel_bytes = channel_bytes;
        job.channel_packets = lane_packets;
        job.clock = times.clock;
        opened = start_publish_writer(opening, publishers, std::move(job));
    } else if (destination->push && !writer) {
        PushWriterStart push;
        push.address = std::get<MuxerAddress>(destination->target).address;
        push.opening = &opening;
        push.shares = &shares;
        push.channel_bytes = channel_bytes;
        push.channel_packets = lane_packets;
        if (opening.delay) {
            push.start_delay = opening.delay->delay;
        }
        push.reconnect_window = times.reconnect_window;
        push.attempt_timeout = times.attempt_timeout;
        push.keyframe_interval = opening.keyframe_interval;
        push.card_choice = destination_card_choice(opening.extra, destination->name);
        push.extra_options = times.push_options;
        if (destination->vod_track) {
            push.raw_writer = vod_safe_writer(opening, *destination->vod_track);
        }
        if (reconnects) {
            push.reconnect_request = reconnects(opening);
        }
        opened = start_push_writer(std::move(push));
    } else {
        auto streams = muxer_streams(opening);
        if (!streams) {
            return fail(std::move(streams).error());
        }
        MuxerJob job;
        job.target = destination->target;
        job.streams = std::move(*streams);
        job.status = shares.status;
        job.channel_bytes = channel_bytes;
        job.channel_packets = file ? file_lane_packets : lane_packets;
        job.open_limit = times.start_limit;
        opened = writer ? writer(std::move(job)) : start_muxer_writer(std::move(job));
    }
    if (!opened) {
        return fail(std::move(opened).error());
    }

    SinkParts parts;
    auto offered = std::make_shared<std::atomic<uint64_t>>(0);
    PacketSender lane = std::move(opened->packets);
    if (opening.delay && opening.delay->delay.count() != 0 && !file) {
        DelayJob delay;
        delay.output = std::move(lane);
        delay.name = destination->name;
        delay.delay = opening.delay->delay;
        delay.sink = shares.status;
        delay.budget = opening.delay->limit_bytes;
        delay.clock = times.clock;
        const std::shared_ptr<const Clock> clock = clock_or_system(times.clock);
        const std::chrono::nanoseconds sending_from = clock->monotonic_ns() + delay.delay;
        auto started = start_stream_delay(std::move(delay));
        if (!started) {
            return fail(std::move(started).error());  // the writer ends with its channel
        }
        shares.status->delay_figures = delay_figures(started->status, clock, sending_from);
        shares.status->delay_packets = [status = started->status] {
            return status->held_packets.load();
        };
        shares.status->cut_delay_short = [held = started->status] { held->abort.store(true); };
        const auto whole_seconds =
            std::chrono::duration_cast<std::chrono::seconds>(opening.delay->delay).count();
        lock_sink_status(*shares.status)->delay_secs = static_cast<uint32_t>(
            std::clamp<int64_t>(whole_seconds, 0, std::numeric_limits<uint32_t>::max()));
        lane = std::move(started->input);
        started->input = {};
        parts.delay = std::move(*started);
    }
    if (logged) {
        SinkWatchJob watch;
        watch.name = destination->name;
        watch.status = shares.status;
        watch.packets = offered;
        watch.beat = opening.beat;
        if (auto started = start_sink_watch(std::move(watch))) {
            parts.watch = std::move(*started);
        }
    }
    // A recording waits for room and loses nothing; a pushed stream counts its drops before it
    // first went live apart.
    const SinkFeedMode mode{.blocking = file, .bounded_close = destination->push};
    SinkFeedTimes times_of_pictures{opening.beat, std::chrono::nanoseconds{0}};
    if (opening.delay && !file) {
        times_of_pictures.delay = opening.delay->delay;
    }
    parts.feed.emplace(slots_of_taken(opening.taken), std::move(lane), shares.status, offered,
                       mode, std::move(times_of_pictures));
    parts.shares = std::move(shares);
    parts.writer = std::move(opened->writer);
    parts.id = static_cast<uint32_t>(opening.id);
    parts.times = times;
    parts.live = !file;
    return std::make_unique<StartedSink>(std::move(parts));
}

SinkMaker studio_sink_maker(SinkTimes times, PublisherFactory publishers,
                            PushReconnects reconnects) {
    return [times, publishers = std::move(publishers),
            reconnects = std::move(reconnects)](const SinkOpening& opening) {
        return start_sink(opening, times, {}, publishers, reconnects);
    };
}

EncodeParts studio_encode_parts() {
    return default_encode_parts(studio_sink_maker());
}

EncodeParts studio_encode_parts(PublisherFactory publishers) {
    return default_encode_parts(studio_sink_maker({}, std::move(publishers)));
}

EncodeParts studio_encode_parts(PublisherFactory publishers, PushReconnects reconnects) {
    return default_encode_parts(
        studio_sink_maker({}, std::move(publishers), std::move(reconnects)));
}

}  // namespace tandra::output
