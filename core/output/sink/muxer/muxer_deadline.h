#pragma once
// The deadlines of a muxer sink's FFmpeg calls: the interrupt guard started again before each
// call, and the text of a call that failed, told by why the guard interrupted it when it did.

#include <chrono>
#include <memory>

#include "media/open/interrupt_guard.h"
#include "output/errors/output_error.h"
#include "output/sink/muxer/sink_format.h"

namespace tandra::output {

struct MuxerDeadlines {
    MuxerTarget target;
    std::shared_ptr<InterruptGuard> guard;
    std::chrono::milliseconds open_limit;  // the whole opening
    std::chrono::milliseconds io_limit;    // each later call
};

// Starts the guard's time again for the next call, with `limit`; only the sink's thread calls
// it, never while FFmpeg runs. An abort stays in force.
void rearm(InterruptGuard& guard, std::chrono::milliseconds limit);

// "... didn't open within N s; ..." for a file or an address.
OutputError open_timed_out(const MuxerTarget& target, std::chrono::milliseconds limit);

// The error of a failed FFmpeg call (`opening`: while the output opened): stopped, timed out, or
// FFmpeg's own error.
OutputError guarded_call_error(const MuxerDeadlines& run, int code, bool opening);

}  // namespace tandra::output
