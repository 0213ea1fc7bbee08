// Layers frozen on air in program frames drawn by the clock's renderer with its own phases: a
// layer whose freeze_on_air is set holds the picture it showed when it came on air while its
// source plays on in another layer, lets go of it when the setting is cleared, and freezes anew
// each time its scene comes on air; a frozen colour layer keeps its colour.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "render/frame/program/feeds/media_feed.h"
#include "render/frame/program/tests/frames/live_source_rig.h"

namespace tandra {
namespace {

using namespace tandra::testing;
using namespace tandra::clip_testing;

// Pixels of the frozen layer (left) and of the live one over the right half.
constexpr uint32_t frozen_x = 8, live_x = 48, row = 18;

struct FreezeRig : Rig {
    Uuid live_layer;
    Uuid other_scene;

    FreezeRig() : Rig([](const Source& source) { return clock::open_live_feed(source); }) {
        const std::string clip = (folder.path() / "red then blue.mkv").string();
        write_colour_clip(clip, {clip_red, clip_blue});  // 0.4 s of each, over and over
        add_live("tandra.media", "file", clip);
        live_layer = add_layer(state, scene, item_contents::Source{source});
        change_layer(state, scene, live_layer, [](Item& item) {
            Transform at;
            at.pos = {double(live_x - 16) / frame_height, 0};
            item.placement = Free{at};
        });
        other_scene = add_scene(state, "Other");
    }

    void freeze(bool on) {
        change_layer(state, scene, layer, [on](Item& item) { item.freeze_on_air = on; });
    }
    void put_on_air(const Uuid& shown) {
        state.program = std::move(state.program).set(main_canvas_id(state), shown);
    }

    // Frames 20 ms apart until `done` accepts one (30 s at most); its pixels.
    std::vector<uint8_t> frames_until(const std::function<bool(const std::vector<uint8_t>&)>& done,
                                      const char* what) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        std::vector<uint8_t> pixels;
        while (std::chrono::steady_clock::now() < deadline) {
            pixels = frame_pixels(now_ms += 20);
            if (!pixels.empty() && done(pixels)) {
                return pixels;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << what << ": the frozen layer shows " << shown(at(pixels, frozen_x, row))
                      << ", the live one " << shown(at(pixels, live_x, row));
        return pixels;
    }
    bool shows(const std::vector<uint8_t>& pixels, uint32_t x, const Pixel& want) {
        return near(at(pixels, x, row), want);
    }
};

TEST(FrozenLayersOnAir, AFrozenLayerHoldsItsPictureWhileItsSourcePlaysOn) {
    FreezeRig rig;
    rig.shows_soon(red, start_ms);
    rig.freeze(true);
    rig.frames_until([&](const auto& p) { return rig.shows(p, frozen_x, red); }, "frozen red");
    // The live layer turns blue, then red and blue again; the frozen one stays red throughout.
    for (const Pixel& live : {blue, red, blue}) {
        const std::vector<uint8_t> pixels = rig.frames_until(
            [&](const auto& p) { return rig.shows(p, live_x, live); }, "the source plays on");
        EXPECT_TRUE(rig.shows(pixels, frozen_x, red))
            << "the frozen layer shows " << shown(Rig::at(pixels, frozen_x, row));
    }
    // Cleared, the layer shows its source as it plays: blue at its next blue.
    rig.freeze(false);
    rig.frames_until([&](const auto& p) { return rig.shows(p, frozen_x, blue); }, "live again");
}

TEST(FrozenLayersOnAir, ALayerFreezesAnewEachTimeItsSceneComesOnAir) {
    FreezeRig rig;
    rig.freeze(true);
    rig.shows_soon(red, start_ms);
    // Held red while the source turns blue.
    rig.frames_until([&](const auto& p) { return rig.shows(p, live_x, blue); }, "blue behind");
    // Off air and back while the source is blue (the collection's transition is a cut): the
    // layer comes on air showing blue and holds it through the source's red.
    rig.put_on_air(rig.other_scene);
    rig.frame_pixels(rig.now_ms += 20);
    rig.put_on_air(rig.scene);
    const std::vector<uint8_t> back = rig.frame_pixels(rig.now_ms += 1);
    ASSERT_FALSE(back.empty());
    const Pixel came_with = Rig::at(back, frozen_x, row);
    EXPECT_TRUE(near(came_with, Rig::at(back, live_x, row)))
        << "it came back on air showing " << shown(came_with) << ", its source "
        << shown(Rig::at(back, live_x, row));
    const Pixel other = near(came_with, blue) ? red : blue;
    const std::vector<uint8_t> later = rig.frames_until(
        [&](const auto& p) { return rig.shows(p, live_x, other); }, "the source plays on");
    EXPECT_TRUE(near(Rig::at(later, frozen_x, row), came_with))
        << "the frozen layer shows " << shown(Rig::at(later, frozen_x, row));
}

TEST(FrozenLayersOnAir, AFrozenColourLayerKeepsItsColour) {
    Rig rig({});
    const Uuid colour = add_source(rig.state, "Colour", "tandra.color");
    set_source_property(rig.state, colour, "color", Value(Rgba{1, 0, 0, 1}));
    set_source_property(rig.state, colour, "size", Value(std::pair<double, double>{16.0 / 9, 1}));
    const Uuid frozen = add_layer(rig.state, rig.scene, item_contents::Source{colour});
    change_layer(rig.state, rig.scene, frozen, [](Item& item) { item.freeze_on_air = true; });
    const Uuid live = add_layer(rig.state, rig.scene, item_contents::Source{colour});
    change_layer(rig.state, rig.scene, live, [](Item& item) {
        Transform at;
        at.pos = {double(live_x - 16) / frame_height, 0};
        item.placement = Free{at};
    });
    rig.shows_soon(red, start_ms);
    set_source_property(rig.state, colour, "color", Value(Rgba{0, 0, 1, 1}));
    const std::vector<uint8_t> pixels = rig.frame_pixels(rig.now_ms += 20);
    EXPECT_TRUE(near(Rig::at(pixels, live_x, row), blue))
        << "the same colour elsewhere shows " << shown(Rig::at(pixels, live_x, row));
    EXPECT_TRUE(near(Rig::at(pixels, frozen_x, row), red))
        << "the frozen layer shows " << shown(Rig::at(pixels, frozen_x, row));
}

}  // namespace
}  // namespace tandra
