#pragma once
// Saving what a replay buffer holds as an MP4 clip: from its oldest keyframe to its newest video
// packet, with the sound that overlaps that span, the first keyframe at time 0 and the file's index
// at its front. The clip is written to a file of its own beside the destination, flushed to disk
// and then moved to the destination's name, or when a file has that name to the first free one
// ("clip (2).mp4"...), never over another file: two saves at once keep two whole clips. Synchronous; the buffer's lock is held only while the clip's packets are chosen (live
// control passes a snapshot, whose lock nobody else takes).

#include <cstdint>
#include <expected>
#include <filesystem>

#include "output/errors/output_error.h"
#include "output/replay/replay_record.h"

namespace tandra::output {

struct SavedReplay {
    std::filesystem::path path;  // the name the clip took
    double duration = 0;  // the last video packet's end minus the first's start, seconds
    uint64_t size = 0;    // of the file on disk after the move; 0 when it can't be read
    uint64_t video_frames = 0;
};

// Fails with "can't write {path}: {reason}": "the replay buffer has nothing in it yet" when no
// keyframe is held (nothing is made), the operating system's text when the folder or the file
// can't be made or moved, FFmpeg's text when the muxer refuses.
std::expected<SavedReplay, OutputError> save_replay_clip(ReplayRecord& record,
                                                         const std::filesystem::path& destination);

}  // namespace tandra::output
