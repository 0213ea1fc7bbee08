#include "bundle/names/kind_names.h"

#include <algorithm>
#include <array>

#include "base/unicode.h"

namespace tandra::bundle {
namespace {

constexpr std::array<std::string_view, 6> kind_texts = {
    "tandra.scenes", "tandra.profile", "tandra.theme",
    "tandra.plugin", "tandra.preset",  "tandra.backup",
};

bool is_kept(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') ||
           c == U'_' || c == U'-';
}

}  // namespace

std::string_view bundle_kind_text(PackageType kind) {
    return kind_texts[static_cast<size_t>(kind)];
}

std::optional<PackageType> bundle_kind_from_text(std::string_view text) {
    for (size_t i = 0; i < kind_texts.size(); ++i) {
        if (kind_texts[i] == text) {
            return static_cast<PackageType>(i);
        }
    }
    return std::nullopt;
}

std::string folder_slug(std::string_view name) {
    const std::string lower = to_lower(trim_white_space(name));
    std::string out;
    bool after_other = false;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(lower, pos)) {
        if (is_kept(*c)) {
            out += static_cast<char>(*c);
            after_other = false;
            continue;
        }
        if (!out.empty() && !after_other) {
            out += '-';
        }
        after_other = true;
    }
    while (out.ends_with('-')) {
        out.pop_back();
    }
    return out.empty() ? "imported" : out;
}

bool is_theme_id(std::string_view id) {
    return !id.empty() && id.size() <= 64 && id.front() != '-' && std::ranges::all_of(id, [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
           });
}

}  // namespace tandra::bundle
