#pragma once
// Semantic versions (major.minor.patch, an optional pre-release and build part) as the gallery
// writes the versions of its items and the oldest studio they need.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandra {

struct ParsedSemver {
    uint64_t major = 0;
    uint64_t minor = 0;
    uint64_t patch = 0;
    std::vector<std::string> pre_release;  // empty for a release
    // Build metadata is checked for its form but plays no part in the order, so it is not kept.
};

// The text trimmed of white space, with one leading 'v' or 'V' removed, read strictly: numbers
// without leading zeros, identifiers of ASCII letters, digits and '-', none empty.
std::optional<ParsedSemver> read_semantic_version(std::string_view text);

// Precedence: major, minor, patch, then a release above its pre-releases, then pre-release
// identifiers one by one (numbers by value and below words, words by bytes, a longer list above
// its prefix).
std::strong_ordering semver_precedence(const ParsedSemver& a, const ParsedSemver& b);

}  // namespace tandra
