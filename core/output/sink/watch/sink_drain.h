#pragma once
// The drain, "tandra-out-drain": started when a sink with a stream delay is stopped and its delay
// is let run out. It waits for the delay thread (which lets out what it holds and then closes the
// sink's packet channel) and then for the sink's writing thread, takes the final status, ends the
// watch, and hands the final status to the output engine: its message says the sink is gone.

#include <cstdint>
#include <expected>
#include <memory>

#include "base/channel.h"
#include "base/thread.h"
#include "output/engine/outputs/sink_status.h"
#include "output/errors/output_error.h"
#include "output/sink/watch/sink_watch.h"

namespace tandra::output {

struct DrainMessage {
    uint32_t sink_id = 0;
    SinkStatus status;  // final: taken after the sink's threads have ended
};

struct DrainJob {
    Sender<DrainMessage> result;  // the output engine's drain channel
    NamedThread delay_thread;     // either may be empty
    NamedThread sink_thread;
    std::shared_ptr<SinkStatusCell> status;
    std::shared_ptr<SinkWatchHandle> watch;  // none: the sink has no watch
    uint32_t sink_id = 0;
};

// The body of "tandra-out-drain". A closed drain channel is ignored.
void run_sink_drain(DrainJob job);

// Starts "tandra-out-drain"; a thread the system cannot make gives its text.
std::expected<NamedThread, OutputError> start_sink_drain(DrainJob job);

}  // namespace tandra::output
