#pragma once
// An output's sink as the encode thread drives it: it is handed every packet of the streams it
// takes with the stream's index in the encode's stream list and its time base, told to stop, and
// keeps its own status. The parts others may touch (the status, the stop and mark flags, the
// keyframe request) are shared with the outputs table. Sinks are made by the encode's sink maker.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "output/encode_setup/encode_loop.h"
#include "output/engine/beat/encode_beat.h"
#include "output/engine/outputs/output_target.h"
#include "output/engine/outputs/running_output.h"
#include "output/engine/outputs/sink_status.h"
#include "output/errors/output_error.h"

struct AVPacket;

namespace tandra::output {

struct SinkShares {
    std::shared_ptr<SinkStatusCell> status = std::make_shared<SinkStatusCell>();
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<uint8_t>> mark = std::make_shared<std::atomic<uint8_t>>(0);
    // Raised by the sink when it needs a keyframe; the encode takes it back before each picture.
    std::shared_ptr<std::atomic<uint8_t>> keyframe_request =
        std::make_shared<std::atomic<uint8_t>>(0);
};

class OutputSink : public RunningOutput {
  public:
    // `stream`: the index in the encode's stream list; the packet's times are in
    // time_base_num / time_base_den seconds.
    virtual void send_packet(const AVPacket& packet, size_t stream, int32_t time_base_num,
                             int32_t time_base_den) = 0;
    // Ends the sink's work: what it holds is written out and its status is finished.
    virtual void stop() = 0;
    // A live stream or the replay buffer: it must not be held back by repeated pictures.
    virtual bool keeps_real_time() const { return false; }
    virtual bool takes_captions() const { return false; }
    // Pauses or resumes the output at the picture the encoder finished last; its paused state
    // after the call.
    virtual bool set_paused(bool paused, std::optional<uint64_t> at_index);

    SinkShares shares;
};
using OutputSinkPtr = std::unique_ptr<OutputSink>;

// The delay buffer of a delayed stream: at most `limit_bytes` held for `delay`.
struct SinkDelay {
    uint64_t limit_bytes = 0;
    std::chrono::nanoseconds delay{0};
};

// What a sink is opened with.
struct SinkOpening {
    uint64_t id = 0;
    OutputTarget target;
    std::optional<OutputExtra> extra;
    std::span<const PipelineStream> streams;  // the encode's stream list
    std::vector<bool> taken;                  // one flag per stream: the output takes it
    std::optional<SinkDelay> delay;
    std::chrono::nanoseconds second_duration{0};
    std::shared_ptr<EncodeBeat> beat;
    // The encoder's key-picture interval.
    std::chrono::nanoseconds keyframe_interval{std::chrono::seconds(2)};
};

using SinkMaker = std::function<std::expected<OutputSinkPtr, OutputError>(const SinkOpening&)>;

// The sink maker of an engine that has no sinks of its own: every output is refused.
std::expected<OutputSinkPtr, OutputError> refuse_sink(const SinkOpening& opening);

}  // namespace tandra::output
