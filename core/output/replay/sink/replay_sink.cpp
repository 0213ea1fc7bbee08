#include "output/replay/sink/replay_sink.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <utility>

#include "output/stream_ops/selected_streams.h"

namespace tandra::output {

namespace {

// A video packet that comes without a duration (the software encoder's) lasts one frame: one tick
// of its stream's time base, in the packet's own.
void lasts_a_frame(AVPacket& packet, const ReplayStream& stream, int32_t time_base_num,
                   int32_t time_base_den) {
    if (packet.duration > 0 || stream.time_base_num <= 0 || stream.time_base_den <= 0 ||
        time_base_num <= 0 || time_base_den <= 0) {
        return;
    }
    packet.duration = av_rescale_q(1, AVRational{stream.time_base_num, stream.time_base_den},
                                   AVRational{time_base_num, time_base_den});
}

}  // namespace

ReplaySink::ReplaySink(SharedReplay record, std::vector<std::optional<uint64_t>> replay_index,
                       std::shared_ptr<SinkStatusCell> status)
    : record_(std::move(record)),
      replay_index_(std::move(replay_index)),
      status_(std::move(status)) {}

void ReplaySink::deliver(const AVPacket& packet, size_t stream, int32_t time_base_num,
                         int32_t time_base_den) {
    if (stream >= replay_index_.size() || !replay_index_[stream]) {
        return;
    }
    const uint64_t index = *replay_index_[stream];
    PacketPtr held(av_packet_alloc());
    if (!held || av_packet_ref(held.get(), &packet) < 0) {
        count_sink_drops(*status_, 1);  // no memory for it
        return;
    }
    bool video = false;
    {
        auto buffer = record_->buffer.strict();
        if (index < buffer->streams().size() && buffer->streams()[index].video) {
            video = true;
            lasts_a_frame(*held, buffer->streams()[index], time_base_num, time_base_den);
        }
        buffer->push(std::move(held), index, time_base_num, time_base_den);
    }
    SinkStatusGuard status = lock_sink_status(*status_);
    status->bytes += static_cast<uint64_t>(std::max(packet.size, 0));
    status->packets += 1;
    if (video) {
        status->video_frames += 1;
    }
}

void ReplaySink::finish() {
    SinkStatusGuard status = lock_sink_status(*status_);
    status->finished = true;
}

std::expected<ReplaySink, OutputError> start_replay_sink(std::span<const PipelineStream> streams,
                                                         const std::vector<bool>& taken,
                                                         const ReplaySinkSettings& settings,
                                                         std::shared_ptr<SinkStatusCell> status) {
    auto described = selected_stream_parameters(streams, taken);
    if (!described) {
        return std::unexpected(std::move(described).error());
    }
    std::vector<ReplayStream> replay_streams;
    std::vector<std::optional<uint64_t>> replay_index(streams.size());
    size_t next = 0;
    for (size_t position = 0; position < streams.size() && position < taken.size(); ++position) {
        if (!taken[position]) {
            continue;
        }
        StreamDescriptor& descriptor = (*described)[next];
        replay_index[position] = next++;
        replay_streams.push_back(ReplayStream{streams[position].kind == StreamKind::MainVideo,
                                              std::move(descriptor.parameters),
                                              descriptor.time_base_num, descriptor.time_base_den});
    }
    SharedReplay record =
        share_replay(ReplayBuffer(std::move(replay_streams), settings.seconds, settings.byte_budget,
                                  settings.keyframe_interval));
    {
        SinkStatusGuard guard = lock_sink_status(*status);
        guard->phase = "buffering";
    }
    return ReplaySink(std::move(record), std::move(replay_index), std::move(status));
}

std::vector<bool> replay_streams_taken(std::span<const PipelineStream> streams) {
    std::vector<bool> taken(streams.size(), false);
    for (size_t position = 0; position < streams.size(); ++position) {
        const StreamKind kind = streams[position].kind;
        taken[position] = kind == StreamKind::MainVideo || kind == StreamKind::AacTrack;
    }
    return taken;
}

}  // namespace tandra::output
