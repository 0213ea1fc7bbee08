#pragma once
// The push destination's thread, "tandra-out-stream": it takes the job as the sink's start
// gathered it, works out the destination's label and its RTMP flags from the address, and runs
// the push once with counters of its own.

#include <expected>

#include "base/thread.h"
#include "output/errors/output_error.h"
#include "output/stream/push/stream_push_job.h"

namespace tandra::output::stream {

// The body of "tandra-out-stream".
void run_stream_push_thread(StreamPushJob job);

// Starts "tandra-out-stream"; a thread the system can't make gives its text.
std::expected<NamedThread, OutputError> start_stream_push_thread(StreamPushJob job);

}  // namespace tandra::output::stream
