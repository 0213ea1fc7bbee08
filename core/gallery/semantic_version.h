#pragma once
// Semantic versions (major.minor.patch, an optional pre-release and build part) as the gallery
// writes the versions of its items and the oldest studio they need.

#include <compare>
#include <cstdint>
#include <expected>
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

// A version with its build metadata kept: what tells two versions of equal precedence apart.
struct SemverWithBuild {
    ParsedSemver version;
    std::vector<std::string> build;  // empty when the text has no "+" part
};

// The text trimmed of white space, with one leading 'v' or 'V' removed, read strictly: numbers
// without leading zeros, identifiers of ASCII letters, digits and '-', none empty.
std::optional<ParsedSemver> read_semantic_version(std::string_view text);

// The same reading with the reason of a refusal: "unexpected character 'x' after patch version
// number", "invalid leading zero in minor version number", "empty string, expected a semver
// version" and the like, naming the part of the version where the reading stopped.
std::expected<SemverWithBuild, std::string> read_semantic_version_with_reason(
    std::string_view text);

// Equal in all five parts, build metadata included.
bool semver_identical(const SemverWithBuild& a, const SemverWithBuild& b);

// "major.minor.patch", "-" and the pre-release, "+" and the build metadata.
std::string semver_text(const SemverWithBuild& version);

// Precedence: major, minor, patch, then a release above its pre-releases, then pre-release
// identifiers one by one (numbers by value and below words, words by bytes, a longer list above
// its prefix).
std::strong_ordering semver_precedence(const ParsedSemver& a, const ParsedSemver& b);

}  // namespace tandra
