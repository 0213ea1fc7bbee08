// The renderer's source questions answer their bad-argument codes without a renderer.

#include <gtest/gtest.h>

#include "ffi/tandra_core.h"

namespace {

TEST(CSourceQueries, BadArgumentsWithoutARenderer) {
    const char* id = "11220000-0000-0000-0000-000000000000";
    uint32_t width = 0;
    uint32_t height = 0;
    float colour[4] = {};
    EXPECT_EQ(core_renderer_source_size(nullptr, id, &width, &height), -1);
    EXPECT_EQ(core_renderer_source_message(nullptr, id), nullptr);
    EXPECT_EQ(core_renderer_source_following(nullptr, id), nullptr);
    EXPECT_EQ(core_renderer_source_note(nullptr, id), nullptr);
    EXPECT_EQ(core_renderer_source_color(nullptr, nullptr, id, colour), -1);
    int32_t count = 0;
    EXPECT_EQ(core_renderer_ambient_color(nullptr, id, colour), -1);
    EXPECT_EQ(core_renderer_aurora_colors(nullptr, id, colour, 1, &count), -1);
    EXPECT_EQ(core_renderer_source_crop_save(nullptr, id, 0, 0, 1, 1, "/tmp/x.png", nullptr), -1);
}

}  // namespace
