#include "base/ascii.h"
#include "import-obs/disk/obs_profile.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "base/file_text.h"
#include "base/unicode.h"

namespace tandra {
namespace {

// A regular file, links followed: a folder, a named pipe or a device named like a settings file
// is no settings file.
bool is_file(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// OBS's settings files are a few kilobytes; a stranger's folder may hold anything under their
// names, so they are read as regular files of bounded size that are never waited on.
constexpr uintmax_t most_settings_bytes = uintmax_t{1} << 20;

std::optional<std::string> read_utf8(const std::filesystem::path& path) {
    std::expected<std::string, RegularFileError> text = read_regular_file(path, most_settings_bytes);
    if (!text || !is_valid_utf8(*text)) {
        return std::nullopt;
    }
    return std::move(*text);
}

// An optional "+" and ASCII digits that fit 32 bits.
std::optional<uint32_t> ini_number(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The first word of a trimmed text, words parted by Unicode white space.
std::string_view first_word(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        size_t next = at;
        const std::optional<char32_t> c = decode_utf8_at(text, next);
        if (!c) {
            break;
        }
        if (is_white_space(*c)) {
            return text.substr(0, at);
        }
        at = next;
    }
    return text;
}

}  // namespace

IniMap parse_ini(std::string_view text) {
    IniMap ini;
    std::string section;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (end != std::string_view::npos && line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        line = trim_white_space(line);
        while (line.starts_with("\xEF\xBB\xBF")) {
            line.remove_prefix(3);
        }
        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        if (line.front() == '[' && line.size() > 1 && line.back() == ']') {
            section = std::string(trim_white_space(line.substr(1, line.size() - 2)));
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        ini.insert_or_assign({section, std::string(trim_white_space(line.substr(0, equals)))},
                             std::string(trim_white_space(line.substr(equals + 1))));
    }
    return ini;
}

std::optional<std::string> ini_value(const IniMap& ini, std::string_view section,
                                     std::string_view key) {
    const auto found = ini.find({std::string(section), std::string(key)});
    return found != ini.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

std::optional<std::string> ini_video_value(const IniMap& ini, std::string_view key) {
    return ini_value(ini, "Video", key);
}

std::optional<std::filesystem::path> find_obs_profile_ini(
    const std::filesystem::path& collection) {
    const std::filesystem::path scenes = collection.parent_path();
    const std::filesystem::path basic = scenes.parent_path();
    const std::filesystem::path config = basic.parent_path();
    // A root has no parent: with fewer than three folders above the file there is no profile.
    if (collection.empty() || scenes.empty() || scenes == collection || basic.empty() ||
        basic == scenes || config.empty() || config == basic) {
        return std::nullopt;
    }
    const std::filesystem::path profiles = basic / "profiles";
    for (std::string_view settings : {"user.ini", "global.ini"}) {
        const std::optional<std::string> text = read_utf8(config / settings);
        if (!text) {
            continue;
        }
        const std::optional<std::string> folder = ini_value(parse_ini(*text), "Basic", "ProfileDir");
        if (!folder) {
            continue;
        }
        const std::filesystem::path candidate = profiles / *folder / "basic.ini";
        if (is_file(candidate)) {
            return candidate;
        }
    }
    std::error_code error;
    std::filesystem::directory_iterator entries(profiles, error);
    if (error) {
        return std::nullopt;
    }
    std::vector<std::filesystem::path> found;
    for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) {
            break;
        }
        const std::filesystem::path candidate = it->path() / "basic.ini";
        if (is_file(candidate)) {
            found.push_back(candidate);
        }
    }
    if (found.size() == 1) {
        return found.front();
    }
    return std::nullopt;
}

std::optional<ObsFrameRate> read_obs_frame_rate(std::string_view basic_ini) {
    const IniMap ini = parse_ini(basic_ini);
    uint32_t type = 0;
    if (const std::optional<std::string> text = ini_video_value(ini, "FPSType")) {
        const std::optional<uint32_t> read = ini_number(*text);
        if (!read) {
            return std::nullopt;
        }
        type = *read;
    }
    ObsFrameRate rate;
    if (type == 0) {
        const std::string common(trim_white_space(ini_video_value(ini, "FPSCommon").value_or("30")));
        const std::string_view word = first_word(common);
        if (word.empty()) {
            return std::nullopt;
        }
        if ((word == "24" && std::string_view(common).ends_with("NTSC")) || word == "23.976" ||
            word == "23.98") {
            rate = {24000, 1001};
        } else if (word == "29.97") {
            rate = {30000, 1001};
        } else if (word == "59.94") {
            rate = {60000, 1001};
        } else if (const std::optional<uint32_t> n = ini_number(word)) {
            rate = {*n, 1};
        } else {
            return std::nullopt;
        }
    } else if (type == 1) {
        const std::optional<std::string> text = ini_video_value(ini, "FPSInt");
        const std::optional<uint32_t> n = text ? ini_number(*text) : std::optional<uint32_t>(30);
        if (!n) {
            return std::nullopt;
        }
        rate = {*n, 1};
    } else if (type == 2) {
        const std::optional<std::string> num = ini_video_value(ini, "FPSNum");
        const std::optional<std::string> den = ini_video_value(ini, "FPSDen");
        const std::optional<uint32_t> n = num ? ini_number(*num) : std::optional<uint32_t>(30);
        const std::optional<uint32_t> d = den ? ini_number(*den) : std::optional<uint32_t>(1);
        if (!n || !d) {
            return std::nullopt;
        }
        rate = {*n, *d};
    } else {
        return std::nullopt;
    }
    if (rate.num == 0 || rate.den == 0) {
        return std::nullopt;
    }
    return rate;
}

std::optional<ObsReplaySettings> read_obs_replay_settings(std::string_view basic_ini) {
    const IniMap ini = parse_ini(basic_ini);
    const std::optional<std::string> mode = ini_value(ini, "Output", "Mode");
    const std::string_view output =
        mode && equal_ignoring_ascii_case(*mode, "advanced") ? "AdvOut" : "SimpleOutput";
    const std::optional<std::string> enabled = ini_value(ini, output, "RecRB");
    const std::optional<std::string> time = ini_value(ini, output, "RecRBTime");
    const std::optional<std::string> size = ini_value(ini, output, "RecRBSize");
    const std::optional<std::string> prefix = ini_value(ini, "SimpleOutput", "RecRBPrefix");
    const std::optional<std::string> suffix = ini_value(ini, "SimpleOutput", "RecRBSuffix");
    if (!enabled && !time && !size && !prefix && !suffix) {
        return std::nullopt;
    }
    ObsReplaySettings replay;
    replay.enabled = enabled && (*enabled == "1" || equal_ignoring_ascii_case(*enabled, "true"));
    if (const std::optional<uint32_t> seconds = time ? ini_number(*time) : std::nullopt) {
        replay.seconds = *seconds;
    }
    if (const std::optional<uint32_t> megabytes = size ? ini_number(*size) : std::nullopt) {
        replay.megabytes = *megabytes;
    }
    replay.prefix = prefix.value_or("Replay");
    replay.suffix = suffix.value_or("");
    return replay;
}

bool obs_replay_enabled(std::string_view basic_ini) {
    const std::optional<ObsReplaySettings> replay = read_obs_replay_settings(basic_ini);
    return replay && replay->enabled;
}

std::optional<std::string> replay_name_pattern(const ObsReplaySettings& replay) {
    const std::string_view prefix = trim_white_space(replay.prefix);
    const std::string_view suffix = trim_white_space(replay.suffix);
    if (prefix == "Replay" && suffix.empty()) {
        return std::nullopt;
    }
    std::string pattern;
    if (!prefix.empty()) {
        pattern += prefix;
        pattern += ' ';
    }
    pattern += "{date} {time}";
    if (!suffix.empty()) {
        pattern += ' ';
        pattern += suffix;
    }
    return pattern;
}

ObsReplayAnswer replay_answer(const ObsReplaySettings& replay) {
    constexpr uint32_t longest = 300;
    ObsReplayAnswer answer;
    answer.obs_seconds = replay.seconds;
    answer.seconds = std::clamp<uint32_t>(replay.seconds, 1, longest);
    answer.max_mb = replay.megabytes;
    answer.name_pattern = replay_name_pattern(replay).value_or("");
    answer.note = fmt::format("Replay buffer (from the OBS profile): the last {} s, at most {} MB",
                              answer.seconds, answer.max_mb);
    if (answer.seconds < answer.obs_seconds) {
        answer.note += fmt::format(" (OBS kept {} s; Studio keeps up to {} s)", answer.obs_seconds,
                                   longest);
    }
    if (!answer.name_pattern.empty()) {
        answer.note += fmt::format(", named \"{}\"", answer.name_pattern);
    }
    answer.note += '.';
    return answer;
}

std::string frame_rate_text(const ObsFrameRate& rate) {
    if (rate.den == 1) {
        return std::to_string(rate.num);
    }
    return fmt::format("{:.2f}", static_cast<double>(rate.num) / rate.den);
}

}  // namespace tandra
