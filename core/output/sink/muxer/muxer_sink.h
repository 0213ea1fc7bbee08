#pragma once
// The muxer sink: one thread ("tandra-out-file" for a file, "tandra-out-stream" for a plain
// network address) that writes the packets of one output into one FFmpeg muxer until its packet
// channel ends, keeping the sink's status. It never reconnects: the first write error ends it.
//
// A file is fragmented MP4 (a fragment at each keyframe and at least every second, the header
// written at once) or Matroska (a cluster at least every second). Every fragment reaches the file
// as soon as it is cut and a thread of the sink's own makes it durable, so a recording killed at
// any moment opens and holds all but at most its last second.
//
// Every FFmpeg open, write and close runs under a deadline; an opening that takes longer than
// the open limit fails with a text that says so.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/thread.h"
#include "media/open/interrupt_guard.h"
#include "media/slots/cancel_flag.h"
#include "output/engine/outputs/sink_status.h"
#include "output/errors/output_error.h"
#include "output/sink/muxer/sink_format.h"
#include "output/sink/packet/packet_channel.h"
#include "output/stream_ops/file_report.h"
#include "output/x264/x264_codec_parameters.h"

struct AVCodecParameters;

namespace tandra::output {

inline constexpr std::chrono::milliseconds muxer_open_limit{10'000};
inline constexpr std::chrono::milliseconds muxer_io_limit{10'000};
inline constexpr uint64_t muxer_channel_bytes = 64ull << 20;
inline constexpr size_t muxer_channel_packets = 8192;

enum class MuxerStreamKind : uint8_t { Video, Audio };

// One output stream, in slot order: slot 0 is the video.
struct MuxerStream {
    MuxerStreamKind kind = MuxerStreamKind::Video;
    CodecParametersPtr parameters;  // owned by the sink
    PacketTimeBase time_base;       // of the encoder's timestamps
};

// A copy of `parameters` for a `MuxerStream`; null when FFmpeg has no memory.
CodecParametersPtr copy_codec_parameters(const AVCodecParameters& parameters);

using MuxerClock = std::function<std::chrono::steady_clock::time_point()>;

struct MuxerJob {
    MuxerTarget target;
    std::vector<MuxerStream> streams;
    std::shared_ptr<SinkStatusCell> status = std::make_shared<SinkStatusCell>();
    // The packet channel's limits (PacketSender::try_send refuses beyond them).
    uint64_t channel_bytes = muxer_channel_bytes;
    size_t channel_packets = muxer_channel_packets;
    std::chrono::milliseconds open_limit = muxer_open_limit;  // the whole opening
    std::chrono::milliseconds io_limit = muxer_io_limit;      // each write, the trailer, the close
    MuxerClock clock = std::chrono::steady_clock::now;        // the send-rate window's
    // Set from any thread, it calls the opening off (and any later FFmpeg call that waits).
    CancelFlag cancel = cancel_flag_new();
};

struct MuxerSinkHandle {
    // Declared before the sender so that a handle dropped without `finish_muxer_sink` lets its
    // channel go first (the sink then ends) and only then waits for the thread.
    NamedThread thread;    // ends after the channel ends or a write fails
    PacketSender packets;  // close it (or drop every copy) to end the sink
    std::shared_ptr<SinkStatusCell> status;
    std::shared_ptr<InterruptGuard> guard;  // interrupt_abort cuts a blocked call short
    std::string label;                      // the destination as texts show it
    // A file's closing reply from the writing thread (its counts of what it wrote), taken by
    // `complete_file_status`; none for a network address.
    std::optional<Receiver<FileWriterReply>> file_reply{};
    std::filesystem::path file{};
};

// Starts the sink's thread and waits for its opening (at most the open limit and a little more).
// The error is the opening's failure: "can't write PATH: ..." or "stream to LABEL: ...".
std::expected<MuxerSinkHandle, OutputError> start_muxer_sink(MuxerJob job);

// Ends the packet channel, waits for the thread and gives the sink's final status (`finished`
// set; for a file, `bytes` its size on disk and the timing pair its writer's closing reply gave).
SinkStatus finish_muxer_sink(MuxerSinkHandle& handle);

// For a file sink whose thread has finished: completes its status from the writer's closing reply
// (`finish_file_report`): the size on disk (the bytes written when the file is gone), the pictures
// written and the ticks of their time line, and the writer's error when the status has none. Once
// only; a later call, or one for a network address, changes nothing.
void complete_file_status(MuxerSinkHandle& handle);

// Cuts the sink's blocked FFmpeg call short, from any thread; the sink then ends with an error.
void abort_muxer_sink(MuxerSinkHandle& handle);

}  // namespace tandra::output
