#pragma once
// The sink of a replay buffer: the encode's streams it takes become the buffer's streams, in the
// encode's order, each packet of them goes into the buffer under the lock "replay", and the sink's
// status counts what it was handed. It has no thread of its own: packets are delivered on the
// thread that hands the encode's packets to its sinks.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "output/encode_setup/encode_loop.h"
#include "output/engine/outputs/sink_status.h"
#include "output/errors/output_error.h"
#include "output/replay/replay_record.h"

struct AVPacket;

namespace tandra::output {

struct ReplaySinkSettings {
    uint32_t seconds = 0;
    uint64_t byte_budget = 0;      // 0: no byte limit
    double keyframe_interval = 0;  // of the video encoder, seconds
};

class ReplaySink {
  public:
    ReplaySink(SharedReplay record, std::vector<std::optional<uint64_t>> replay_index,
               std::shared_ptr<SinkStatusCell> status);

    // A packet of the encode's stream `stream`; one of a stream the replay doesn't take is let be.
    // A video packet without a duration is held as lasting one frame of its stream.
    void deliver(const AVPacket& packet, size_t stream, int32_t time_base_num,
                 int32_t time_base_den);
    // The sink's work is over: its status is finished.
    void finish();

    const SharedReplay& record() const { return record_; }

  private:
    SharedReplay record_;
    std::vector<std::optional<uint64_t>> replay_index_;  // per encode stream
    std::shared_ptr<SinkStatusCell> status_;
};

// Takes the encode's streams whose flag is set (one flag per stream), each with a copy of its codec
// parameters and its time base; makes the buffer for them by the buffer's rules; the status's
// state word becomes "buffering".
std::expected<ReplaySink, OutputError> start_replay_sink(std::span<const PipelineStream> streams,
                                                         const std::vector<bool>& taken,
                                                         const ReplaySinkSettings& settings,
                                                         std::shared_ptr<SinkStatusCell> status);

// The flags of the streams a replay of an encode takes: its main video and its sound tracks, not
// the lower qualities, not the separate track 99 and not the Opus feeds.
std::vector<bool> replay_streams_taken(std::span<const PipelineStream> streams);

}  // namespace tandra::output
