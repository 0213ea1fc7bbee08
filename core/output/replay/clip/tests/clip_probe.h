#pragma once
// Reading a saved clip back with Debian's ffprobe.

#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace tandra::output::replay_test {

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

inline std::vector<std::string> probe(const std::filesystem::path& file, const std::string& what) {
    return lines_of(
        run_command("/usr/bin/ffprobe -v error " + what + " '" + file.string() + "' 2>&1"));
}

}  // namespace tandra::output::replay_test
