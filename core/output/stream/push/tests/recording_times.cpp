#include "recording_times.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "testing/ffprobe.h"

namespace tandra::output::stream::test {

RecordingTimes recording_times(const std::filesystem::path& file) {
    RecordingTimes times;
    std::optional<double> sound_start;  // of the latest sound packet
    std::optional<double> sound_end;
    std::optional<double> picture_end;
    bool any = false;
    // "codec_type,pts_time,duration_time,flags", one line a packet in the file's order.
    for (const std::string& line : ffprobe::lines(
             file, "-show_entries packet=codec_type,pts_time,duration_time,flags -of csv=p=0")) {
        std::istringstream fields(line);
        std::string type, at_text, duration_text, flags;
        std::getline(fields, type, ',');
        std::getline(fields, at_text, ',');
        std::getline(fields, duration_text, ',');
        std::getline(fields, flags, ',');
        double at = 0;
        double duration = 0;
        try {
            at = std::stod(at_text);
            duration =
                duration_text.empty() || duration_text == "N/A" ? 0 : std::stod(duration_text);
        } catch (const std::exception&) {
            continue;
        }
        times.first = any ? std::min(times.first, at) : at;
        times.last = any ? std::max(times.last, at + duration) : at + duration;
        any = true;
        if (type == "video") {
            ++times.frames;
            const bool run_starts = !picture_end || at > *picture_end + duration / 2;
            if (run_starts && !flags.starts_with('K')) {
                ++times.runs_without_key;
            }
            picture_end = at + duration;
            times.last_picture = std::max(times.last_picture, at + duration);
        } else if (type == "audio") {
            ++times.sound_packets;
            // A packet covers the time up to the next one's start, or its own duration when the
            // next comes later: FLV's millisecond times round a packet's duration down.
            if (sound_start && at - *sound_start <= 2 * duration) {
                times.sound_seconds += at - *sound_start;
            } else if (sound_start) {
                times.sound_seconds += *sound_end - *sound_start;
            }
            if (sound_end) {
                times.longest_silence = std::max(times.longest_silence, at - *sound_end);
            }
            times.last_sound = std::max(times.last_sound, at + duration);
            sound_start = at;
            sound_end = std::max(sound_end.value_or(at + duration), at + duration);
        }
    }
    if (sound_start) {
        times.sound_seconds += *sound_end - *sound_start;
    }
    return times;
}

}  // namespace tandra::output::stream::test
