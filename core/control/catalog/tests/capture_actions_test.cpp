// The capture target actions on a real model with the stand-in host's listing: a target becomes
// one edit of the capture's settings, a window that isn't open is chosen by its saved form, and
// anything else the listing doesn't offer is refused.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "control/catalog/tests/remote_studio.h"
#include "model/records/values/property_bag.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::control {
namespace {

using catalog_tests::outcome_text;
using catalog_tests::parse;
using catalog_tests::RemoteStudio;
using catalog_tests::with_ids;

struct CaptureCollection {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid game = tandra::testing::add_source(state, "Game", "tandra.game_capture");
    Uuid window = tandra::testing::add_source(state, "Window", "tandra.window_capture");
    Uuid display = tandra::testing::add_source(state, "Display", "tandra.display_capture");
    Uuid title = tandra::testing::add_source(state, "Title", "tandra.text");

    CaptureCollection() {
        tandra::testing::set_source_property(state, window, "pick", Value(int64_t{4}));
    }
    std::map<std::string, Uuid> ids() const {
        return {{"game", game}, {"window", window}, {"display", display}};
    }
};

constexpr std::string_view listing =
    R"({"chooser":"list","current":null,"kind":"game","screens_only":false,"targets":[)"
    R"({"id":"Doom:doom:/usr/bin/doom","name":"Doom","group":"games","current":false},)"
    R"({"id":"DP-1","name":"Left screen","group":"displays","current":false},)"
    R"({"id":"@front","name":"Whichever game is in front","group":"front","current":false}]})";

struct TargetCase {
    std::string params;
    std::string outcome;
    std::vector<std::string> labels;
    // The settings of the capture afterwards, each key with its value.
    std::vector<std::pair<std::string, Value>> stored = {};
};

TEST(CaptureActions, ATargetBecomesOneEditOfTheCapturesSettings) {
    const auto text = [](std::string value) { return Value(PropertyText{std::move(value)}); };
    for (const TargetCase& c : std::vector<TargetCase>{
             {R"({"source":"Game","target":"Doom:doom:/usr/bin/doom"})",
              R"({"name":"Doom","source":"{game}","target":"Doom:doom:/usr/bin/doom"})",
              {"Window"},
              {{"capture_mode", Value(PropertyEnum{"window"})},
               {"window", text("Doom:doom:/usr/bin/doom")}}},
             {R"({"source":"Game","target":"@front"})",
              R"({"name":"Whichever game is in front","source":"{game}","target":"@front"})",
              {"Capture whichever game is in front"},
              {{"capture_mode", Value(PropertyEnum{"any_fullscreen"})}, {"window", text("")}}},
             {R"({"source":"Display","target":"DP-1"})",
              R"({"name":"Left screen","source":"{display}","target":"DP-1"})", {"Display"},
              {{"display", text("DP-1")}}},
             // Not open now: chosen by its saved form, the title's "#3A" read back as ":".
             {R"({"source":"Window","target":"Notes#3A draft #22one#22:gedit:/usr/bin/gedit"})",
              R"x({"name":"Notes: draft \"one\" (not open)","source":"{window}",)x"
              R"("target":"Notes#3A draft #22one#22:gedit:/usr/bin/gedit"})",
              {"Window"}, {{"window", text("Notes#3A draft #22one#22:gedit:/usr/bin/gedit")}}},
             // Choosing again only where the listing offers it.
             {R"({"source":"Window","target":"@choose"})",
              "-32011 \"@choose\" isn't one of this capture's targets now (capture.targets lists "
              "them)",
              {}},
             {R"({"source":"Window","target":"@front"})",
              "-32602 @front is game capture's: whichever game is in front", {}},
             {R"({"source":"Window","target":"gedit:only"})",
              "-32011 \"gedit:only\" isn't one of this capture's targets now (capture.targets lists "
              "them)",
              {}},
             {R"({"source":"Display","target":"a:b:c"})",
              "-32011 \"a:b:c\" isn't one of this capture's targets now (capture.targets lists them)",
              {}},
             {R"({"source":"Title","target":"DP-1"})",
              "-32602 that source isn't a display, window or game capture", {}},
         }) {
        const CaptureCollection collection;
        RemoteStudio studio(collection.state);
        studio.host->answer("list_capture_targets", parse(listing));
        const std::string params = with_ids(c.params, collection.ids());
        EXPECT_EQ(outcome_text(studio.call("capture.set", params)),
                  with_ids(c.outcome, collection.ids()))
            << params;
        EXPECT_EQ(studio.committed_labels(), c.labels) << params;
        const std::string source = *param_text(catalog_tests::parse(params), "source");
        for (const auto& [key, value] : c.stored) {
            const Uuid id = collection.ids().at(source == "Game"      ? "game"
                                                : source == "Display" ? "display"
                                                                      : "window");
            const Value* now = find_property((*studio.now()->sources.find(id))->props, key);
            ASSERT_NE(now, nullptr) << params << " " << key;
            EXPECT_EQ(*now, value) << params << " " << key;
        }
    }
}

TEST(CaptureActions, ChoosingAgainRaisesThePickCounter) {
    const CaptureCollection collection;
    RemoteStudio studio(collection.state);
    studio.host->answer("list_capture_targets",
                        parse(R"({"targets":[{"id":"@choose","name":"Choose…"}]})"));
    const auto pick_of = [&](const Uuid& id) {
        return *find_property((*studio.now()->sources.find(id))->props, "pick");
    };
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(studio.call("capture.set", R"({"source":"Window","target":"@choose"})"));
        ASSERT_TRUE(studio.call("capture.set", R"({"source":"Display","target":"@choose"})"));
    }
    EXPECT_EQ(pick_of(collection.window), Value(int64_t{6}));
    EXPECT_EQ(pick_of(collection.display), Value(int64_t{2}));
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>(4, "Choose again"));
}

TEST(CaptureActions, TheListingIsPassedOnWithTheSourceOrItsErrorRefused) {
    const CaptureCollection collection;
    RemoteStudio studio(collection.state);
    studio.host->answer("list_capture_targets", parse(listing));
    const ActionResult listed = studio.call("capture.targets", R"({"source":"game"})");
    ASSERT_TRUE(listed) << outcome_text(listed);
    EXPECT_EQ(*listed->find("source"), json::Value(uuid_text(collection.game)));
    EXPECT_EQ(*listed->find("kind"), json::Value("game"));
    studio.host->answer("list_capture_targets",
                        parse(R"({"error":"the desktop's picker isn't available"})"));
    EXPECT_EQ(outcome_text(studio.call("capture.targets", R"({"source":"Game"})")),
              "-32014 the desktop's picker isn't available");
    EXPECT_EQ(outcome_text(studio.call("capture.set", R"({"source":"Game","target":"x"})")),
              "-32014 the desktop's picker isn't available");
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tandra::control
