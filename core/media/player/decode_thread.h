#pragma once
// The producing half of a media player, the thread "tandra-media-decode": it reads the file,
// decodes its sound and pictures ahead of the renderer and queues them with their times on the
// play timeline, serves seeks, plays the file again when it loops, and marks the end or leaves
// the reason playback stopped.

#include <memory>
#include <optional>
#include <string>

#include "base/channel.h"
#include "media/player/player_shared.h"

struct AVFormatContext;

namespace tandra {

struct InterruptGuard;

// An opened input the player reads: the format context, the guard its interrupt callback polls,
// and whatever keeps both alive (freed when the decode thread ends).
struct PlayerInput {
    std::shared_ptr<void> owner;
    AVFormatContext* context = nullptr;
    std::shared_ptr<InterruptGuard> guard;
};

struct DecodeWake {};

struct DecodeInputs {
    PlayerInput input;
    std::shared_ptr<PlayerShared> shared;
    Receiver<DecodeWake> wake;
    std::shared_ptr<StopFlag> stop;
    std::string path;
    bool loop = false;
    bool cpu_only = false;
};

// Runs until the stop flag is set (nothing) or a failure ends it (its text).
std::optional<std::string> run_decode_thread(DecodeInputs inputs);

// Writes which decoder decodes the file and keeps it for the handle.
void report_decoder(const std::string& file_name, PlayerShared& shared, bool on_card,
                    const std::string& text);

// Play-timeline seconds as FFmpeg's AV_TIME_BASE units: rounded, saturated, NaN as 0.
int64_t player_timestamp(double seconds);

}  // namespace tandra
