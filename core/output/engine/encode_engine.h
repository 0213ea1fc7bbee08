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

// A new owner tag for an encode's outputs, never given before in this process.
uint64_t next_encode_owner();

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

// Starts a newer encode in place of `running`. The generation shared by the two is raised first,
// so that the replaced encode, whenever it ends, leaves the status record alone; then the
// replaced one is stopped, and the new one starts on the same status record (emptied) and
// generation counter. When the replaced one had to be left behind, the new one never tries the
// card's path. `running` holds nothing afterwards, whatever the outcome; an encode that held
// nothing is simply started.
std::expected<EncodeHandle, OutputError> replace_encode(EncodeHandle& running,
                                                        const EncodeSettings& settings,
                                                        const EncodeParts& parts);

// Clears both captions flags, stops the encode and returns its last statistics.
EncodeStats finish_encode_stats(EncodeHandle handle);

}  // namespace tandra::output
