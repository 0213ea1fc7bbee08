// What a tick reads of the virtual camera's own scene: the scene on the main canvas while it
// exists, moving when a source it shows changes by itself; nothing for a scene that is gone.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "clock/animation/collection_activity.h"
#include "clock/animation_signals.h"
#include "render/frame/program/model_feed.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::clock {
namespace {

using namespace tandra::testing;

TEST(VcamSceneSnapshot, TheCamerasOwnSceneIsReadWhileItExistsAndMovesWithItsSources) {
    struct Case {
        const char* name;
        const char* source_type;  // shown in the camera's scene; null: nothing shown
        bool scene_exists;
        std::optional<bool> moving;  // none: no own scene
    };
    const Case cases[] = {
        {"a still picture", "tandra.image", true, false},
        {"a camera", "tandra.camera", true, true},
        {"a slideshow", "tandra.slideshow", true, true},
        // Its paints are the renderer's to tell, in the tick's `animating`.
        {"a web page", "tandra.browser", true, false},
        {"an empty scene", nullptr, true, false},
        {"a scene that is gone", "tandra.image", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(64, 36, 30, "Scene");
        const Uuid own = add_scene(state, "Camera scene");
        if (c.source_type) {
            add_layer(state, own, item_contents::Source{add_source(state, "Shown", c.source_type)});
        }
        state.vcam_scene = c.scene_exists ? own : Uuid{{0x42}};
        const Uuid canvas = main_canvas(state)->id;
        // The texts were drawn already: nothing else in the collection moves.
        AnimationSignals signals;
        signals.drawn_texts_fingerprint = timers_and_texts_fingerprint(state);
        const TickSnapshot snapshot =
            tick_snapshot_of(std::make_shared<const ModelState>(std::move(state)), 1000, signals);
        ASSERT_EQ(snapshot.vcam_scene.has_value(), c.moving.has_value());
        if (snapshot.vcam_scene) {
            EXPECT_EQ(snapshot.vcam_scene->canvas, canvas);
            EXPECT_EQ(snapshot.vcam_scene->scene, own);
            // Whatever else moves in the collection (texts whose values other tests of this
            // program changed among them) moves the camera's picture too.
            EXPECT_EQ(snapshot.vcam_scene->moving, *c.moving || snapshot.animating);
        }
    }
}

}  // namespace
}  // namespace tandra::clock
