// The plug-in preview entry: its refusals, the previews the plug-in manager lists, and a frame
// copied once the clock holds one of the asked size.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "clock/renderer/renderer_handle.h"
#include "ffi/tandra_core.h"
#include "render/sources/plugin_frames/manager_choice.h"
#include "render/sources/plugin_frames/plugin_manager.h"
#include "testing/poll_until.h"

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

// A plug-in host whose one preview (instance 5) draws 4 x 4 pixels of one colour (RGBA) into the
// first slot it is given.
class OneColourPreviewHost final : public render::plugin_frames::PluginManager {
  public:
    uint64_t ensure_plugin_instance(std::string_view, std::string_view, std::string_view,
                                    std::string_view) override {
        return 0;
    }
    void set_plugin_instance_shown(uint64_t, bool) override {}
    void add_plugin_node_feed(uint64_t, const PluginNodeFeed&) override {}
    void drop_plugin_node_feed(uint64_t, const PluginNodeFeed&) override {}
    std::optional<render::plugin_frames::InstanceStatus> instance_status(uint64_t id) override {
        if (id != 5) {
            return std::nullopt;
        }
        return render::plugin_frames::InstanceStatus{render::plugin_frames::InstanceRunning{},
                                                     {},
                                                     render::plugin_frames::FrameSize{4, 4},
                                                     {}};
    }
    std::optional<uint32_t> host_transports(uint64_t) override { return std::nullopt; }
    bool instance_known(uint64_t id) override { return id == 5; }
    void offer_slots(uint64_t, const render::plugin_frames::PluginSlots& slots) override {
        memory_ = slots.memory.bytes();
        offset_ = slots.slots[0].offset;
        generation_ = slots.generation;
    }
    std::vector<render::plugin_frames::FrameNotice> take_frame_notices(uint64_t) override {
        if (memory_.empty()) {
            return {};
        }
        for (size_t i = 0; i < 4 * 4 * 4; i += 4) {
            const uint8_t rgba[4] = {0, 200, 0, 255};
            std::copy(rgba, rgba + 4, memory_.begin() + ptrdiff_t(offset_ + i));
        }
        render::plugin_frames::FrameNotice notice;
        notice.slot = 0;
        notice.generation = generation_;
        return {notice};
    }
    void note_frame_taken(uint64_t, render::plugin_frames::FrameLatency, uint32_t) override {}
    void note_late_request(uint64_t) override {}
    std::optional<uint64_t> request_pending(uint64_t) override { return std::nullopt; }
    bool send_render_request(uint64_t, const render::plugin_frames::RenderRequest&) override {
        return true;
    }
    bool take_sound(uint64_t, std::vector<float>&) override { return false; }
    void tell_transports(uint32_t, std::span<const uint8_t>) override {}

  private:
    std::span<uint8_t> memory_;
    uint64_t offset_ = 0;
    uint32_t generation_ = 0;
};

TEST(CPluginPreview, TheClockBringsThePreviewThePlugInHostDrew) {
    render::plugin_frames::install_process_plugin_manager(std::make_shared<OneColourPreviewHost>());
    TandraRenderer* renderer = core_renderer_new(nullptr);
    std::vector<uint8_t> buffer(4 * 4 * 4, 0);
    EXPECT_EQ(core_renderer_plugin_preview(renderer, 6, 4, 4, buffer.data(), buffer.size()), -1)
        << "a preview the manager does not list";
    // No collection is linked: the clock still brings the preview's frames.
    const bool copied = poll_until([&] {
        return core_renderer_plugin_preview(renderer, 5, 4, 4, buffer.data(), buffer.size()) == 0;
    });
    core_renderer_free(renderer);
    render::plugin_frames::install_process_plugin_manager(nullptr);
    ASSERT_TRUE(copied);
    std::vector<uint8_t> green;
    for (int pixel = 0; pixel < 4 * 4; ++pixel) {
        green.insert(green.end(), {0, 200, 0, 255});
    }
    EXPECT_EQ(buffer, green);
}

}  // namespace
}  // namespace tandra
