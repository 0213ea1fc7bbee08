// The overlays over a real input hub and real layout files: an overlay on air has the hub watch
// what its layout shows, a watched key pressed is drawn in the next frame, and an overlay taken
// off air leaves the hub watching nothing.

#include "render/generated/input_overlay/live_overlays.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "model/state/tests/model_fixtures.h"

namespace tandra::render {
namespace {

namespace fs = std::filesystem;
using namespace tandra::testing;

constexpr const char* keys_and_mouse = R"({"version": 508, "overlay_width": 320,
    "overlay_height": 120, "elements": [
    {"type": 1, "code": 48, "pos": [0, 0], "mapping": [0, 0, 40, 40]},
    {"type": 3, "code": 1, "pos": [50, 0], "mapping": [40, 0, 40, 40]}]})";

class LiveOverlays : public ::testing::Test {
  protected:
    std::string pattern = (fs::temp_directory_path() / "tandra-live-overlays-XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name, const std::string& text) {
        std::ofstream((dir / name).string()) << text;
        return (dir / name).string();
    }
};

TEST_F(LiveOverlays, ALayoutFileIsReadOrItsFailureNamed) {
    const auto layout = read_overlay_layout(file("keys.json", keys_and_mouse));
    ASSERT_TRUE(layout) << layout.error();
    EXPECT_EQ((*layout)->width, 320u);
    EXPECT_EQ((*layout)->height, 120u);
    EXPECT_EQ((*layout)->elements.size(), 2u);

    const std::string missing = (dir / "gone.json").string();
    EXPECT_EQ(read_overlay_layout(missing).error(), "Preset not found: " + missing);
    // The older key-value form: one key a unit wide.
    const auto keys = read_overlay_layout(
        file("old.ini",
             "layout_type=2\nkey_count=1\nkey_order=0x1e\nkey_abs_w=40\n"
             "key_abs_h=30\nkey_cols=1\nkey_rows=1\nkey_width=1\nkey_height=1\n"));
    ASSERT_TRUE(keys) << keys.error();
    EXPECT_EQ((*keys)->width, 40u);
    EXPECT_EQ((*keys)->height, 30u);
    ASSERT_EQ((*keys)->elements.size(), 1u);
    EXPECT_EQ((*keys)->elements[0].code, 48);
    EXPECT_TRUE(read_overlay_layout(file("bad.json", "{\"elements\": ["))
                    .error()
                    .starts_with("This isn't an input overlay layout ("));
}

TEST_F(LiveOverlays, AnOverlayOnAirHasTheHubWatchItsLayoutsInputs) {
    const std::string layout = file("keys.json", keys_and_mouse);
    input::InputHub hub;  // no input thread: the test feeds it
    std::atomic<uint64_t> drawn{0};
    LiveInputOverlays overlays(read_overlay_layout, overlay_hub_operations(hub),
                               input::layout_input_interest, drawn);
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    const Uuid program = *model.program.find(main_canvas_id(model));
    const Uuid id = add_source(model, "Keys", "tandra.input_overlay");
    set_source_property(model, id, "config", Value{PropertyPath{layout}});
    add_layer(model, program, item_contents::Source{id});

    overlays.sync(model, 1000, 0);
    EXPECT_EQ(overlays.natural_size(id), (std::pair<uint32_t, uint32_t>{320, 120}));
    input::InputHub::Watched watched = hub.watched_input();
    EXPECT_EQ(watched.keys, (std::set<uint16_t>{48}));
    EXPECT_TRUE(watched.mouse);
    EXPECT_FALSE(watched.pads);

    (void)overlays.input_state_for_frame();
    overlays.mark_input_drawn();
    EXPECT_FALSE(overlays.input_changed_since_drawn());
    hub.press_key(0x001E, true);  // A
    hub.press_key(0x0030, true);  // B: not shown by the layout
    EXPECT_TRUE(overlays.input_changed_since_drawn());
    EXPECT_EQ(overlays.input_state_for_frame().keys, (std::set<uint16_t>{48}));
    overlays.mark_input_drawn();
    EXPECT_FALSE(overlays.input_changed_since_drawn());

    edit_scene(model, program, [](Scene& s) { s.layouts.begin()->second.items.clear(); });
    overlays.sync(model, 2000, 0);
    watched = hub.watched_input();
    EXPECT_TRUE(watched.keys.empty());
    EXPECT_FALSE(watched.mouse);
    EXPECT_TRUE(hub.snapshot().keys.empty());
}

// What the program clock asks between frames: input not yet drawn, or recent input still moving.
TEST_F(LiveOverlays, TheClockSeesInputTheOverlaysHaveNotDrawn) {
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    input::InputHub hub({}, [&now] { return now; });
    std::atomic<uint64_t> drawn{0};
    EXPECT_TRUE(input_changed_since_drawn(hub, drawn));  // nothing drawn yet
    hub.set_interest({1, 0}, input::InputInterest{{48}, true, false});
    drawn = hub.generation();
    EXPECT_FALSE(input_changed_since_drawn(hub, drawn));
    hub.press_key(0x001E, true);
    EXPECT_TRUE(input_changed_since_drawn(hub, drawn));
    hub.move_pointer(4, 0);
    drawn = hub.generation();  // drawn, yet the mouse still moves
    EXPECT_TRUE(input_changed_since_drawn(hub, drawn));
    now += std::chrono::seconds(1);
    EXPECT_FALSE(input_changed_since_drawn(hub, drawn));
}

}  // namespace
}  // namespace tandra::render
