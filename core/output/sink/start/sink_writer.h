#pragma once
// A started sink's writing thread as the sink's end needs it: its packet channel ended, a bounded
// wait for its final status, the order to give up at once, and letting it go when even that does
// not end it. The muxer's thread is one; the tests bring their own.

#include <chrono>
#include <expected>
#include <functional>
#include <memory>

#include "base/thread.h"
#include "output/errors/output_error.h"
#include "output/sink/muxer/muxer_sink.h"
#include "output/sink/packet/packet_channel.h"

namespace tandra::output {

class SinkWriter {
  public:
    virtual ~SinkWriter() = default;
    // No more packets: the writer finishes what its channel holds.
    virtual void close() = 0;
    // Whether the writer's status was finished within `limit`.
    virtual bool finished_within(std::chrono::milliseconds limit) = 0;
    // Cuts the writer's blocked work short, from any thread.
    virtual void abort() = 0;
    // Gives the thread up without waiting; it ends on its own.
    virtual void let_go() = 0;
    // The thread itself, for a drain that waits for it (empty for a writer without one).
    virtual NamedThread take_thread() = 0;
};

struct OpenedWriter {
    PacketSender packets;
    std::unique_ptr<SinkWriter> writer;
};

// Starts a writer for the job and waits (within the job's open limit) for its opening.
using WriterStart = std::function<std::expected<OpenedWriter, OutputError>(MuxerJob)>;

// The muxer's writing thread.
std::expected<OpenedWriter, OutputError> start_muxer_writer(MuxerJob job);

// Looks at `finished` every 10 ms until it is set or `limit` has passed.
bool status_finished_within(SinkStatusCell& status, std::chrono::milliseconds limit);

}  // namespace tandra::output
