#pragma once
// The body of a muxer sink's thread: opens the output and tells the start, writes each packet of
// the channel into its slot's stream and keeps the status (for a file also the pictures written
// and the ticks of their time line), then writes the trailer (none after a failed write), closes,
// sends a file's closing reply, and sets `finished` last.

#include <expected>
#include <memory>
#include <optional>
#include <vector>

#include "base/channel.h"
#include "output/engine/outputs/sink_status.h"
#include "output/errors/output_error.h"
#include "output/sink/muxer/muxer_deadline.h"
#include "output/sink/muxer/muxer_sink.h"

namespace tandra::output {

using MuxerStartResult = std::expected<void, OutputError>;

struct MuxerRun {
    MuxerDeadlines deadlines;
    std::vector<MuxerStream> streams;
    std::shared_ptr<SinkStatusCell> status;
    PacketReceiver packets;
    Sender<MuxerStartResult> started;  // the start message, sent once
    MuxerClock clock;
    // Where a file's closing reply goes; none: nowhere.
    std::optional<Sender<FileWriterReply>> file_reply{};
};

void run_muxer_sink(MuxerRun run);

}  // namespace tandra::output
