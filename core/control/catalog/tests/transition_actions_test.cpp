// The transition actions on a real model: the transition a request names over the one it starts
// from, what each request answers and commits, and the wait for a transition on air.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "control/catalog/tests/remote_studio.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "testing/poll_until.h"

namespace tandra::control {
namespace {

using catalog_tests::outcome_text;
using catalog_tests::RemoteStudio;
using catalog_tests::with_ids;

// A transition record with every member given.
Transition transition_of(TransitionKind kind, uint32_t duration_ms,
                         std::optional<std::string> name = std::nullopt,
                         std::optional<Easing> easing = std::nullopt, bool reverse = false) {
    return Transition{.kind = std::move(kind),
                      .duration_ms = duration_ms,
                      .name = std::move(name),
                      .easing = easing,
                      .reverse = reverse};
}

const Easing ease_in_out{.curve = Curve::cubic, .mode = EaseMode::in_out};

// Intro (on air), Talk and Outro; the default an unnamed 500 ms fade; one saved transition, the
// 700 ms slide "Swoosh".
struct TransitionCollection {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid intro = *state.program.find(tandra::testing::main_canvas_id(state));
    Uuid talk = tandra::testing::add_scene(state, "Talk");
    Uuid outro = tandra::testing::add_scene(state, "Outro");

    TransitionCollection() {
        state.transition = transition_of(transition_kinds::Fade{}, 500);
        state.transitions = state.transitions.push_back(transition_of(transition_kinds::Slide{}, 700, "Swoosh"));
    }
    std::map<std::string, Uuid> ids() const {
        return {{"intro", intro}, {"talk", talk}, {"outro", outro}};
    }
};

struct TransitionCase {
    std::string_view method;
    std::string params;
    std::string outcome;  // the answer's compact text, or "<code> <message>"
    std::vector<std::string> labels;
    std::function<void(const ModelState&, const TransitionCollection&)> check = nullptr;
    std::function<void(ModelState&, const TransitionCollection&)> before = nullptr;
};

void run_transition_cases(const std::vector<TransitionCase>& cases) {
    for (const TransitionCase& c : cases) {
        TransitionCollection collection;
        if (c.before) {
            c.before(collection.state, collection);
        }
        RemoteStudio studio(collection.state);
        const std::string params = with_ids(c.params, collection.ids());
        EXPECT_EQ(outcome_text(studio.call(c.method, params)),
                  with_ids(c.outcome, collection.ids()))
            << c.method << " " << params;
        EXPECT_EQ(studio.committed_labels(), c.labels) << c.method << " " << params;
        if (c.check) {
            c.check(*studio.now(), collection);
        }
    }
}

auto default_is(Transition wanted) {
    return [wanted](const ModelState& state, const TransitionCollection&) {
        EXPECT_EQ(state.transition, wanted);
    };
}

auto default_becomes(Transition transition) {
    return [transition](ModelState& state, const TransitionCollection&) {
        state.transition = transition;
    };
}

const std::string no_wobble =
    "-32011 no transition \"wobble\": a type (cut, fade, fade_to_color, slide, swipe, luma_wipe, "
    "move, layer_by_layer, effect, shader, pack, stinger), an effect (zoom_in, zoom_out, blur, "
    "spin_blur, pixelate, swirl, ripple, glitch, dissolve, directional_wipe, clock_wipe, iris, "
    "barn_doors, blinds, checkerboard, page_curl, cube, flip, luma_burn, sliding_bars, "
    "color_shift), a pack transition (pack: and its id, as the transitions topic's pack lists "
    "them) or a saved one (Swoosh)";

TEST(TransitionActions, TheDefaultTransitionIsMadeFromAWordOverTheOneBefore) {
    const Transition fade = transition_of(transition_kinds::Fade{}, 500);
    run_transition_cases({
        // The default's own kind in capitals keeps it whole: no edit.
        {"transition.set", R"({"transition":"FADE"})",
         R"({"transition":{"duration_ms":500,"name":"Fade","reverse":false,"type":"fade"}})", {},
         default_is(fade)},
        // An effect read in any case, with the default's length.
        {"transition.set", R"({"transition":"Zoom_In"})",
         R"({"transition":{"duration_ms":500,"name":"Zoom in","reverse":false,"type":"effect"}})",
         {"Set the transition"},
         default_is(transition_of(EffectSettings{.effect = Effect::zoom_in}, 500, std::nullopt, ease_in_out))},
        // A saved transition is copied with its name.
        {"transition.set", R"({"transition":"swoosh","reverse":true})",
         R"({"transition":{"duration_ms":700,"name":"Swoosh","reverse":true,"type":"slide"}})",
         {"Set the transition"},
         default_is(transition_of(transition_kinds::Slide{}, 700, "Swoosh", std::nullopt, true))},
        {"transition.set", R"({"reverse":true})",
         R"({"transition":{"duration_ms":500,"name":"Fade","reverse":true,"type":"fade"}})",
         {"Set the transition"},
         default_is(transition_of(transition_kinds::Fade{}, 500, std::nullopt, std::nullopt, true))},
        // A fade over a cut lasts 300 ms; over a 700 ms slide, 700 ms.
        {"transition.set", R"({"transition":"fade"})",
         R"({"transition":{"duration_ms":300,"name":"Fade","reverse":false,"type":"fade"}})",
         {"Set the transition"},
         default_is(transition_of(transition_kinds::Fade{}, 300, std::nullopt, ease_in_out)),
         default_becomes(Transition{})},
        {"transition.set", R"({"transition":"fade","duration_ms":1200})",
         R"({"transition":{"duration_ms":1200,"name":"Fade","reverse":false,"type":"fade"}})",
         {"Set the transition"}, nullptr,
         default_becomes(transition_of(transition_kinds::Slide{}, 700))},
        {"transition.set", R"({"transition":"fade"})",
         R"({"transition":{"duration_ms":700,"name":"Fade","reverse":false,"type":"fade"}})",
         {"Set the transition"}, nullptr,
         default_becomes(transition_of(transition_kinds::Slide{}, 700))},
        {"transition.set", R"({"transition":"Stinger"})",
         "-32602 a stinger needs its video and a custom shader its file: save it in Studio and use "
         "its name",
         {}, default_is(fade)},
        {"transition.set", R"({"transition":"Wobble"})", no_wobble, {}, default_is(fade)},
        {"transition.set", "{}", "-32602 transition.set needs a transition, a duration_ms or reverse",
         {}},
    });
}

TEST(TransitionActions, ASwitchWithATransitionOfItsOwnPlaysItThisOnce) {
    run_transition_cases({
        // A new kind takes the length of the transition the switch would have played.
        {"scene.switch", R"({"scene":"Talk","transition":"cut"})",
         R"({"name":"Talk","scene":"{talk}","transition":{"duration_ms":500,"name":"Cut","reverse":false,"type":"cut"}})",
         {"Switch scene"},
         [](const ModelState& state, const TransitionCollection& collection) {
             EXPECT_EQ(*state.program.find(tandra::testing::main_canvas_id(state)),
                       collection.talk);
             // The default stays.
             EXPECT_EQ(state.transition,
                       (transition_of(transition_kinds::Fade{}, 500)));
         }},
        // Already on air: answered with the transition, no edit.
        {"scene.switch", R"({"scene":"Intro","duration_ms":100})",
         R"({"name":"Intro","scene":"{intro}","transition":{"duration_ms":100,"name":"Fade","reverse":false,"type":"fade"}})",
         {}},
        {"scene.switch", R"({"scene":"Talk","transition":"wobble"})", no_wobble, {},
         [](const ModelState& state, const TransitionCollection& collection) {
             EXPECT_EQ(*state.program.find(tandra::testing::main_canvas_id(state)),
                       collection.intro);
         }},
    });
}

auto talk_transition_is(std::optional<Transition> wanted) {
    return [wanted](const ModelState& state, const TransitionCollection& collection) {
        EXPECT_EQ((*state.scenes.find(collection.talk))->transition_in, wanted);
    };
}

TEST(TransitionActions, ASceneOrAPairKeepsItsOwnTransitionUntilItIsCleared) {
    const Transition slide = transition_of(transition_kinds::Slide{}, 400);
    auto talk_has_slide = [slide](ModelState& state, const TransitionCollection& collection) {
        tandra::testing::edit_scene(state, collection.talk,
                                    [&](Scene& scene) { scene.transition_in = slide; });
    };
    run_transition_cases({
        {"scene.transition_override", R"({"scene":"Talk","transition":" DEFAULT "})",
         R"({"from":null,"scene":"{talk}","transition":null})", {},
         talk_transition_is(std::nullopt)},
        {"scene.transition_override", R"({"scene":"Talk","transition":"none","duration_ms":5})",
         "-32602 \"default\" clears the scene's own transition; it takes no duration or reverse",
         {}},
        {"scene.transition_override", R"({"scene":"Talk","transition":"None"})",
         R"({"from":null,"scene":"{talk}","transition":null})", {"Set the scene's transition"},
         talk_transition_is(std::nullopt), talk_has_slide},
        // Over the default fade the word makes a new kind with the fade's length.
        {"scene.transition_override", R"({"scene":"Talk","transition":"slide","duration_ms":400})",
         R"({"from":null,"scene":"{talk}","transition":{"duration_ms":400,"name":"Slide","reverse":false,"type":"slide"}})",
         {"Set the scene's transition"},
         talk_transition_is(transition_of(transition_kinds::Slide{}, 400, std::nullopt, ease_in_out))},
        // The same as the override already there: no edit.
        {"scene.transition_override", R"({"scene":"Talk","duration_ms":400})",
         R"({"from":null,"scene":"{talk}","transition":{"duration_ms":400,"name":"Slide","reverse":false,"type":"slide"}})",
         {}, talk_transition_is(slide), talk_has_slide},
        {"scene.transition_override", R"({"scene":"Talk","from":"intro","transition":"Swoosh"})",
         R"({"from":"{intro}","scene":"{talk}","transition":{"duration_ms":700,"name":"Swoosh","reverse":false,"type":"slide"}})",
         {"Set the scene's transition"},
         [](const ModelState& state, const TransitionCollection& collection) {
             const Transition* pair = state.transition_pairs.find({collection.intro, collection.talk});
             ASSERT_NE(pair, nullptr);
             EXPECT_EQ(pair->name, "Swoosh");
             EXPECT_EQ((*state.scenes.find(collection.talk))->transition_in, std::nullopt);
         }},
        {"scene.transition_override", R"({"scene":"Talk","from":"Talk","reverse":true})",
         "-32602 from: a scene doesn't switch to itself", {}},
        {"scene.transition_override", R"({"scene":"Talk","from":"Nowhere","reverse":true})",
         "-32011 no scene or section \"Nowhere\"", {}},
        {"scene.transition_override", R"({"scene":"Talk"})",
         "-32602 scene.transition_override needs a transition, a duration_ms or reverse", {}},
    });
}

TEST(TransitionActions, TheWaitEndsWhenTheTransitionOnAirHasFinished) {
    TransitionCollection collection;
    RemoteStudio studio(collection.state);
    // Nothing plays: it gives up after 150 ms.
    studio.host->answer("transition_status", catalog_tests::parse(R"({"transitions":[]})"));
    const ActionResult idle = studio.call("transition.wait", "{}");
    ASSERT_TRUE(idle);
    EXPECT_EQ(*idle->find("played"), json::Value(false));
    EXPECT_GE(*std::get_if<uint64_t>(&idle->find("waited_ms")->data), 150u);

    // One plays until the host has been asked three more times.
    studio.host->answer("transition_status",
                        catalog_tests::parse(R"({"transitions":[{"canvas":"main"}]})"));
    const size_t asked = studio.host->count("transition_status");
    std::thread finish([&] {
        EXPECT_TRUE(poll_until([&] { return studio.host->count("transition_status") >= asked + 3; }));
        studio.host->answer("transition_status", catalog_tests::parse("{}"));
    });
    const ActionResult played = studio.call("transition.wait", "null");
    finish.join();
    ASSERT_TRUE(played);
    EXPECT_EQ(*played->find("played"), json::Value(true));
}

}  // namespace
}  // namespace tandra::control
