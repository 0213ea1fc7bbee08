#include "render/common/reports/memory_labels.h"

#include <gtest/gtest.h>

#include <utility>

namespace tandra::render {
namespace {

TEST(MemoryLabels, PictureNamesAndPathsAreGroupedAway) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "(unlabeled)"},
        {"C:\\Users\\me\\cat", "picture files"},
        {"/home/me/cat", "picture files"},
        {"HOLIDAY.PNG", "picture files"},
        {"scan.Tiff", "picture files"},
        {"photo.jxr", "picture files"},
        {"yuv plane", "yuv plane"},
        {"Glyph Atlas", "Glyph Atlas"},
        {"png", "png"},
    };
    for (const auto& [label, group] : cases) {
        EXPECT_EQ(memory_label_group(label), group) << label;
    }
}

}  // namespace
}  // namespace tandra::render
