#pragma once
// One running encode as its callers, its encode thread and its watchdog share it, and the handle
// its owner (live, recording or replay control) holds.
//
// Locks: "engine" (the thread slot), "status" (the statistics), "audio" (the sound inlet),
// "outputs" (the outputs table), "input" (the picture path the encode wants). At most one is held
// at a time, except that offering a picture takes "status" while it holds "engine" (never the
// other way round). None is held across a channel wait, a sleep, a join or the finishing of an
// output.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/channel.h"
#include "output/encode_setup/encode_settings.h"
#include "output/engine/beat/encode_beat.h"
#include "output/engine/commands/encode_command.h"
#include "base/named_lock.h"
#include "output/engine/outputs/output_entry.h"
#include "output/captions/caption_queue.h"
#include "output/engine/records/encode_records.h"
#include "output/engine/thread/audio_inlet.h"
#include "output/engine/thread/encode_thread_args.h"
#include "output/engine/thread/thread_start.h"

namespace tandra::output {

struct EncodeThreadSlot {
    std::optional<Sender<EncodePicture>> picture_sender;  // none once stopped
    std::optional<Sender<EncodeCommand>> command_sender;  // none once stopped
    std::shared_ptr<EncodeBeat> beat;
    std::shared_ptr<InputCell> input;
    std::optional<ThreadHandle> thread;  // taken by the stop
};

struct EncodeShared {
    EncodeSettings settings;
    std::shared_ptr<StatsCell> stats;
    std::shared_ptr<AudioInlet> audio;
    SharedOutputTable outputs;
    std::shared_ptr<std::atomic<uint64_t>> generation_cell;
    std::shared_ptr<CaptionQueue> captions;
    NamedLock<EncodeThreadSlot> engine{"engine"};
    // What the encode was started with, so that a replacement encode can be started the same way.
    EncodeParts parts{};
    uint64_t owner = 0;  // the owner tag of the first encode's outputs
};

struct EncodeWatch {
    Sender<std::monostate> stop;  // never carries a message: dropping it ends the watchdog
    ThreadHandle thread;
};

struct EncodeHandle {
    std::optional<EncodeWatch> watch;  // none when the watchdog could not be started
    std::shared_ptr<EncodeShared> shared;
    uint64_t id = 0;  // the owner tag the encode's outputs carry
    // Why the encode runs without its watchdog; a stuck encoder is then noticed by no one.
    std::optional<std::string> watch_warning;
};

}  // namespace tandra::output
