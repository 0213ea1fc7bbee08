// The effect, text, web page and media actions on a real model with the stand-in host: the one
// edit each sends only when something changes, fades, steps and their refusals, and the
// player's calls.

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

using catalog_tests::host_calls;
using catalog_tests::outcome_text;
using catalog_tests::parse;
using catalog_tests::RemoteStudio;
using catalog_tests::with_ids;

// Cam with a Glow at size 20 and a Scroll; Title a text; Clip a media source at 3.99×; Page a
// web page.
struct EffectCollection {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid cam = tandra::testing::add_source(state, "Cam", "tandra.camera");
    Uuid title = tandra::testing::add_source(state, "Title", "tandra.text");
    Uuid clip = tandra::testing::add_source(state, "Clip", "tandra.media");
    Uuid page = tandra::testing::add_source(state, "Page", "tandra.browser");
    Uuid glow = tandra::testing::add_filter(state, cam, "Glow");
    Uuid scroll = tandra::testing::add_filter(state, cam, "Scroll");

    EffectCollection() {
        tandra::testing::edit_source(state, cam, [&](Source& source) {
            source.filters[0].type_id = "tandra.filter.glow";
            source.filters[0].props.values.insert_or_assign("size", Value(20.0));
            source.filters[1].type_id = "tandra.filter.scroll";
        });
        tandra::testing::set_source_property(state, clip, "speed", Value(3.99));
    }
    std::map<std::string, Uuid> ids() const {
        return {{"cam", cam}, {"title", title}, {"clip", clip}, {"page", page},
                {"glow", glow}, {"scroll", scroll}};
    }
};

struct EffectCase {
    std::string_view method;
    std::string params;
    std::string outcome;
    std::vector<std::string> labels;
    std::function<void(const ModelState& state, const EffectCollection& ids)> check = nullptr;
};

void run_effect_cases(const std::vector<EffectCase>& cases) {
    for (const EffectCase& c : cases) {
        const EffectCollection collection;
        RemoteStudio studio(collection.state);
        const std::string params = with_ids(c.params, collection.ids());
        EXPECT_EQ(outcome_text(studio.call(c.method, params)), with_ids(c.outcome, collection.ids()))
            << c.method << " " << params;
        EXPECT_EQ(studio.committed_labels(), c.labels) << c.method << " " << params;
        if (c.check) {
            c.check(*studio.now(), collection);
        }
    }
}

const Filter& glow_of(const ModelState& state, const EffectCollection& ids) {
    return (*state.sources.find(ids.cam))->filters[0];
}

TEST(EffectActions, AnEffectSettingIsSetSteppedOrFaded) {
    run_effect_cases({
        {"filter.set", R"({"filter":"Glow","owner":"Cam","setting":" strength ","value":0.5,"fade_ms":0})",
         R"({"fade_ms":null,"filter":"{glow}","setting":"strength","value":0.5})", {"Effect setting"},
         [](const ModelState& state, const EffectCollection& ids) {
             EXPECT_EQ(*find_property(glow_of(state, ids).props, "strength"), Value(0.5));
         }},
        {"filter.set", R"({"filter":"{glow}","setting":"size","value":20})",
         R"({"fade_ms":null,"filter":"{glow}","setting":"size","value":20.0})", {}},
        // From the stored 20, held to 200.
        {"filter.set", R"({"filter":"{glow}","setting":"size","step":500})",
         R"({"fade_ms":null,"filter":"{glow}","setting":"size","value":200.0})", {"Effect setting"}},
        // Nothing stored: from the default 0.8.
        {"filter.set", R"({"filter":"{glow}","setting":"strength","step":-0.5})",
         R"({"fade_ms":null,"filter":"{glow}","setting":"strength","value":0.30000000000000004})",
         {"Effect setting"}},
        // A fade from nothing stored starts at the default, then fades.
        {"filter.set", R"({"filter":"{glow}","setting":"strength","value":0.2,"fade_ms":1500})",
         R"({"fade_ms":1500.0,"filter":"{glow}","setting":"strength","value":0.2})",
         {"Fade effect setting"},
         [](const ModelState& state, const EffectCollection& ids) {
             const Filter& glow = glow_of(state, ids);
             EXPECT_EQ(*find_property(glow.props, "strength"), Value(0.2));
             ASSERT_TRUE(glow.fades.contains("strength"));
             EXPECT_EQ(glow.fades.at("strength").from, 0.8);
             EXPECT_EQ(glow.fades.at("strength").duration_ms, 1500u);
         }},
        {"filter.set", R"({"filter":"{glow}","setting":"color","value":"#ff0000","fade_ms":200})",
         "-32602 only a number setting fades, and color isn't one", {}},
        {"filter.set", R"({"filter":"{scroll}","setting":"cx","step":1})",
         "-32602 step moves a number setting, and cx isn't one", {}},
        {"filter.set", R"({"filter":"{glow}","setting":"size"})", "-32602 give value or step", {}},
        {"filter.set", R"({"filter":"{glow}","setting":"sparkle","value":1})",
         "-32602 this effect has no setting \"sparkle\" (it has: size, strength, color, placement)",
         {}},
        {"filter.set", R"({"filter":"Glow","setting":"size","value":1})",
         "-32011 no effect with id \"Glow\" (give owner to find it by name)", {}},
    });
}

TEST(EffectActions, AStoredValueIsSentAgainOnlyWhileAFadeRunsOnIt) {
    const EffectCollection collection;
    RemoteStudio studio(collection.state);
    const std::string glow = uuid_text(collection.glow);
    ASSERT_TRUE(studio.call("filter.set", R"({"filter":")" + glow +
                                              R"(","setting":"size","value":100,"fade_ms":60000})"));
    ASSERT_TRUE(studio.call("filter.set", R"({"filter":")" + glow + R"(","setting":"size","value":20})"));
    EXPECT_EQ(studio.committed_labels(),
              (std::vector<std::string>{"Fade effect setting", "Effect setting"}));
    EXPECT_FALSE(glow_of(*studio.now(), collection).fades.contains("size"));
}

TEST(EffectActions, AnEffectIsSwitchedAndATextIsAlwaysSet) {
    run_effect_cases({
        {"filter.toggle", R"({"filter":"{glow}","mode":"on"})",
         R"({"enabled":true,"filter":"{glow}"})", {}},
        {"filter.toggle", R"({"filter":"Glow","owner":"cam"})",
         R"({"enabled":false,"filter":"{glow}"})", {"Turn effect off"},
         [](const ModelState& state, const EffectCollection& ids) {
             EXPECT_FALSE(glow_of(state, ids).enabled);
         }},
        {"text.set", R"({"source":"Title","text":"  Back soon "})",
         R"({"source":"{title}","text":"  Back soon "})", {"Set text"},
         [](const ModelState& state, const EffectCollection& ids) {
             EXPECT_EQ(*find_property((*state.sources.find(ids.title))->props, "text"),
                       Value(PropertyText{"  Back soon "}));
         }},
        {"text.set", R"({"source":"Cam","text":"x"})", "-32602 that source isn't a text source", {}},
    });
    // The same text again is another step.
    const EffectCollection collection;
    RemoteStudio studio(collection.state);
    ASSERT_TRUE(studio.call("text.set", R"({"source":"Title","text":"Live"})"));
    ASSERT_TRUE(studio.call("text.set", R"({"source":"Title","text":"Live"})"));
    EXPECT_EQ(studio.committed_labels(), (std::vector<std::string>{"Set text", "Set text"}));
}

TEST(EffectActions, AMediaSourcesSpeedIsSetOrStepped) {
    const auto speed_is = [](double wanted) {
        return [wanted](const ModelState& state, const EffectCollection& ids) {
            EXPECT_EQ(*find_property((*state.sources.find(ids.clip))->props, "speed"), Value(wanted));
        };
    };
    run_effect_cases({
        {"media.speed", R"({"source":"Clip","step":1})",
         R"({"changed":true,"source":"{clip}","speed":4.0})", {"Media speed"}, speed_is(4.0)},
        {"media.speed", R"({"source":"Clip","speed":3.99})",
         R"({"changed":false,"source":"{clip}","speed":3.99})", {}},
        {"media.speed", R"({"source":"Clip","speed":4})",
         R"({"changed":true,"source":"{clip}","speed":4.0})", {"Media speed"}},
        {"media.speed", R"({"source":"Clip"})", "-32602 give speed or step", {}},
        {"media.speed", R"({"source":"Title","speed":1})", "-32602 that source isn't a media source",
         {}},
    });
    // From 1 (nothing stored), an eighth up rounds to 1.13.
    EffectCollection collection;
    tandra::testing::edit_source(collection.state, collection.clip,
                                 [](Source& source) { source.props.values.erase("speed"); });
    RemoteStudio studio(collection.state);
    EXPECT_EQ(outcome_text(studio.call("media.speed", R"({"source":"Clip","step":0.125})")),
              with_ids(R"({"changed":true,"source":"{clip}","speed":1.13})", collection.ids()));
}

TEST(EffectActions, ThePlayerAndThePageAreTheHosts) {
    const EffectCollection collection;
    RemoteStudio studio(collection.state);
    const std::string status =
        R"({"at_ms":5,"duration_ms":null,"error":null,"item":0,"item_name":"","items":1,)"
        R"("looping":false,"on_air":true,"position_ms":10,"speed":1.0,"state":"playing"})";
    studio.host->answer("media_control", parse(R"({"status":)" + status + "}"));
    struct PlayerCase {
        std::string_view params;
        std::string outcome;
    };
    for (const PlayerCase& c : std::vector<PlayerCase>{
             {R"({"source":"Clip"})",
              R"({"action":"toggle","item":null,"seek_ms":null,"source":"{clip}","status":)" + status + "}"},
             {R"({"source":"Clip","seek_ms":5000})",
              R"({"action":null,"item":null,"seek_ms":5000,"source":"{clip}","status":)" + status + "}"},
             {R"({"source":"Clip","seek_ms":0,"item":2,"action":"play"})",
              R"({"action":"play","item":2,"seek_ms":0,"source":"{clip}","status":)" + status + "}"},
             {R"({"source":"Page"})", "-32602 that source isn't a media source"},
         }) {
        EXPECT_EQ(outcome_text(studio.call("media.control", c.params)),
                  with_ids(c.outcome, collection.ids()))
            << c.params;
    }
    const std::string clip = uuid_text(collection.clip);
    EXPECT_EQ(host_calls(*studio.host, "media_control"),
              (std::vector<std::string>{"[\"" + clip + "\",\"toggle\",null,null]",
                                        "[\"" + clip + "\",null,5000,null]",
                                        "[\"" + clip + "\",\"play\",0,2]"}));
    studio.host->answer("media_control",
                        std::unexpected(std::string("only a playlist has a next or previous item")));
    EXPECT_EQ(outcome_text(studio.call("media.control", R"({"source":"Clip","action":"next"})")),
              "-32014 only a playlist has a next or previous item");

    studio.host->answer("reload_web_page", parse(R"({"reloaded":true})"));
    EXPECT_EQ(outcome_text(studio.call("web.reload", R"({"source":"Page"})")),
              with_ids(R"({"reloaded":true,"source":"{page}"})", collection.ids()));
    studio.host->answer("reload_web_page", parse(R"({"reloaded":"yes"})"));
    EXPECT_EQ(outcome_text(studio.call("web.reload", R"({"source":"Page"})")),
              with_ids(R"({"reloaded":false,"source":"{page}"})", collection.ids()));
    EXPECT_EQ(outcome_text(studio.call("web.reload", R"({"source":"Clip"})")),
              "-32602 that source isn't a web page");
    EXPECT_EQ(studio.committed_labels(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tandra::control
