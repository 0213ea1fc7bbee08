#pragma once
// What the encode thread's body is given, and the pieces an engine runs on: the body that opens
// the encoders and runs the encode loop, the watchdog's body, the clock every limit is measured
// on and the way threads are started. Tests put fakes in their place.

#include <atomic>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>

#include "base/channel.h"
#include "base/clock.h"
#include "output/encode_setup/encode_settings.h"
#include "output/engine/beat/encode_beat.h"
#include "output/engine/commands/encode_command.h"
#include "base/named_lock.h"
#include "output/engine/outputs/output_entry.h"
#include "output/captions/caption_queue.h"
#include "output/engine/records/encode_records.h"
#include "output/engine/thread/thread_start.h"
#include "output/errors/output_error.h"

namespace tandra::output {

struct EncodeShared;

using StatsCell = NamedLock<EncodeStats>;
using InputCell = NamedLock<EncodeInput>;
// Success, or why the encoders did not open.
using OpenReply = std::expected<void, OutputError>;

struct EncodeThreadArgs {
    EncodeSettings settings;
    Receiver<EncodePicture> pictures;
    Receiver<SoundBlock> sound;
    Receiver<EncodeCommand> commands;
    Sender<OpenReply> open_reply;  // answered once, after the encoders open or fail to
    std::shared_ptr<EncodeBeat> beat;
    std::shared_ptr<InputCell> input;
    std::shared_ptr<StatsCell> stats;
    SharedOutputTable outputs;
    std::shared_ptr<std::atomic<uint64_t>> generation_cell;  // the generation now current
    uint64_t generation = 0;                                 // the one this encode started in
    bool card_path_allowed = true;  // false for an encode that took over from a stuck one
    std::shared_ptr<CaptionQueue> captions;
    uint64_t owner = 0;  // written into the outputs table with every output it adds
};

// Opens the encoders, sends the open reply, and on success runs the encode loop until its
// picture and command channels close.
using EncodeBody = std::function<void(EncodeThreadArgs)>;

// The encode watchdog: ends once its stop channel has no sender left.
using WatchBody = std::function<void(std::shared_ptr<EncodeShared>, Receiver<std::monostate>)>;

struct EncodeParts {
    EncodeBody body;
    WatchBody watch;  // none: the encode runs unwatched, with a warning
    std::shared_ptr<const Clock> clock;  // none: the system's
    ThreadStarter start_thread = start_named_thread;
};

}  // namespace tandra::output
