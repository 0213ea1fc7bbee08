// The plug-in preview entry: its refusals, the previews the plug-in manager lists, and a frame
// copied once the clock holds one of the asked size.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "ffi/renderer/renderer_handle.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

struct Case {
    const char* name;
    uint64_t preview;
    uint32_t width, height;
    uint64_t length;
    int32_t answer;
};

TEST(CPluginPreview, AsksAreCheckedAndAFrameOfTheAskedSizeIsCopied) {
    TandraRenderer* renderer = core_renderer_new(nullptr);
    clock::ClockShared& shared = *renderer->state;
    shared.plugin_preview_open = [](uint64_t preview) { return preview == 5; };
    const Case cases[] = {
        {"a side of 0", 5, 0, 4, 64, -1},
        {"a side of 2049", 5, 2049, 1, 2049 * 4, -1},
        {"a buffer one byte short", 5, 4, 4, 4 * 4 * 4 - 1, -1},
        {"a preview the manager does not list", 6, 4, 4, 64, -1},
        {"the largest side", 5, 2048, 1, 2048 * 4, 1},
        {"the same preview at another size waits", 5, 4, 4, 64, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> buffer(c.length, 0xAB);
        EXPECT_EQ(core_renderer_plugin_preview(renderer, c.preview, c.width, c.height,
                                               buffer.data(), buffer.size()),
                  c.answer);
        EXPECT_EQ(buffer, std::vector<uint8_t>(c.length, 0xAB));
    }
    // The clock's frame for the slot at its size is copied.
    ASSERT_TRUE(clock::take_plugin_preview_frame(
        *shared.plugin_previews.strict(), 5, 4, 4,
        std::make_shared<const std::vector<uint8_t>>(64, 0x42), std::chrono::steady_clock::now()));
    std::vector<uint8_t> buffer(64, 0);
    EXPECT_EQ(core_renderer_plugin_preview(renderer, 5, 4, 4, buffer.data(), buffer.size()), 0);
    EXPECT_EQ(buffer, std::vector<uint8_t>(64, 0x42));
    core_renderer_free(renderer);
    EXPECT_EQ(core_renderer_plugin_preview(nullptr, 5, 4, 4, buffer.data(), buffer.size()), -1);
}

TEST(CPluginPreview, WithoutAPluginManagerEveryPreviewIsRefused) {
    TandraRenderer* renderer = core_renderer_new(nullptr);
    std::vector<uint8_t> buffer(64, 0);
    const int32_t answer =
        core_renderer_plugin_preview(renderer, 1, 4, 4, buffer.data(), buffer.size());
    core_renderer_free(renderer);
    EXPECT_EQ(answer, -1);
}

}  // namespace
}  // namespace tandra
