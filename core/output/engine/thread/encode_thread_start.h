#pragma once
// Starting the encode thread "tandra-encode" with the channels its pictures, sound and commands
// come through, and waiting (at most 20 s on the encode's clock) for it to say that its encoders
// are open.

#include <cstddef>
#include <memory>
#include <optional>

#include "output/engine/thread/encode_thread_args.h"

namespace tandra::output {

inline constexpr size_t picture_channel_capacity = 6;
inline constexpr size_t command_channel_capacity = 16;

// 1200 + 100 x max(number of audio tracks, 1).
size_t sound_channel_capacity(const EncodeSettings& settings);

struct EncodeThreadStart {
    Sender<EncodePicture> pictures;
    Sender<EncodeCommand> commands;
    std::shared_ptr<EncodeBeat> beat;
    std::shared_ptr<InputCell> input;
    ThreadHandle thread;
    std::optional<Sender<SoundBlock>> sound;  // none when the settings have sound off
};

struct EncodeThreadShares {
    std::shared_ptr<StatsCell> stats;
    SharedOutputTable outputs;
    std::shared_ptr<std::atomic<uint64_t>> generation_cell;
    uint64_t generation = 0;
    bool card_path_allowed = true;
    std::shared_ptr<CaptionQueue> captions;
    uint64_t owner = 0;
};

// The encoders' own error when they failed to open; "the encoding thread ended before it
// started"; "the video encoder didn't open within 20 s", with the beat's last 8 FFmpeg lines
// when it has any (the thread is then left behind); or why the thread could not be started.
// An encoder that opened (other than the software one) has its last 10 FFmpeg lines logged.
std::expected<EncodeThreadStart, OutputError> start_encode_thread(const EncodeSettings& settings,
                                                                  EncodeThreadShares shares,
                                                                  const EncodeParts& parts);

}  // namespace tandra::output
