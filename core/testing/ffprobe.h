#pragma once
// Debian's ffprobe reading back what a test wrote, as a program the studio never wrote: its
// answers as text and lines, and what it counts in a recording.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace tandra::ffprobe {

inline std::string run_command(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        return out;
    }
    std::array<char, 4096> buffer{};
    while (size_t got = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        out.append(buffer.data(), got);
    }
    ::pclose(pipe);
    return out;
}

// The text's lines, empty ones left out.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// ffprobe's answer to `what` about the file, its complaints included ("-v error").
inline std::string text(const std::filesystem::path& file, const std::string& what) {
    return run_command("/usr/bin/ffprobe -v error " + what + " '" + file.string() + "' 2>&1");
}

inline std::vector<std::string> lines(const std::filesystem::path& file, const std::string& what) {
    return lines_of(text(file, what));
}

// A count ffprobe printed; 0 for anything that is not one.
inline uint64_t count_of(const std::string& text) {
    return text.empty() || text.find_first_not_of("0123456789") != std::string::npos
               ? 0
               : std::stoull(text);
}

// What ffprobe counts in a file: video frames, their keyframe flags, sound packets and the
// frame rate; `opened` false when it can't read the file.
struct Probed {
    bool opened = false;
    std::string complaints;
    std::string format;
    std::string frame_rate;
    uint64_t video_frames = 0;
    std::vector<int> keyframes;  // the indexes of the keyframes
    uint64_t audio_packets = 0;
};

inline Probed probe_file(const std::filesystem::path& file) {
    Probed probed;
    const std::vector<std::string> format =
        lines(file, "-show_entries format=format_name -of default=nw=1:nk=1");
    if (format.size() != 1 || format[0].find(' ') != std::string::npos) {
        probed.complaints = text(file, "-show_format");
        return probed;
    }
    probed.opened = true;
    probed.format = format[0];
    const std::vector<std::string> video =
        lines(file,
              "-count_frames -select_streams v:0 -show_entries "
              "stream=r_frame_rate,nb_read_frames -of default=nw=1:nk=1");
    // MPEG-TS lists its streams once more under its program: the last entries are the stream's.
    if (video.size() >= 2 && video.size() % 2 == 0) {
        probed.frame_rate = video[video.size() - 2];
        probed.video_frames = count_of(video.back());
    } else {
        probed.complaints += text(file, "-show_streams");
    }
    const std::vector<std::string> keys =
        lines(file, "-select_streams v:0 -show_entries frame=key_frame -of default=nw=1:nk=1");
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == "1") {
            probed.keyframes.push_back(static_cast<int>(i));
        }
    }
    const std::vector<std::string> sound =
        lines(file,
              "-count_packets -select_streams a:0 -show_entries "
              "stream=nb_read_packets -of default=nw=1:nk=1");
    if (!sound.empty()) {
        probed.audio_packets = count_of(sound.back());
    }
    return probed;
}

}  // namespace tandra::ffprobe
