#include "bundle/records/hardware/runtime_downloads.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <vector>

#include "base/ascii.h"
#include "base/test_hooks.h"
#include "base/unicode.h"

namespace tandra::bundle {
namespace {

std::vector<std::string_view> split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(at, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

bool has_white_space(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        std::optional<char32_t> c = decode_utf8_at(text, pos);
        if (!c || is_white_space(*c)) {
            return true;
        }
    }
    return false;
}

bool ends_with_lowered(const std::string& text, std::string_view end) {
    return text.ends_with(end);
}

bool glob_part(std::string_view pattern, std::string_view part) {
    if (pattern.empty()) {
        return part.empty();
    }
    if (pattern.front() == '*') {
        for (size_t skip = 0; skip <= part.size(); ++skip) {
            if (glob_part(pattern.substr(1), part.substr(skip))) {
                return true;
            }
        }
        return false;
    }
    if (part.empty()) {
        return false;
    }
    if (pattern.front() == '?' || pattern.front() == part.front()) {
        return glob_part(pattern.substr(1), part.substr(1));
    }
    return false;
}

bool glob_parts(std::span<const std::string_view> pattern, std::span<const std::string_view> path) {
    if (pattern.empty()) {
        return path.empty();
    }
    if (pattern.front() == "**") {
        for (size_t skip = 0; skip <= path.size(); ++skip) {
            if (glob_parts(pattern.subspan(1), path.subspan(skip))) {
                return true;
            }
        }
        return false;
    }
    return !path.empty() && glob_part(pattern.front(), path.front()) &&
           glob_parts(pattern.subspan(1), path.subspan(1));
}

std::optional<uint32_t> version_number(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty() || !std::ranges::all_of(text, is_ascii_digit)) {
        return std::nullopt;
    }
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool is_identifier_piece(std::string_view piece) {
    return !piece.empty() && std::ranges::all_of(piece, [](char c) {
        return is_ascii_letter(c) || is_ascii_digit(c) || c == '-';
    });
}

std::string_view without_v(std::string_view text) {
    if (text.starts_with('v') || text.starts_with('V')) {
        text.remove_prefix(1);
    }
    return text;
}

bool is_reserved_device_name(std::string_view part) {
    const std::string stem = ascii_lowered(part.substr(0, part.find('.')));
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul") {
        return true;
    }
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
           stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

bool has_control_character(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        std::optional<char32_t> c = decode_utf8_at(text, pos);
        if (c && (*c < 0x20 || (*c >= 0x7F && *c <= 0x9F))) {
            return true;
        }
    }
    return false;
}

std::string_view without_edge_slashes(std::string_view text) {
    while (!text.empty() && text.front() == '/') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == '/') {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<HttpsUrl> split_https_url(std::string_view text) {
    constexpr std::string_view scheme = "https://";
    if (!text.starts_with(scheme)) {
        return std::nullopt;
    }
    const std::string_view rest = text.substr(scheme.size());
    const size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (host.empty() || host.find(':') != std::string_view::npos ||
        host.find('@') != std::string_view::npos || has_white_space(host)) {
        return std::nullopt;
    }
    return HttpsUrl{host, slash == std::string_view::npos ? std::string_view() : rest.substr(slash)};
}

bool is_test_runtime_address(std::string_view url) {
    if (!test_hooks_enabled()) {
        return false;
    }
    const char* base = std::getenv("TANDRA_TEST_RUNTIME_BASE");
    if (base == nullptr || *base == '\0') {
        return false;
    }
    const std::string prefix = std::string(base) + "/";
    return url.starts_with(prefix) && url.find("/../") == std::string_view::npos;
}

bool is_allowed_download_url(std::string_view url) {
    const std::optional<HttpsUrl> parts = split_https_url(url);
    if (!parts || parts->path.find("/../") != std::string_view::npos) {
        return false;
    }
    return std::ranges::any_of(download_hosts, [&](const DownloadHost& allowed) {
        return equal_ignoring_ascii_case(parts->host, allowed.host) &&
               parts->path.starts_with(allowed.path_prefix);
    });
}

std::optional<ArchiveKind> archive_kind(std::string_view name) {
    const std::string name_only = ascii_lowered(name.substr(0, name.find_first_of("?#")));
    if (name_only.empty()) {
        return std::nullopt;
    }
    if (ends_with_lowered(name_only, ".zip") || ends_with_lowered(name_only, ".whl") ||
        ends_with_lowered(name_only, ".nupkg")) {
        return ArchiveKind::zip;
    }
    if (ends_with_lowered(name_only, ".tgz") || ends_with_lowered(name_only, ".tar.gz")) {
        return ArchiveKind::tar_gz;
    }
    return std::nullopt;
}

bool glob_path_matches(std::string_view pattern, std::string_view path) {
    const std::vector<std::string_view> pattern_parts = split(pattern, '/');
    const std::vector<std::string_view> path_parts = split(path, '/');
    return glob_parts(pattern_parts, path_parts);
}

std::optional<std::string> extract_destination(const Extract& rule, std::string_view entry) {
    std::string_view relative;
    if (rule.from.ends_with('/')) {
        if (!entry.starts_with(rule.from) || entry.size() <= rule.from.size()) {
            return std::nullopt;
        }
        relative = entry.substr(rule.from.size());
    } else {
        if (!glob_path_matches(rule.from, entry)) {
            return std::nullopt;
        }
        const size_t slash = entry.rfind('/');
        relative = slash == std::string_view::npos ? entry : entry.substr(slash + 1);
    }
    const std::string_view to = without_edge_slashes(rule.to);
    if (to.empty()) {
        return std::string(relative);
    }
    return std::string(to) + "/" + std::string(relative);
}

const RuntimeAsset* find_runtime_asset(const Hardware& hardware, std::string_view runtime,
                                       std::string_view platform) {
    const auto by_runtime = hardware.runtimes.find(std::string(runtime));
    if (by_runtime == hardware.runtimes.end()) {
        return nullptr;
    }
    const auto by_platform = by_runtime->second.find(std::string(platform));
    return by_platform == by_runtime->second.end() ? nullptr : &by_platform->second;
}

uint64_t download_bytes(const RuntimeAsset& asset) {
    uint64_t sum = 0;
    for (const Package& package : asset.packages) {
        if (package.bytes == 0) {
            return 0;
        }
        sum += package.bytes;
    }
    return sum;
}

std::optional<std::pair<uint32_t, uint32_t>> parse_major_minor(std::string_view text) {
    text = trim_white_space(text);
    const size_t dot = text.find('.');
    const std::optional<uint32_t> major = version_number(text.substr(0, dot));
    const std::optional<uint32_t> minor =
        dot == std::string_view::npos ? std::optional<uint32_t>(0) : version_number(text.substr(dot + 1));
    if (!major || !minor) {
        return std::nullopt;
    }
    return std::pair{*major, *minor};
}

bool is_plain_id(std::string_view text) {
    return !text.empty() && text.size() <= 64 && std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || is_ascii_digit(c) || c == '-';
    });
}

std::optional<std::string> normalize_version(std::string_view text) {
    text = without_v(trim_white_space(text));
    std::optional<std::string_view> build;
    if (const size_t plus = text.find('+'); plus != std::string_view::npos) {
        build = text.substr(plus + 1);
        text = text.substr(0, plus);
    }
    std::optional<std::string_view> pre;
    if (const size_t minus = text.find('-'); minus != std::string_view::npos) {
        pre = text.substr(minus + 1);
        text = text.substr(0, minus);
    }
    const std::vector<std::string_view> numbers = split(text, '.');
    if (numbers.size() > 3) {
        return std::nullopt;
    }
    std::string out;
    for (size_t i = 0; i < 3; ++i) {
        uint64_t value = 0;
        if (i < numbers.size()) {
            const std::string_view part = numbers[i];
            if (part.empty() || !std::ranges::all_of(part, is_ascii_digit)) {
                return std::nullopt;
            }
            auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
            if (error != std::errc() || end != part.data() + part.size()) {
                return std::nullopt;
            }
        }
        if (i > 0) {
            out.push_back('.');
        }
        out += std::to_string(value);
    }
    if (pre) {
        for (std::string_view piece : split(*pre, '.')) {
            const bool digits = !piece.empty() && std::ranges::all_of(piece, is_ascii_digit);
            if (!is_identifier_piece(piece) || (digits && piece.size() > 1 && piece[0] == '0')) {
                return std::nullopt;
            }
        }
        out += "-" + std::string(*pre);
    }
    if (build) {
        for (std::string_view piece : split(*build, '.')) {
            if (!is_identifier_piece(piece)) {
                return std::nullopt;
            }
        }
        out += "+" + std::string(*build);
    }
    return out;
}

std::string explain_version(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    if (trimmed.empty()) {
        return "is empty: a version is three numbers, like 1.0.0";
    }
    const std::string_view core = without_v(trimmed).substr(0, without_v(trimmed).find_first_of("-+"));
    const size_t numbers = static_cast<size_t>(std::ranges::count(core, '.')) + 1;
    const std::optional<std::string> normal = normalize_version(text);
    if (!normal) {
        return numbers < 4 ? quoted(text) +
                                 " isn't a version: use three numbers, like 1.0.0 (a beta can add "
                                 "-beta.1)"
                           : quoted(text) +
                                 " has more than three numbers: a version is major.minor.patch, "
                                 "like 1.2.3";
    }
    if (*normal != text) {
        return numbers >= 3 ? quoted(text) + " should be written " + *normal
                            : quoted(text) + " needs three numbers: try " + *normal;
    }
    return quoted(text) + " can't be read as a version";
}

bool check_package_path(std::string_view path) {
    if (path.empty() || path.size() > 1024 || path.front() == '/' || path.front() == '\\' ||
        path.find('\\') != std::string_view::npos || has_control_character(path) ||
        (path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':')) {
        return false;
    }
    return std::ranges::all_of(split(path, '/'), [](std::string_view part) {
        return !part.empty() && part != "." && part != ".." && part.size() <= 255 &&
               part.find(':') == std::string_view::npos && !part.ends_with('.') &&
               !part.ends_with(' ') && !is_reserved_device_name(part);
    });
}

}  // namespace tandra::bundle
