#pragma once
// What reached a server, read back from its recording with ffprobe: its pictures, and its sound as
// time covered and the longest stretch without any.

#include <cstdint>
#include <filesystem>

namespace tandra::output::stream::test {

struct RecordingTimes {
    uint64_t frames = 0;
    // Runs of pictures (a picture more than a picture's time after the one before starts a run)
    // that start on a picture other than a key picture: a picture that breaks.
    uint64_t runs_without_key = 0;
    uint64_t sound_packets = 0;
    double sound_seconds = 0;    // the time the sound packets cover
    double longest_silence = 0;  // from one sound packet's end to the next one's start
    double first = 0;            // the earliest start and the latest end of any packet
    double last = 0;
    double last_picture = 0;  // the latest end of a picture, and of a sound packet
    double last_sound = 0;
};

RecordingTimes recording_times(const std::filesystem::path& file);

}  // namespace tandra::output::stream::test
