#include "gallery/semantic_version.h"

#include <algorithm>
#include <charconv>
#include <tuple>

#include "base/unicode.h"

namespace tandra {
namespace {

bool is_all_digits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '-';
    });
}

std::optional<uint64_t> read_version_number(std::string_view text) {
    if (!is_all_digits(text) || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The dot-separated identifiers of a pre-release or build part.
std::optional<std::vector<std::string>> read_identifiers(std::string_view text,
                                                         bool numbers_without_leading_zero) {
    std::vector<std::string> out;
    while (true) {
        const size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        if (!is_identifier(part)) {
            return std::nullopt;
        }
        if (numbers_without_leading_zero && is_all_digits(part) && part.size() > 1 &&
            part.front() == '0') {
            return std::nullopt;
        }
        out.emplace_back(part);
        if (dot == std::string_view::npos) {
            return out;
        }
        text.remove_prefix(dot + 1);
    }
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
    text = trim_white_space(text);
    if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) {
        text.remove_prefix(1);
    }
    ParsedSemver out;
    if (const size_t plus = text.find('+'); plus != std::string_view::npos) {
        if (!read_identifiers(text.substr(plus + 1), false)) {
            return std::nullopt;
        }
        text = text.substr(0, plus);
    }
    if (const size_t dash = text.find('-'); dash != std::string_view::npos) {
        auto pre_release = read_identifiers(text.substr(dash + 1), true);
        if (!pre_release) {
            return std::nullopt;
        }
        out.pre_release = std::move(*pre_release);
        text = text.substr(0, dash);
    }
    uint64_t* const parts[] = {&out.major, &out.minor, &out.patch};
    for (size_t i = 0; i < 3; ++i) {
        const size_t dot = text.find('.');
        if ((i < 2) == (dot == std::string_view::npos)) {
            return std::nullopt;
        }
        const auto number = read_version_number(text.substr(0, dot));
        if (!number) {
            return std::nullopt;
        }
        *parts[i] = *number;
        text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    }
    return out;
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
