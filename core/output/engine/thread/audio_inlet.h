#pragma once
// The door through which the sound side hands 10 ms blocks to a running encode. It never waits:
// a block the encode cannot take at once is dropped and counted.

#include <memory>
#include <optional>

#include "base/named_lock.h"
#include "output/engine/records/encode_records.h"
#include "output/engine/thread/encode_thread_args.h"

namespace tandra::output {

// The sound channel's sender, under the lock "audio"; none once the encode is stopped, and for an
// encode with sound off.
using AudioInlet = NamedLock<std::optional<Sender<SoundBlock>>>;

struct AudioInletRef {
    std::shared_ptr<AudioInlet> audio;
    std::shared_ptr<StatsCell> stats;
};

// True when the block was taken or counted as dropped (`audio_dropped`); false when the encode no
// longer takes sound. Takes "status" and "audio", never both at once.
bool output_attach_audio(const AudioInletRef& inlet, SoundBlock block);

}  // namespace tandra::output
