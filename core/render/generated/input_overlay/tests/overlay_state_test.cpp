#include "render/generated/input_overlay/overlay_state.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/state/tests/model_fixtures.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

struct Layout {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<int> keys;
};
using Inputs = std::vector<int>;
using State = std::string;

// A stand-in hub: what the overlays ask of it, recorded.
struct FakeHub {
    std::map<uint64_t, Inputs> watched;
    uint64_t counter = 0;
    bool recent = false;
    std::string state = "live";

    InputOverlays<Layout, Inputs, State>::Hub port() {
        return {[this](uint64_t key, uint8_t, Inputs inputs) { watched[key] = std::move(inputs); },
                [this](const std::set<uint64_t>& keys) {
                    std::erase_if(watched, [&](const auto& w) { return !keys.contains(w.first); });
                },
                [this] { return state; }, [this] { return recent; }, [this] { return counter; }};
    }
};

struct Fixture {
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    Uuid program = *model.program.find(main_canvas_id(model));
    std::map<std::string, int> reads;
    FakeHub hub;
    std::atomic<uint64_t> drawn{0};
    InputOverlays<Layout, Inputs, State> overlays{
        [this](const std::string& path) -> OverlayLayoutResult<Layout> {
            ++reads[path];
            if (path == "broken.json") {
                return std::unexpected("Preset not found: broken.json");
            }
            return std::make_shared<const Layout>(
                Layout{path == "pad.json" ? 640u : 300u, 200, {path == "pad.json" ? 1 : 2}});
        },
        hub.port(), [](const Layout& l) { return l.keys; }, drawn,
        [](const std::string&) { return std::optional<int64_t>(7); }};

    Uuid overlay(std::string_view name, std::string config, bool on_air) {
        const Uuid id = add_source(model, name, "tandra.input_overlay");
        set_source_property(model, id, "config", Value{PropertyPath{std::move(config)}});
        const Uuid scene = on_air ? program : add_scene(model, std::string(name) + " scene");
        add_layer(model, scene, item_contents::Source{id});
        return id;
    }
};

TEST(InputOverlays, OnAirOverlaysAreWatchedAndEveryOverlayGetsItsSize) {
    Fixture f;
    const Uuid pad = f.overlay("Pad", "pad.json", true);
    const Uuid keys = f.overlay("Keys", "keys.json", false);
    const Uuid broken = f.overlay("Broken", "broken.json", true);
    f.overlays.sync(f.model, 1000, 0);
    EXPECT_EQ(f.overlays.natural_size(pad), (std::pair<uint32_t, uint32_t>{640, 200}));
    EXPECT_EQ(f.overlays.natural_size(keys), (std::pair<uint32_t, uint32_t>{300, 200}));
    EXPECT_EQ(f.overlays.natural_size(broken), std::nullopt);
    // Only the overlay on air whose layout reads is watched, with its layout's inputs.
    EXPECT_EQ(f.hub.watched, (std::map<uint64_t, Inputs>{{overlay_source_key(pad), {1}}}));

    // Taken off air: no longer watched in the same frame; its layout stays while it exists.
    edit_scene(f.model, f.program, [](Scene& s) { s.layouts.begin()->second.items.clear(); });
    f.overlays.sync(f.model, 2000, 100);
    EXPECT_TRUE(f.hub.watched.empty());
    EXPECT_TRUE(f.overlays.layouts().holds("pad.json"));
    EXPECT_EQ(f.reads["pad.json"], 1);
    // Removed from the model: its layout is forgotten.
    f.model.sources = std::move(f.model.sources).erase(pad);
    f.overlays.sync(f.model, 3000, 200);
    EXPECT_FALSE(f.overlays.layouts().holds("pad.json"));
    EXPECT_TRUE(f.overlays.layouts().holds("keys.json"));
}

TEST(InputOverlays, OverlaysLetTheHubGoWhenTheyEnd) {
    Fixture f;
    const Uuid pad = f.overlay("Pad", "pad.json", true);
    {
        InputOverlays<Layout, Inputs, State> replaced(
            [](const std::string&) -> OverlayLayoutResult<Layout> {
                return std::make_shared<const Layout>(Layout{10, 10, {3}});
            },
            f.hub.port(), [](const Layout& l) { return l.keys; }, f.drawn);
        replaced.sync(f.model, 1000, 0);
        EXPECT_EQ(f.hub.watched, (std::map<uint64_t, Inputs>{{overlay_source_key(pad), {3}}}));
    }
    EXPECT_TRUE(f.hub.watched.empty());
}

TEST(InputOverlays, AFixedInputIsDrawnAndLeavesTheHubAlone) {
    Fixture f;
    f.overlay("Pad", "pad.json", true);
    f.overlays.fixed_input = "fixed";
    f.overlays.sync(f.model, 1000, 0);
    EXPECT_TRUE(f.hub.watched.empty());
    EXPECT_EQ(f.overlays.input_state_for_frame(), "fixed");
    f.hub.counter = 9;
    f.overlays.mark_input_drawn();
    EXPECT_EQ(f.drawn.load(), 0u);
}

TEST(InputOverlays, ANewFrameIsNeededUntilTheHubsChangesAreDrawn) {
    Fixture f;
    f.hub.counter = 4;
    EXPECT_TRUE(f.overlays.input_changed_since_drawn());
    EXPECT_EQ(f.overlays.input_state_for_frame(), "live");  // notes 4
    f.hub.counter = 5;                                      // a change while the frame draws
    f.overlays.mark_input_drawn();
    EXPECT_EQ(f.drawn.load(), 4u);
    EXPECT_TRUE(f.overlays.input_changed_since_drawn());
    f.overlays.input_state_for_frame();
    f.overlays.mark_input_drawn();
    EXPECT_FALSE(f.overlays.input_changed_since_drawn());
    f.hub.recent = true;  // the hub's own judgement of recent activity
    EXPECT_TRUE(f.overlays.input_changed_since_drawn());
}

}  // namespace
}  // namespace tandra::render
