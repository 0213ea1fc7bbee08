// Plug-in sources in the program frame: their instance in the plug-in manager, their frames on
// the layers that show them, and what they say without a plug-in host.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "render/frame/program/tests/frames/live_source_rig.h"
#include "render/sources/plugin_frames/manager_choice.h"
#include "render/sources/plugin_frames/plugin_manager.h"
#include "render/sources/plugin_frames/status_text.h"

namespace tandra::clip_testing {
namespace {

using render::plugin_frames::FrameNotice;
using render::plugin_frames::FrameSize;
using render::plugin_frames::InstanceRunning;
using render::plugin_frames::InstanceStatus;

// A plug-in host that draws every frame in one colour (RGBA) into the first slot it is given.
class OneColourHost final : public render::plugin_frames::PluginManager {
  public:
    explicit OneColourHost(std::array<uint8_t, 4> rgba) : rgba_(rgba) {}

    std::vector<std::string> values;  // the settings each frame sent
    std::vector<std::string> keys;
    std::vector<bool> shown;  // each change told

    uint64_t ensure_plugin_instance(std::string_view plugin_id, std::string_view kind,
                                    std::string_view key, std::string_view json) override {
        EXPECT_EQ(plugin_id, "com.example.paint");
        EXPECT_EQ(kind, "fill");
        keys.emplace_back(key);
        values.emplace_back(json);
        return 5;
    }
    void set_plugin_instance_shown(uint64_t, bool on) override { shown.push_back(on); }
    void add_plugin_node_feed(uint64_t, const PluginNodeFeed&) override {}
    void drop_plugin_node_feed(uint64_t, const PluginNodeFeed&) override {}

    std::optional<InstanceStatus> instance_status(uint64_t instance) override {
        if (instance != 5) {
            return std::nullopt;
        }
        return InstanceStatus{InstanceRunning{}, {}, FrameSize{4, 4}, {}};
    }
    std::optional<uint32_t> host_transports(uint64_t) override { return std::nullopt; }
    bool instance_known(uint64_t instance) override { return instance == 5; }
    void offer_slots(uint64_t, const render::plugin_frames::PluginSlots& slots) override {
        // The mapping stays where it is when the slot set moves into the renderer's link.
        memory_ = slots.memory.bytes();
        offset_ = slots.slots[0].offset;
        generation_ = slots.generation;
        drawn_ = false;
    }
    std::vector<FrameNotice> take_frame_notices(uint64_t) override {
        if (memory_.empty() || drawn_) {
            return {};
        }
        for (size_t i = 0; i < 4 * 4 * 4; i += 4) {
            std::copy(rgba_.begin(), rgba_.end(), memory_.begin() + ptrdiff_t(offset_ + i));
        }
        drawn_ = true;
        FrameNotice notice;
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
    void tell_transports(uint32_t, std::span<const uint8_t>) override { ++told; }
    int told = 0;

  private:
    std::array<uint8_t, 4> rgba_;
    std::span<uint8_t> memory_;
    uint64_t offset_ = 0;
    uint32_t generation_ = 0;
    bool drawn_ = false;
};

// The rig's renderer made again with `manager` as the renderer's own plug-in manager.
void use_plugin_manager(Rig& rig, std::shared_ptr<render::plugin_frames::PluginManager> manager) {
    rig.renderer.reset();
    render::RendererSetup quiet;
    quiet.print = [](std::string_view) {};
    clock::ProgramPhaseParts parts{render::lay_out_with_pictures, render::filter_pass_at, {}};
    parts.plugin_manager = std::move(manager);
    auto made = clock::make_gpu_program_renderer(quiet, clock::program_phases(std::move(parts)));
    ASSERT_TRUE(made.has_value()) << made.error().message;
    rig.renderer = std::move(*made);
}

std::optional<std::string> plugin_message(Rig& rig) {
    clock::SourceInfoTables tables;
    rig.renderer->record_source_info(tables);
    const auto found = tables.messages.find(rig.source);
    return found == tables.messages.end() ? std::nullopt : std::optional(found->second);
}

// Plug-in sources have no feeds of their own.
Rig plugin_rig() {
    return Rig([](const Source&) -> std::unique_ptr<clock::LiveFeed> { return nullptr; });
}

TEST(PluginSourcesOnAir, AFrameThePlugInDrewShowsInTheProgramFrame) {
    Rig rig = plugin_rig();
    auto host = std::make_shared<OneColourHost>(std::array<uint8_t, 4>{255, 0, 0, 255});
    use_plugin_manager(rig, host);
    EXPECT_EQ(host->told, 1) << "the renderer's offer, once";
    rig.source = add_source(rig.state, "Paint", "plugin.com.example.paint/fill");
    set_source_property(rig.state, rig.source, "level", Value(int64_t{4}));
    add_layer(rig.state, rig.scene, item_contents::Source{rig.source});

    rig.frame_pixels(++rig.now_ms);  // the slots are made and offered
    const std::vector<uint8_t> pixels = rig.frame_pixels(++rig.now_ms);
    EXPECT_TRUE(near(Rig::at(pixels, 0, 0), red)) << shown(Rig::at(pixels, 0, 0));
    EXPECT_TRUE(near(Rig::at(pixels, 3, 3), red)) << shown(Rig::at(pixels, 3, 3));
    EXPECT_FALSE(near(Rig::at(pixels, 20, 20), red)) << "laid out at its own 4 x 4 size";
    EXPECT_EQ(plugin_message(rig), std::nullopt);

    ASSERT_EQ(host->values.size(), 2u);
    EXPECT_EQ(host->values[0], R"({"level":{"t":"int","v":4}})");
    EXPECT_EQ(host->keys[0], uuid_text(rig.source));
    EXPECT_EQ(host->shown, (std::vector<bool>{true}));
}

// No plug-in host in this process: the layer shows the placeholder with the reason.
TEST(PluginSourcesOnAir, WithoutAPluginHostTheSourceSaysSo) {
    ASSERT_EQ(render::plugin_frames::process_plugin_manager(), nullptr);
    Rig rig = plugin_rig();
    rig.source = add_source(rig.state, "Paint", "plugin.com.example.paint/fill");
    add_layer(rig.state, rig.scene, item_contents::Source{rig.source});
    const std::vector<uint8_t> pixels = rig.frame_pixels(++rig.now_ms);
    EXPECT_EQ(plugin_message(rig), render::plugin_frames::no_plugin_host_text);
    // The dark stripes, laid out at the placeholder's 640 x 360 over the whole canvas.
    const Pixel stripe = Rig::at(pixels, 10, 10);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GE(stripe[i], 24) << shown(stripe);
        EXPECT_LE(stripe[i], 48) << shown(stripe);
    }
}

// A plug-in window's preview (its own instance, 5 here) comes from the process's plug-in manager
// as the bytes the host drew, once the host had the slots to draw into.
TEST(PluginSourcesOnAir, APreviewFetchedFromTheProcessManagerIsTheFrameItsHostDrew) {
    Rig rig = plugin_rig();
    EXPECT_EQ(rig.renderer->fetch_plugin_frame(5), nullptr) << "no plug-in host";
    auto host = std::make_shared<OneColourHost>(std::array<uint8_t, 4>{0, 0, 255, 255});
    render::plugin_frames::install_process_plugin_manager(host);
    EXPECT_EQ(rig.renderer->fetch_plugin_frame(6), nullptr) << "a preview it does not know";
    std::shared_ptr<const std::vector<uint8_t>> frame;
    for (int fetch = 0; fetch < 3 && !frame; ++fetch) {
        frame = rig.renderer->fetch_plugin_frame(5);
    }
    render::plugin_frames::install_process_plugin_manager(nullptr);
    ASSERT_NE(frame, nullptr);
    std::vector<uint8_t> blue;
    for (int pixel = 0; pixel < 4 * 4; ++pixel) {
        blue.insert(blue.end(), {0, 0, 255, 255});
    }
    EXPECT_EQ(*frame, blue);
    rig.renderer->retain_plugin_previews({});
}

}  // namespace
}  // namespace tandra::clip_testing
