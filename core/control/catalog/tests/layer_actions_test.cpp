// The layer actions on a real model: what each request answers, the edits it commits (by their
// labels) and the layer it leaves behind.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "control/catalog/tests/remote_studio.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::control {
namespace {

using catalog_tests::outcome_text;
using catalog_tests::RemoteStudio;
using catalog_tests::with_ids;

// "Talk" holds Cam (number 1, shown, solid) and Logo (number 2, hidden, at 20 %, clipped to the
// layer below with a 12 px inset kept, with the framing "Wide").
struct LayerCollection {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid cam = tandra::testing::add_source(state, "Cam");
    Uuid logo = tandra::testing::add_source(state, "Logo");
    Uuid talk = tandra::testing::add_scene(state, "Talk");
    Uuid cam_layer = tandra::testing::add_layer(state, talk, item_contents::Source{cam});
    Uuid logo_layer = tandra::testing::add_layer(state, talk, item_contents::Source{logo});
    Uuid wide = new_id();

    LayerCollection() {
        tandra::testing::edit_layer(state, logo_layer, [&](Item& item) {
            item.visible = false;
            item.opacity = 0.2;
            item.clip = Clip{.to_below = true, .keep_inside = 12};
            Framing framing;
            framing.id = wide;
            framing.name = "Wide";
            item.framings.push_back(framing);
        });
    }

    std::map<std::string, Uuid> ids() const {
        return {{"cam", cam_layer}, {"logo", logo_layer}, {"wide", wide}, {"talk", talk}};
    }
};

Item layer_now(RemoteStudio& studio, const Uuid& id) {
    auto found = scene_item_lookup(*studio.now(), id);
    EXPECT_TRUE(found);
    return found ? found->item : Item{};
}

struct LayerCase {
    std::string_view method;
    std::string params;
    std::string outcome;               // the answer's compact text, or "<code> <message>"
    std::vector<std::string> labels;   // the edits committed
    std::function<void(const Item& cam, const Item& logo)> check = nullptr;
};

void run_layer_cases(const std::vector<LayerCase>& cases) {
    for (const LayerCase& c : cases) {
        const LayerCollection collection;
        RemoteStudio studio(collection.state);
        const std::string params = with_ids(c.params, collection.ids());
        EXPECT_EQ(outcome_text(studio.call(c.method, params)), with_ids(c.outcome, collection.ids()))
            << c.method << " " << params;
        EXPECT_EQ(studio.committed_labels(), c.labels) << c.method << " " << params;
        if (c.check) {
            c.check(layer_now(studio, collection.cam_layer), layer_now(studio, collection.logo_layer));
        }
    }
}

TEST(LayerActions, OnOffRequestsChangeTheFlagOnlyWhenItDiffers) {
    run_layer_cases({
        // Already shown: no edit, the same answer.
        {"layer.visibility", R"({"layer":"Cam","scene":"Talk","mode":"show"})",
         R"({"layer":"{cam}","visible":true})", {},
         [](const Item& cam, const Item&) { EXPECT_TRUE(cam.visible); }},
        {"layer.visibility", R"({"layer":"{cam}"})", R"({"layer":"{cam}","visible":false})",
         {"Hide layer"}, [](const Item& cam, const Item&) { EXPECT_FALSE(cam.visible); }},
        {"layer.visibility", R"({"layer":2,"scene":"Talk","mode":"show","animate":true})",
         R"({"layer":"{logo}","visible":true})", {"Show layer"},
         [](const Item&, const Item& logo) { EXPECT_TRUE(logo.visible); }},
        // Any word but the "on" ones turns it off.
        {"layer.visibility", R"({"layer":"Cam","scene":"Talk","mode":"hide"})",
         R"({"layer":"{cam}","visible":false})", {"Hide layer"}},
        // The inset is kept either way.
        {"layer.clip", R"({"layer":"Logo","scene":"Talk"})", R"({"clipped":false,"layer":"{logo}"})",
         {"Release clipping mask"},
         [](const Item&, const Item& logo) {
             EXPECT_EQ(logo.clip, (Clip{.to_below = false, .keep_inside = 12}));
         }},
        {"layer.clip", R"({"layer":"Cam","scene":"Talk","mode":"on"})",
         R"({"clipped":true,"layer":"{cam}"})", {"Clip to layer below"},
         [](const Item& cam, const Item&) { EXPECT_TRUE(cam.clip.to_below); }},
        {"layer.clip", R"({"layer":"Logo","scene":"Talk","mode":"on"})",
         R"({"clipped":true,"layer":"{logo}"})", {}},
        {"layer.freeze_on_air", R"({"layer":"Cam","scene":"Talk"})",
         R"({"freeze_on_air":true,"layer":"{cam}"})", {"Freeze when the scene comes on air"},
         [](const Item& cam, const Item&) { EXPECT_TRUE(cam.freeze_on_air); }},
        {"layer.freeze_on_air", R"({"layer":"Cam","scene":"Talk","mode":"off"})",
         R"({"freeze_on_air":false,"layer":"{cam}"})", {}},
    });
}

TEST(LayerActions, RestartShowsAHiddenLayerAndPlaysAShownOneAgain) {
    run_layer_cases({
        {"layer.restart", R"({"layer":"Logo","scene":"Talk"})", R"({"layer":"{logo}","visible":true})",
         {"Restart layer"}, [](const Item&, const Item& logo) { EXPECT_TRUE(logo.visible); }},
        // Sent even though nothing of the layer's record changes.
        {"layer.restart", R"({"layer":"{cam}"})", R"({"layer":"{cam}","visible":true})",
         {"Restart layer"}, [](const Item& cam, const Item&) { EXPECT_TRUE(cam.visible); }},
    });
}

TEST(LayerActions, OpacityIsSetOrSteppedWithinZeroAndOneHundred) {
    auto opacity_is = [](double cam_opacity, double logo_opacity) {
        return [=](const Item& cam, const Item& logo) {
            EXPECT_DOUBLE_EQ(cam.opacity, cam_opacity);
            EXPECT_DOUBLE_EQ(logo.opacity, logo_opacity);
        };
    };
    run_layer_cases({
        {"layer.opacity", R"({"layer":"{cam}","percent":40})", R"({"layer":"{cam}","opacity":40.0})",
         {"Layer opacity"}, opacity_is(0.4, 0.2)},
        {"layer.opacity", R"({"layer":"{logo}","step":-30})", R"({"layer":"{logo}","opacity":0.0})",
         {"Layer opacity"}, opacity_is(1.0, 0.0)},
        {"layer.opacity", R"({"layer":"{logo}","step":25.5})",
         R"({"layer":"{logo}","opacity":45.5})", {"Layer opacity"}, opacity_is(1.0, 0.455)},
        // Stepping past the top stops there; already solid, nothing is sent.
        {"layer.opacity", R"({"layer":"{cam}","step":30})", R"({"layer":"{cam}","opacity":100.0})",
         {}, opacity_is(1.0, 0.2)},
        {"layer.opacity", R"({"layer":"{cam}"})", "-32602 give exactly one of percent or step", {}},
        {"layer.opacity", R"({"layer":"{cam}","percent":5,"step":5})",
         "-32602 give exactly one of percent or step", {}},
    });
}

TEST(LayerActions, AFramingIsAppliedByNameOrIdEvenWhenTheLayerSitsInIt) {
    run_layer_cases({
        {"layer.framing", R"({"layer":"Logo","scene":"Talk","framing":"wide"})",
         R"({"framing":"{wide}","layer":"{logo}"})", {"Apply framing"}},
        {"layer.framing", R"({"layer":"{logo}","framing":"{wide}"})",
         R"({"framing":"{wide}","layer":"{logo}"})", {"Apply framing"}},
        {"layer.framing", R"({"layer":"{logo}","framing":"Tight"})",
         "-32011 that layer has no framing \"Tight\"", {}},
        {"layer.framing", R"({"layer":"{cam}","framing":"Wide"})",
         "-32011 that layer has no framings", {}},
    });
}

TEST(LayerActions, AStylePastesTheChosenPartsInOneStep) {
    run_layer_cases({
        // Without parts: all but the border's shape and the size and place.
        {"layer.copy_style", R"({"from":"Logo","to":"Cam","scene":"Talk"})",
         R"({"from":"{logo}","pasted":["border","corners","effects","crop","blend","transitions"],"skipped":[],"to":"{cam}"})",
         {"Paste style"},
         [](const Item& cam, const Item& logo) {
             EXPECT_DOUBLE_EQ(cam.opacity, 0.2);
             EXPECT_DOUBLE_EQ(logo.opacity, 0.2);
         }},
        // Both sit in the same place: nothing to send.
        {"layer.copy_style", R"({"from":"{logo}","to":"{cam}","parts":["transform"]})",
         R"({"from":"{logo}","pasted":["transform"],"skipped":[],"to":"{cam}"})", {},
         [](const Item& cam, const Item&) { EXPECT_DOUBLE_EQ(cam.opacity, 1.0); }},
        {"layer.copy_style", R"({"from":"{logo}","to":"Nobody","scene":"Talk"})",
         "-32011 no source \"Nobody\"", {}},
    });
}

// A glide entry with an arc of that bend (none: straight), the rest as given.
MoveItem glide_item(std::optional<double> bend, bool skip = false,
                    GlideSettle settle = GlideSettle::none) {
    MoveItem item;
    item.skip = skip;
    if (bend) {
        item.path = glide_paths::Arc{.bend = *bend};
    }
    item.settle = settle;
    return item;
}

TEST(LayerActions, AGlideChangesOnlyItsPathLandingAndWhetherItGlides) {
    struct GlideCase {
        std::string params;
        std::optional<MoveItem> before;
        std::string outcome;
        std::vector<std::string> labels;
        std::optional<MoveItem> after;
    };
    const MoveItem arc_07 = glide_item(0.7);
    for (const GlideCase& c : std::vector<GlideCase>{
             {R"({"layer":"{cam}","bend":-0.5})", std::nullopt,
              R"({"bend":-0.5,"glide":true,"layer":"{cam}","path":"arc","settle":"none"})",
              {"Glide in Move transitions"}, glide_item(-0.5)},
             // The catalog's bounds refuse it before the action.
             {R"({"layer":"{cam}","bend":1.5})", std::nullopt,
              "-32602 \"bend\" must be a number from -1 to 1", {}, std::nullopt},
             {R"({"layer":"{cam}","path":"arc"})", std::nullopt,
              R"({"bend":0.25,"glide":true,"layer":"{cam}","path":"arc","settle":"none"})",
              {"Glide in Move transitions"}, glide_item(0.25)},
             {R"({"layer":"{cam}","path":"arc","settle":"soft"})", arc_07,
              R"({"bend":0.7,"glide":true,"layer":"{cam}","path":"arc","settle":"soft"})",
              {"Glide in Move transitions"},
              glide_item(0.7, false, GlideSettle::soft)},
             // The default with no entry: nothing to send.
             {R"({"layer":"{cam}","glide":true,"path":"straight","settle":"none"})", std::nullopt,
              R"({"bend":0.0,"glide":true,"layer":"{cam}","path":"straight","settle":"none"})", {},
              std::nullopt},
             // Back to the default: the entry goes.
             {R"({"layer":"{cam}","path":"straight","bend":0.3})", arc_07,
              R"({"bend":0.0,"glide":true,"layer":"{cam}","path":"straight","settle":"none"})",
              {"Glide in Move transitions"}, std::nullopt},
             {R"({"layer":"{cam}","glide":false})", arc_07,
              R"({"bend":0.7,"glide":false,"layer":"{cam}","path":"arc","settle":"none"})",
              {"Glide in Move transitions"},
              glide_item(0.7, true)},
         }) {
        LayerCollection collection;
        if (c.before) {
            tandra::testing::edit_scene(collection.state, collection.talk, [&](Scene& scene) {
                scene.move_items[collection.cam_layer] = *c.before;
            });
        }
        RemoteStudio studio(collection.state);
        EXPECT_EQ(outcome_text(studio.call("layer.glide", with_ids(c.params, collection.ids()))),
                  with_ids(c.outcome, collection.ids()))
            << c.params;
        EXPECT_EQ(studio.committed_labels(), c.labels) << c.params;
        const auto& items = (*studio.now()->scenes.find(collection.talk))->move_items;
        const auto entry = items.find(collection.cam_layer);
        EXPECT_EQ(entry != items.end() ? std::optional<MoveItem>(entry->second) : std::nullopt,
                  c.after)
            << c.params;
    }
}

TEST(LayerActions, ANudgeMovesTheLayerByCanvasPixels) {
    run_layer_cases({
        // The layout's unit is the canvas height, 1080 pixels.
        {"layer.nudge", R"({"layer":"{cam}","dx":10})", R"({"layer":"{cam}","x":10.0,"y":0.0})",
         {"Nudge layer"},
         [](const Item& cam, const Item&) {
             const auto* free = std::get_if<Free>(&cam.placement);
             ASSERT_NE(free, nullptr);
             EXPECT_DOUBLE_EQ(free->transform.pos.first * 1080, 10.0);
             EXPECT_DOUBLE_EQ(free->transform.pos.second, 0.0);
         }},
        {"layer.nudge", R"({"layer":"{cam}","dx":0,"dy":0})", R"({"layer":"{cam}","x":0.0,"y":0.0})",
         {}},
    });
    LayerCollection collection;
    tandra::testing::edit_layer(collection.state, collection.logo_layer,
                                [](Item& item) { item.placement = FullCanvas{}; });
    RemoteStudio studio(collection.state);
    EXPECT_EQ(outcome_text(studio.call("layer.nudge", "{\"layer\":\"" +
                                                          uuid_text(collection.logo_layer) +
                                                          "\",\"dx\":5}")),
              "-32015 that layer fills the canvas: unlock its position in Studio to move it");
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{});
}

TEST(LayerActions, ALayerThatCantBeFoundIsNamedInTheAnswer) {
    run_layer_cases({
        {"layer.visibility", R"({"layer":1})", "-32011 a layer's number needs its scene", {}},
        {"layer.visibility", R"({"layer":7,"scene":"Talk"})", "-32011 no layer 7 in that scene", {}},
        {"layer.clip", R"({"layer":"Cam","scene":"Intro"})", "-32011 \"Cam\" isn't in that scene",
         {}},
        {"layer.opacity", R"({"layer":"Cam","scene":"Nowhere","percent":3})",
         "-32011 no scene \"Nowhere\"", {}},
    });
}

TEST(LayerActions, WithNoCollectionOpenEveryLayerActionIsRefused) {
    auto host = std::make_shared<testing::FakeHost>();
    auto controller = start_controller(host, nullptr);
    ActionContext context{.host = host, .controller = controller->shared_core()};
    CallerRecord caller{.label = "api:Deck"};
    for (std::string_view method :
         {"layer.visibility", "layer.clip", "layer.freeze_on_air", "layer.restart"}) {
        EXPECT_EQ(outcome_text(execute_action(context, caller, method,
                                              catalog_tests::parse(R"({"layer":"Cam"})"))),
                  "-32015 no collection is open")
            << method;
    }
}

}  // namespace
}  // namespace tandra::control
