#pragma once
// Starting and stopping one encode. A stop never waits on a stuck encoder for long: it gives up
// when the encode thread has been in one bounded phase for 6 s, ends the encode's outputs without
// it and leaves the thread behind.

#include <expected>

#include "output/encode_setup/encode_settings.h"
#include "output/engine/encode_shared.h"
#include "output/engine/thread/encode_thread_args.h"
#include "output/errors/output_error.h"

namespace tandra::output {

// Starts the encode thread and, beside it, the watchdog. The thread's start failure is returned
// unchanged; a watchdog that could not be started leaves the handle without `watch` and with a
// `watch_warning` (also written to the log).
std::expected<EncodeHandle, OutputError> start_encode(const EncodeSettings& settings,
                                                      const EncodeParts& parts);

enum class StopOutcome {
    AlreadyStopped,  // an earlier stop took everything
    Joined,          // the encode thread closed its outputs and ended
    LeftBehind,      // it stopped answering: its outputs were ended without it
};

StopOutcome stop_encode(EncodeHandle& handle);

// Clears both captions flags, stops the encode and returns its last statistics.
EncodeStats finish_encode_stats(EncodeHandle handle);

}  // namespace tandra::output
