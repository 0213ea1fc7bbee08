#include "render/common/reports/memory_labels.h"

#include <algorithm>
#include <array>

namespace tandra::render {

std::string memory_label_group(std::string_view label) {
    if (label.empty()) {
        return "(unlabeled)";
    }
    std::string lower(label);
    std::ranges::transform(lower, lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    constexpr std::array<std::string_view, 10> picture_endings{
        ".png", ".jpg", ".jpeg", ".gif", ".bmp", ".webp", ".tga", ".tif", ".tiff", ".jxr"};
    const bool picture = std::ranges::any_of(
        picture_endings, [&](std::string_view end) { return lower.ends_with(end); });
    if (picture || label.find_first_of("/\\") != std::string_view::npos) {
        return "picture files";
    }
    return std::string(label);
}

}  // namespace tandra::render
