#include "gallery/semantic_version.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "base/error.h"
#include "base/unicode.h"

namespace tandra {
namespace {

// Where the reading stands, as a refusal names it.
constexpr std::string_view major_part = "major version number";
constexpr std::string_view minor_part = "minor version number";
constexpr std::string_view patch_part = "patch version number";
constexpr std::string_view pre_release_part = "pre-release identifier";
constexpr std::string_view build_part = "build metadata";

// The character at the start of `text` (a whole UTF-8 sequence) in single quotes.
std::string quoted_character(std::string_view text) {
    size_t length = 1;
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead >= 0xF0) {
        length = 4;
    } else if (lead >= 0xE0) {
        length = 3;
    } else if (lead >= 0xC0) {
        length = 2;
    }
    return "'" + std::string(text.substr(0, length)) + "'";
}

std::string unexpected_end(std::string_view part) {
    return "unexpected end of input while parsing " + std::string(part);
}

std::string unexpected_after(std::string_view text, std::string_view part) {
    return "unexpected character " + quoted_character(text) + " after " + std::string(part);
}

// A number without a leading zero that fits 64 bits, and the text after it.
std::expected<uint64_t, std::string> read_number(std::string_view& text, std::string_view part) {
    size_t length = 0;
    uint64_t value = 0;
    while (length < text.size() && text[length] >= '0' && text[length] <= '9') {
        if (value == 0 && length > 0) {
            return std::unexpected("invalid leading zero in " + std::string(part));
        }
        const auto digit = static_cast<uint64_t>(text[length] - '0');
        if (value > (UINT64_MAX - digit) / 10) {
            return std::unexpected("value of " + std::string(part) + " exceeds u64::MAX");
        }
        value = value * 10 + digit;
        ++length;
    }
    if (length == 0) {
        if (text.empty()) {
            return std::unexpected(unexpected_end(part));
        }
        return std::unexpected("unexpected character " + quoted_character(text) +
                               " while parsing " + std::string(part));
    }
    text.remove_prefix(length);
    return value;
}

std::expected<void, std::string> read_dot(std::string_view& text, std::string_view part) {
    if (text.starts_with('.')) {
        text.remove_prefix(1);
        return {};
    }
    if (text.empty()) {
        return std::unexpected(unexpected_end(part));
    }
    return std::unexpected(unexpected_after(text, part));
}

bool is_identifier_character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// The dot-separated identifiers of a pre-release or build part, up to the first character that
// belongs to neither; none at all is refused as an empty segment.
std::expected<std::vector<std::string>, std::string> read_identifiers(std::string_view& text,
                                                                      std::string_view part) {
    std::vector<std::string> out;
    const std::string empty_segment = "empty identifier segment in " + std::string(part);
    while (true) {
        size_t length = 0;
        bool has_non_digit = false;
        while (length < text.size() && is_identifier_character(text[length])) {
            has_non_digit = has_non_digit || !(text[length] >= '0' && text[length] <= '9');
            ++length;
        }
        if (length == 0) {
            return std::unexpected(empty_segment);
        }
        if (part == pre_release_part && length > 1 && !has_non_digit && text.front() == '0') {
            return std::unexpected("invalid leading zero in " + std::string(part));
        }
        out.emplace_back(text.substr(0, length));
        text.remove_prefix(length);
        if (!text.starts_with('.')) {
            return out;
        }
        text.remove_prefix(1);
    }
}

bool is_all_digits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
    const bool a_number = is_all_digits(a);
    const bool b_number = is_all_digits(b);
    if (a_number && b_number) {
        // Without leading zeros a longer number is a larger one.
        if (a.size() != b.size()) {
            return a.size() <=> b.size();
        }
        return a.compare(b) <=> 0;
    }
    if (a_number != b_number) {
        return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return a.compare(b) <=> 0;
}

}  // namespace

std::optional<ParsedSemver> read_semantic_version(std::string_view text) {
    auto read = read_semantic_version_with_reason(text);
    if (!read) {
        return std::nullopt;
    }
    return std::move(read->version);
}

std::expected<SemverWithBuild, std::string> read_semantic_version_with_reason(
    std::string_view text) {
    text = trim_white_space(text);
    if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::unexpected("empty string, expected a semver version");
    }
    SemverWithBuild out;
    ParsedSemver& version = out.version;
    version.major = TRY(read_number(text, major_part));
    TRY(read_dot(text, major_part));
    version.minor = TRY(read_number(text, minor_part));
    TRY(read_dot(text, minor_part));
    version.patch = TRY(read_number(text, patch_part));
    std::string_view last = patch_part;
    if (text.starts_with('-')) {
        text.remove_prefix(1);
        version.pre_release = TRY(read_identifiers(text, pre_release_part));
        last = pre_release_part;
    }
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        out.build = TRY(read_identifiers(text, build_part));
        last = build_part;
    }
    if (!text.empty()) {
        return std::unexpected(unexpected_after(text, last));
    }
    return out;
}

bool semver_identical(const SemverWithBuild& a, const SemverWithBuild& b) {
    return semver_precedence(a.version, b.version) == 0 &&
           a.version.pre_release == b.version.pre_release && a.build == b.build;
}

std::string semver_text(const SemverWithBuild& version) {
    std::string text = std::to_string(version.version.major) + "." +
                       std::to_string(version.version.minor) + "." +
                       std::to_string(version.version.patch);
    const auto join = [&text](char lead, const std::vector<std::string>& parts) {
        for (size_t i = 0; i < parts.size(); ++i) {
            text += i == 0 ? lead : '.';
            text += parts[i];
        }
    };
    join('-', version.version.pre_release);
    join('+', version.build);
    return text;
}

std::strong_ordering semver_precedence(const ParsedSemver& a, const ParsedSemver& b) {
    if (auto order = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
        order != 0) {
        return order;
    }
    if (a.pre_release.empty() || b.pre_release.empty()) {
        return a.pre_release.empty() <=> b.pre_release.empty();
    }
    const size_t common = std::min(a.pre_release.size(), b.pre_release.size());
    for (size_t i = 0; i < common; ++i) {
        if (auto order = compare_identifier(a.pre_release[i], b.pre_release[i]); order != 0) {
            return order;
        }
    }
    return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace tandra
