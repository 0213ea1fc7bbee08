#include <gtest/gtest.h>

#include "model/state/tests/model_fixtures.h"
#include "render/generated/aurora_frame/aurora_frame_facts.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

struct HidingCase {
    const char* name;
    const char* front_kind;
    float alpha = 1;  // of a colour in front
    double opacity = 1;
    BlendMode blend = BlendMode::normal;
    bool candidate_is_scene_holding_front = false;
    bool candidate_is_other_scene = false;
    bool hides;
};

TEST(AuroraLayerHides, OnlyAnOpaquePictureInFrontHidesWhatIsBehind) {
    const HidingCase cases[] = {
        {"an opaque colour", "tandra.color", 1, 1, BlendMode::normal, false, false, true},
        {"a colour nearly opaque", "tandra.color", 0.995f, 1, BlendMode::normal, false, false,
         true},
        {"a half-clear colour", "tandra.color", 0.5f, 1, BlendMode::normal, false, false, false},
        {"a camera", "tandra.camera", 1, 1, BlendMode::normal, false, false, true},
        {"a display capture", "tandra.display_capture", 1, 1, BlendMode::normal, false, false,
         true},
        {"a text", "tandra.text", 1, 1, BlendMode::normal, false, false, false},
        {"an opaque colour through a half-clear layer", "tandra.color", 1, 0.5, BlendMode::normal,
         false, false, false},
        {"an opaque colour added onto what is behind", "tandra.color", 1, 1, BlendMode::additive,
         false, false, false},
        {"a colour inside the scene behind it", "tandra.color", 1, 1, BlendMode::normal, true,
         false, false},
        {"a colour over another scene", "tandra.color", 1, 1, BlendMode::normal, false, true, true},
    };
    for (const HidingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModelState state = new_collection(160, 90, 30, "Scene");
        const Uuid program = state.program.begin()->second;
        const Uuid front = add_source(state, "Front", c.front_kind);
        if (std::string_view(c.front_kind) == "tandra.color") {
            set_source_property(state, front, "color", Value(Rgba{0.5f, 0.5f, 0.5f, c.alpha}));
        }
        const Uuid item = add_layer(state, program, item_contents::Source{front});
        edit_layer(state, item, [&](Item& i) {
            i.opacity = c.opacity;
            i.blend = c.blend;
        });
        Uuid behind = add_source(state, "Behind", "tandra.color");
        if (c.candidate_is_scene_holding_front || c.candidate_is_other_scene) {
            behind = add_scene(state, "Inner");
            add_layer(state, behind,
                      item_contents::Source{c.candidate_is_scene_holding_front
                                                ? front
                                                : add_source(state, "Else", "tandra.text")});
        }
        chat_overlay::AuroraLayer candidate;
        candidate.source = behind;
        chat_overlay::AuroraLayer in_front;
        in_front.source = front;
        in_front.item = item;
        EXPECT_EQ(aurora_layer_hides(state, candidate, in_front), c.hides);
    }
}

TEST(AuroraProgramFacts, LayersComeFromTheLastFrameWithEachAurorasOwnPlace) {
    ModelState state = new_collection(160, 90, 30, "Scene");
    const Uuid aurora = new_id(), followed = new_id(), scene = new_id();
    AmbientPlacements placements;
    placements.aspect = 2;
    placements.canvas_node = scene;
    placements.records = {{{0, 0, 1, 1}, new_id(), followed, {1, 0, 0, 1, 0, 0}},
                          {{0, 0, 2, 1}, new_id(), aurora, {2, 0, 0, 1, 0, 0}}};
    chat_overlay::AuroraFrame frame;
    frame.followed[aurora] = {followed};
    add_program_facts(frame, state, placements,
                      {[&](const Uuid& node) { return node == followed ? 0.25f : 0.0f; }, {}});
    ASSERT_EQ(frame.layers.size(), 2u);
    EXPECT_EQ(frame.layers[0].source, followed);
    EXPECT_EQ(frame.layers[1].rect.x1, 2);
    EXPECT_EQ(frame.aspect, 2);
    EXPECT_EQ(frame.whole_picture, scene);
    EXPECT_EQ(frame.aurora_layers.at(aurora), (chat_overlay::AuroraTransform{2, 0, 0, 1, 0, 0}));
    EXPECT_EQ(frame.activity.at(followed), 0.25f);

    // Nothing recorded leaves the canvas's aspect as it was.
    chat_overlay::AuroraFrame unplaced;
    unplaced.aspect = 5;
    add_program_facts(unplaced, state, AmbientPlacements{}, {});
    EXPECT_EQ(unplaced.aspect, 5);
    EXPECT_TRUE(unplaced.layers.empty());
}

}  // namespace
}  // namespace tandra::render
