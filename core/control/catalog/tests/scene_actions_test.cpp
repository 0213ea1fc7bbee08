// The scene actions on a real model: a plain switch, walking the Scenes list round at either end,
// the preview and studio mode, each with its answer, its commits (by their labels) and the program
// and preview it leaves.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "control/catalog/tests/remote_studio.h"
#include "model/records/values/new_id.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::control {
namespace {

using catalog_tests::outcome_text;
using catalog_tests::RemoteStudio;
using catalog_tests::with_ids;

// Intro (on air), Talk, Outro in the Scenes list, and the source Cam.
struct SceneCollection {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid intro = *state.program.find(tandra::testing::main_canvas_id(state));
    Uuid talk = tandra::testing::add_scene(state, "Talk");
    Uuid outro = tandra::testing::add_scene(state, "Outro");
    Uuid cam = tandra::testing::add_source(state, "Cam");

    std::map<std::string, Uuid> ids() const {
        return {{"intro", intro}, {"talk", talk}, {"outro", outro}};
    }
};

struct SceneCase {
    std::string_view method;
    std::string params;
    std::string outcome;  // the answer's compact text, or "<code> <message>"
    std::vector<std::string> labels;
    std::string on_air;             // the program scene's name after the request
    std::string preview = "";       // the preview's name after it, "" for none
    std::function<void(ModelState&, const SceneCollection&)> before = nullptr;
};

std::string scene_name_of(const ModelState& state, const std::optional<Uuid>& scene) {
    const Shared<Scene>* record = scene ? state.scenes.find(*scene) : nullptr;
    return record != nullptr ? std::string((*record)->name.text()) : std::string();
}

void run_scene_cases(const std::vector<SceneCase>& cases) {
    for (const SceneCase& c : cases) {
        SceneCollection collection;
        if (c.before) {
            c.before(collection.state, collection);
        }
        RemoteStudio studio(collection.state);
        const std::string params = with_ids(c.params, collection.ids());
        EXPECT_EQ(outcome_text(studio.call(c.method, params)),
                  with_ids(c.outcome, collection.ids()))
            << c.method << " " << params;
        EXPECT_EQ(studio.committed_labels(), c.labels) << c.method << " " << params;
        const auto now = studio.now();
        const Uuid* on_air = now->program.find(main_canvas(*now)->id);
        EXPECT_EQ(scene_name_of(*now, on_air ? std::optional<Uuid>(*on_air) : std::nullopt),
                  c.on_air)
            << c.method << " " << params;
        EXPECT_EQ(scene_name_of(*now, now->preview), c.preview) << c.method << " " << params;
    }
}

void preview_talk(ModelState& state, const SceneCollection& collection) {
    state.preview = collection.talk;
}

TEST(SceneActions, APlainSwitchPutsTheSceneOnAirOnce) {
    run_scene_cases({
        {"scene.switch", R"({"scene":"Talk"})", R"({"name":"Talk","scene":"{talk}"})",
         {"Switch scene"}, "Talk"},
        {"scene.switch", R"({"scene":"{outro}"})", R"({"name":"Outro","scene":"{outro}"})",
         {"Switch scene"}, "Outro"},
        // Already on air: the same answer, no edit.
        {"scene.switch", R"({"scene":"Intro"})", R"({"name":"Intro","scene":"{intro}"})", {},
         "Intro"},
        // In studio mode the switch still sets the program and leaves the preview.
        {"scene.switch", R"({"scene":"Outro"})", R"({"name":"Outro","scene":"{outro}"})",
         {"Switch scene"}, "Outro", "Talk", preview_talk},
        {"scene.switch", R"({"scene":"Cam"})", "-32011 \"Cam\" is a source, not a scene", {},
         "Intro"},
        {"scene.switch", R"({"scene":"Nowhere"})", "-32011 no scene \"Nowhere\"", {}, "Intro"},
    });
}

TEST(SceneActions, NextAndPreviousGoRoundTheScenesList) {
    auto on_air = [](std::string_view name) {
        return [name](ModelState& state, const SceneCollection& collection) {
            const Uuid scene = name == "Talk" ? collection.talk : collection.outro;
            state.program = state.program.set(tandra::testing::main_canvas_id(state), scene);
        };
    };
    run_scene_cases({
        {"scene.next", "{}", R"({"name":"Talk","scene":"{talk}"})", {"Switch scene"}, "Talk"},
        {"scene.next", "null", R"({"name":"Intro","scene":"{intro}"})", {"Switch scene"}, "Intro",
         "", on_air("Outro")},
        {"scene.previous", "{}", R"({"name":"Outro","scene":"{outro}"})", {"Switch scene"},
         "Outro"},
        {"scene.previous", "{}", R"({"name":"Intro","scene":"{intro}"})", {"Switch scene"},
         "Intro", "", on_air("Talk")},
        // Nothing on air: the first scene.
        {"scene.previous", "{}", R"({"name":"Intro","scene":"{intro}"})", {"Switch scene"},
         "Intro", "",
         [](ModelState& state, const SceneCollection&) {
             state.program = state.program.erase(tandra::testing::main_canvas_id(state));
         }},
    });
}

TEST(SceneActions, ThePreviewAndStudioModeChangeOnlyWhenAsked) {
    run_scene_cases({
        {"scene.preview", R"({"scene":"Talk"})",
         R"({"name":"Talk","preview":"{talk}","studio_mode":true})", {"Preview scene"}, "Intro",
         "Talk"},
        {"scene.preview", R"({"scene":"talk"})",
         R"({"name":"Talk","preview":"{talk}","studio_mode":true})", {}, "Intro", "Talk",
         preview_talk},
        // Turning on previews the scene on air.
        {"studio.mode", "{}", R"({"studio_mode":true})", {"Studio mode on"}, "Intro", "Intro"},
        {"studio.mode", R"({"mode":"on"})", R"({"studio_mode":true})", {}, "Intro", "Talk",
         preview_talk},
        {"studio.mode", "{}", R"({"studio_mode":false})", {"Studio mode off"}, "Intro", "",
         preview_talk},
        {"studio.mode", R"({"mode":"off"})", R"({"studio_mode":false})", {}, "Intro", ""},
        // Nothing on air: the first scene of the scene order.
        {"studio.mode", R"({"mode":"on"})", R"({"studio_mode":true})", {"Studio mode on"}, "",
         "Intro",
         [](ModelState& state, const SceneCollection&) {
             state.program = state.program.erase(tandra::testing::main_canvas_id(state));
         }},
    });
}

TEST(SceneActions, ATakeSwapsThePreviewAndTheSceneOnAir) {
    run_scene_cases({
        {"studio.take", "{}",
         R"({"program":"{talk}","transition":{"duration_ms":0,"name":"Cut","reverse":false,"type":"cut"}})",
         {"Take"}, "Talk", "Intro", preview_talk},
        {"studio.take", "{}", "-32015 studio mode is off (studio.mode turns it on)", {}, "Intro"},
        {"studio.take", "{}", "-32015 the preview scene is already on air", {}, "Intro", "Intro",
         [](ModelState& state, const SceneCollection& collection) {
             state.preview = collection.intro;
         }},
    });
    // A second take goes back.
    SceneCollection collection;
    collection.state.preview = collection.talk;
    RemoteStudio studio(collection.state);
    ASSERT_TRUE(studio.call("studio.take", "{}"));
    ASSERT_TRUE(studio.call("studio.take", "{}"));
    EXPECT_EQ(*studio.now()->program.find(tandra::testing::main_canvas_id(*studio.now())),
              collection.intro);
    EXPECT_EQ(studio.now()->preview, collection.talk);
    EXPECT_EQ(studio.committed_labels(), (std::vector<std::string>{"Take", "Take"}));
}

TEST(SceneActions, ARefreshReloadsTheScenesWebPagesAndReconnectsItsStalledDevices) {
    SceneCollection collection;
    ModelState& state = collection.state;
    const Uuid page = tandra::testing::add_source(state, "Chat page", "tandra.browser");
    const Uuid camera = tandra::testing::add_source(state, "Camera", "tandra.camera");
    const Uuid desk = tandra::testing::add_source(state, "Desk mic", "tandra.audio_input");
    const Uuid game = tandra::testing::add_source(state, "Game sound", "tandra.audio_output");
    tandra::testing::set_source_property(state, game, "application", Value(PropertyText{"game"}));
    const Uuid inner = tandra::testing::add_scene(state, "Inner");
    tandra::testing::add_layer(state, collection.talk, item_contents::Source{page});
    tandra::testing::add_layer(state, collection.talk, item_contents::Scene{inner});
    tandra::testing::add_layer(state, inner, item_contents::Source{camera});
    tandra::testing::add_layer(state, inner, item_contents::Source{desk});
    tandra::testing::add_layer(state, inner, item_contents::Source{game});
    // A nesting loop ends.
    tandra::testing::add_layer(state, inner, item_contents::Scene{collection.talk});
    tandra::testing::add_layer(state, inner, item_contents::Source{page});
    RemoteStudio studio(state);
    studio.host->answer("reload_web_page", catalog_tests::parse(R"({"reloaded":true})"));
    studio.host->answer("device_needs_reconnect", json::Value(true));
    studio.host->answer("reconnect_device", std::unexpected(std::string("the camera is busy")));
    EXPECT_EQ(outcome_text(studio.call("scene.refresh", R"({"scene":"Talk"})")),
              with_ids(R"({"reconnected":[],"reloaded":["{page}"],"scene":"{talk}","still_stalled":[{"error":"the camera is busy","source":"{camera}"},{"error":"the camera is busy","source":"{desk}"}]})",
                       {{"page", page}, {"talk", collection.talk}, {"camera", camera}, {"desk", desk}}));
    EXPECT_EQ(studio.host->count("reload_web_page"), 1u);
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{});
    // Without a scene, the scene on air: Intro shows nothing.
    EXPECT_EQ(outcome_text(studio.call("scene.refresh", "{}")),
              with_ids(R"({"reconnected":[],"reloaded":[],"scene":"{intro}","still_stalled":[]})",
                       collection.ids()));
}

TEST(SceneActions, TheVerticalCanvasIsPinnedToASceneOrFollowsTheSceneOnAir) {
    struct PinCase {
        std::string params;
        std::optional<std::string_view> pinned_before;  // the scene's name, none: follows
        std::string outcome;
        std::vector<std::string> labels;
        std::optional<std::string_view> pinned_after;
    };
    for (const PinCase& c : std::vector<PinCase>{
             {R"({"scene":"Talk"})", std::nullopt, R"({"name":"Talk","pinned":"{talk}"})",
              {"Pin the vertical canvas"}, "Talk"},
             {R"({"scene":"Talk","mode":"pin"})", "Talk", R"({"name":"Talk","pinned":"{talk}"})",
              {}, "Talk"},
             {R"({"scene":"Outro","mode":"pin"})", "Talk", R"({"name":"Outro","pinned":"{outro}"})",
              {"Pin the vertical canvas"}, "Outro"},
             // Toggling the scene it is pinned to, or with no scene, follows again.
             {R"({"scene":"Talk"})", "Talk", R"({"name":null,"pinned":null})",
              {"Vertical follows the scene on air"}, std::nullopt},
             {"{}", "Talk", R"({"name":null,"pinned":null})",
              {"Vertical follows the scene on air"}, std::nullopt},
             {R"({"scene":"Outro","mode":"follow"})", std::nullopt, R"({"name":null,"pinned":null})",
              {}, std::nullopt},
             {"{}", std::nullopt,
              "-32602 vertical.pin needs a scene to pin (or mode \"follow\")", {}, std::nullopt},
             {R"({"mode":"pin"})", "Talk",
              "-32602 vertical.pin needs a scene to pin (or mode \"follow\")", {}, "Talk"},
             {R"({"scene":"Nowhere","mode":"follow"})", "Talk", "-32011 no scene \"Nowhere\"", {},
              "Talk"},
         }) {
        SceneCollection collection;
        const Uuid vertical =
            tandra::testing::add_canvas(collection.state, "Vertical", canvas_roles::Vertical{});
        auto scene_named = [&](std::string_view name) {
            return name == "Talk" ? collection.talk : collection.outro;
        };
        if (c.pinned_before) {
            Canvas canvas = **collection.state.canvases.find(vertical);
            canvas.program = program_bindings::Pinned{.scene = scene_named(*c.pinned_before)};
            collection.state.canvases = collection.state.canvases.set(vertical, share(canvas));
        }
        RemoteStudio studio(collection.state);
        EXPECT_EQ(outcome_text(studio.call("vertical.pin", c.params)),
                  with_ids(c.outcome, collection.ids()))
            << c.params;
        EXPECT_EQ(studio.committed_labels(), c.labels) << c.params;
        const ProgramBinding after = (*studio.now()->canvases.find(vertical))->program;
        if (c.pinned_after) {
            EXPECT_EQ(after, ProgramBinding(program_bindings::Pinned{.scene = scene_named(*c.pinned_after)}))
                << c.params;
        } else {
            EXPECT_EQ(after, ProgramBinding(program_bindings::FollowMain{})) << c.params;
        }
    }
    // Without a vertical canvas.
    SceneCollection collection;
    RemoteStudio studio(collection.state);
    EXPECT_EQ(outcome_text(studio.call("vertical.pin", R"({"scene":"Talk"})")),
              "-32015 there's no vertical canvas (Settings › Video › Vertical canvas turns it on)");
}

TEST(SceneActions, VerticalLayoutsAreRemovedWithTheSourcesOnlyTheyUsed) {
    SceneCollection collection;
    const Uuid vertical =
        tandra::testing::add_canvas(collection.state, "Vertical", canvas_roles::Vertical{});
    const Uuid logo = tandra::testing::add_source(collection.state, "Logo");
    tandra::testing::add_layer(collection.state, collection.talk, item_contents::Source{collection.cam});
    // Talk's vertical layout copies its main one (Cam, linked) and adds Logo; Outro's is empty.
    const Uuid main = tandra::testing::main_canvas_id(collection.state);
    tandra::testing::edit_scene(collection.state, collection.talk, [&](Scene& scene) {
        SceneLayout layout = scene.layouts.at(main);
        layout.canvas = vertical;
        Item logo_item = layout.items.back();
        // Each copy and its original name each other, as the model links them.
        for (size_t at = 0; at < layout.items.size(); ++at) {
            Item& copy = layout.items[at];
            copy.linked_item = copy.id;
            copy.id = new_id();
            scene.layouts.at(main).items[at].linked_item = copy.id;
        }
        logo_item.id = new_id();
        logo_item.content = item_contents::Source{logo};
        layout.items.push_back(logo_item);
        scene.layouts.insert_or_assign(vertical, std::move(layout));
    });
    tandra::testing::edit_scene(collection.state, collection.outro, [&](Scene& scene) {
        SceneLayout layout = scene.layouts.at(main);
        layout.canvas = vertical;
        layout.items.clear();
        scene.layouts.insert_or_assign(vertical, std::move(layout));
    });
    RemoteStudio studio(collection.state);
    (void)studio.committed_labels();
    EXPECT_EQ(outcome_text(studio.call("vertical.remove_layout", R"({"scene":"Talk","confirm":false})")),
              "-32012 this removes vertical layouts; it needs \"confirm\": true");
    EXPECT_EQ(outcome_text(studio.call("vertical.remove_layout", R"({"confirm":true})")),
              "-32602 vertical.remove_layout needs a scene (or all: true)");
    EXPECT_EQ(outcome_text(studio.call("vertical.remove_layout", R"({"scene":"Intro","confirm":true})")),
              "-32015 that scene has no vertical layout");
    EXPECT_EQ(outcome_text(studio.call("vertical.remove_layout", R"({"all":true,"confirm":true})")),
              with_ids(R"({"layers_removed":2,"links_cleared":1,"removed":[)", collection.ids()) +
                  (collection.talk < collection.outro
                       ? "\"" + uuid_text(collection.talk) + "\",\"" + uuid_text(collection.outro) + "\""
                       : "\"" + uuid_text(collection.outro) + "\",\"" + uuid_text(collection.talk) + "\"") +
                  R"(],"sources_deleted":1})");
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{"Remove all vertical layouts"});
    const ModelState& now = *studio.now();
    EXPECT_FALSE(now.sources.contains(logo));
    EXPECT_TRUE(now.sources.contains(collection.cam));
    EXPECT_FALSE((*now.scenes.find(collection.talk))->layouts.contains(vertical));
}

}  // namespace
}  // namespace tandra::control
