// Which layer of the last frame stands in for a shot, and freezing a shot into a still: the
// reference checked before anything is taken, the key the still is kept under and the pixels
// handed to the store.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/state/tests/model_fixtures.h"
#include "render/card/renderer/render_error.h"
#include "render/frame/screenshots/renderer_screenshot.h"
#include "render/frame/screenshots/still_freeze.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

// The program shows a camera straight and a mirror of a second camera, and nests a scene.
struct ShownCollection {
    ModelState state = new_collection(64, 36, 30, "Scene");
    Uuid canvas = main_canvas_id(state);
    Uuid program = state.program.begin()->second;
    Uuid camera = add_source(state, "Camera", "tandra.camera");
    Uuid mirrored = add_source(state, "Mirrored", "tandra.camera");
    Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    Uuid nested = add_scene(state, "Nested");
    Uuid camera_item = add_layer(state, program, item_contents::Source{camera});
    Uuid mirror_item = add_layer(state, program, item_contents::Source{mirror});
    Uuid nested_item = add_layer(state, program, item_contents::Scene{nested});
    ShownCollection() { set_node_ref(state, mirror, "source", mirrored); }
};

CanvasLayerState records_for(const Uuid& canvas, const std::vector<Uuid>& items) {
    CanvasLayerState layers;
    for (const Uuid& item : items) {
        layers[{canvas, item}] = ItemLayerRecord{};
    }
    return layers;
}

TEST(ScreenshotReuse, TheItemShowingTheShotsTargetStandsIn) {
    ShownCollection c;
    const Uuid gone = Uuid{{0xEE}};
    // The camera shown a second time, later: the layer made first stands in.
    const Uuid second_camera_item = add_layer(c.state, c.program, item_contents::Source{c.camera});
    const CanvasLayerState layers = records_for(
        c.canvas, {second_camera_item, c.camera_item, c.mirror_item, c.nested_item, gone});
    struct Case {
        const char* name;
        ShotTarget shot;
        std::optional<Uuid> item;
    };
    const Case cases[] = {
        {"a source shown itself", {ShotKind::source, c.camera}, c.camera_item},
        {"a source shown through a mirror", {ShotKind::source, c.mirrored}, c.mirror_item},
        {"the mirror itself", {ShotKind::source, c.mirror}, c.mirror_item},
        {"a nested scene", {ShotKind::scene, c.nested}, c.nested_item},
        {"a scene is not a source", {ShotKind::source, c.nested}, std::nullopt},
        {"the program is always drawn", {ShotKind::program, {}}, std::nullopt},
        {"captures are never reused", {ShotKind::captures, c.program}, std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::optional<LayerStateKey> found = reusable_item(layers, c.state, c.canvas, k.shot);
        ASSERT_EQ(found.has_value(), k.item.has_value());
        if (k.item) {
            EXPECT_EQ(found->item, *k.item);
        }
    }
}

TEST(ScreenshotReuse, RecordsOfAnotherCanvasOrOfItemsTheModelLostDoNotCount) {
    ShownCollection c;
    const Uuid other_canvas = Uuid{{0xCA}};
    EXPECT_FALSE(reusable_item(records_for(other_canvas, {c.camera_item}), c.state, c.canvas,
                               {ShotKind::source, c.camera}));
    ModelState removed = c.state;
    edit_scene(removed, c.program, [&](Scene& scene) {
        for (auto& [canvas, layout] : scene.layouts) {
            std::erase_if(layout.items, [&](const Item& item) { return item.id == c.camera_item; });
        }
    });
    EXPECT_FALSE(reusable_item(records_for(c.canvas, {c.camera_item}), removed, c.canvas,
                               {ShotKind::source, c.camera}));
}

struct FakeFreeze {
    std::vector<ShotTarget> taken;
    std::vector<std::pair<std::string, Screenshot>> kept;
    RenderResult<Screenshot> answer = Screenshot{{1, 2, 3, 4, 5, 6, 7, 8}, 2, 1};
    StillFreezePorts ports() {
        StillFreezePorts p;
        p.take = [this](const ShotTarget& shot) {
            taken.push_back(shot);
            return answer;
        };
        p.keep = [this](const std::string& key, const Screenshot& pixels) {
            kept.emplace_back(key, pixels);
        };
        return p;
    }
};

TEST(StillFreeze, TheShotIsKeptUnderANewStillKey) {
    ShownCollection c;
    FakeFreeze fake;
    auto first = freeze_still(c.state, ShotSource{c.camera}, fake.ports());
    auto second = freeze_still(c.state, ShotProgram{}, fake.ports());
    ASSERT_TRUE(first) << render_error_text(first.error());
    ASSERT_TRUE(second);
    EXPECT_EQ(first->width, 2u);
    EXPECT_EQ(first->height, 1u);
    const std::string prefix = "tandra-still:";
    ASSERT_EQ(first->key.size(), prefix.size() + 36);
    EXPECT_TRUE(first->key.starts_with(prefix)) << first->key;
    // Time-ordered: a later still's key sorts after an earlier one's.
    EXPECT_LT(first->key, second->key);
    ASSERT_EQ(fake.taken.size(), 2u);
    EXPECT_EQ(fake.taken[0].kind, ShotKind::source);
    EXPECT_EQ(fake.taken[0].target, c.camera);
    EXPECT_EQ(fake.taken[1].kind, ShotKind::program);
    ASSERT_EQ(fake.kept.size(), 2u);
    EXPECT_EQ(fake.kept[0].first, first->key);
    EXPECT_EQ(fake.kept[0].second.pixels, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(StillFreeze, ARefusedReferenceOrAFailedShotKeepsNothing) {
    ShownCollection c;
    struct Case {
        const char* name;
        Shot shot;
        std::string error;
    };
    const Case cases[] = {
        {"a scene the collection lost", ShotScene{Uuid{{0x5C}}},
         "that scene isn't in the collection"},
        {"a source the collection lost", ShotSource{Uuid{{0x50}}},
         "that source isn't in the collection"},
        {"the captures", ShotCaptures{},
         "a still is taken of one source, a scene or what's on air"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FakeFreeze fake;
        auto frozen = freeze_still(c.state, k.shot, fake.ports());
        ASSERT_FALSE(frozen);
        EXPECT_EQ(frozen.error().text, k.error);
        EXPECT_TRUE(fake.taken.empty());
        EXPECT_TRUE(fake.kept.empty());
    }
    FakeFreeze failing;
    failing.answer = render_failure(RenderError::Kind::Readback, "the card went away");
    auto frozen = freeze_still(c.state, ShotProgram{}, failing.ports());
    ASSERT_FALSE(frozen);
    EXPECT_EQ(frozen.error().text, "the card went away");
    EXPECT_TRUE(failing.kept.empty());
}

}  // namespace
}  // namespace tandra::render
