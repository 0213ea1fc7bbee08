// The viewer-mix plan: the ladder a stream over Quillet would send and the audio viewers could mix.

#include "audio/viewer_mix/viewer_mix_plan.h"

#include <gtest/gtest.h>

#include <string>

#include "json/write.h"
#include "model/records/sources/audio_settings.h"
#include "model/state/model_queries.h"
#include "model/state/model_state.h"
#include "model/state/tests/heard_source.h"

namespace tandra {
namespace {

std::string text(const json::Value* value) {
    return value ? json::to_compact_text(*value) : "(missing)";
}

TEST(ViewerMixPlan, AFullHdCanvasAtSixtyWithTwoRungsInAutomaticMode) {
    const ModelState state = new_collection(1920, 1080, 60, "A");
    const json::Value plan = viewer_mix_plan(state, false, 2, std::nullopt);
    EXPECT_EQ(text(plan.find("qualities")), R"(["1080p60","720p"])");
    EXPECT_EQ(text(plan.find("bitrate")),
              R"({"auto_kbps":8000,"kbps":8000,"max_kbps":12000,"min_kbps":1000,)"
              R"("mode":"automatic","total_kbps":12500})");
    EXPECT_EQ(text(plan.find("rungs")),
              R"([{"fps":60,"height":1080,"kbps":8000,"label":"1080p60","width":1920},)"
              R"({"fps":60,"height":720,"kbps":4500,"label":"720p","width":1280}])");
}

TEST(ViewerMixPlan, ACustomBitrateScalesTheLowerRungAndKeepsTheAutomaticTop) {
    const ModelState state = new_collection(1920, 1080, 60, "A");
    const json::Value plan = viewer_mix_plan(state, false, 2, 6000);
    EXPECT_EQ(text(plan.find("bitrate")),
              R"({"auto_kbps":8000,"kbps":6000,"max_kbps":12000,"min_kbps":1000,)"
              R"("mode":"custom","total_kbps":9400})");
}

TEST(ViewerMixPlan, WithoutAMainCanvasTheLadderIsEmptyButTheLimitsStay) {
    ModelState state = new_collection(1920, 1080, 60, "A");
    state.canvases.remove(main_canvas(state)->id);
    ASSERT_EQ(main_canvas(state), nullptr);
    const json::Value plan = viewer_mix_plan(state, false, 4, std::nullopt);
    EXPECT_EQ(text(plan.find("qualities")), "[]");
    EXPECT_EQ(text(plan.find("rungs")), "[]");
    EXPECT_EQ(text(plan.find("bitrate")),
              R"({"auto_kbps":0,"kbps":0,"max_kbps":12000,"min_kbps":1000,)"
              R"("mode":"automatic","total_kbps":0})");
}

TEST(ViewerMixPlan, TheFixedMembersAndTheTransitionsDefaultVisibility) {
    const ModelState state = new_collection(1920, 1080, 60, "A");
    const json::Value plan = viewer_mix_plan(state, false, 2, std::nullopt);
    EXPECT_EQ(text(plan.find("slider_limit")), "8");
    EXPECT_EQ(text(plan.find("transitions_id")), R"("0192f3a0-7a5e-7000-8000-7472616e7369")");
    EXPECT_EQ(text(plan.find("transition_visibility")), R"("hidden_keep_vod")");
    EXPECT_EQ(text(plan.find("has_stinger")), "false");
    EXPECT_EQ(text(plan.find("sliders_used")), "0");
    EXPECT_EQ(text(plan.find("stems")), "0");
    EXPECT_EQ(text(plan.find("routes")), "[]");
    // The members in byte order, as every object the core writes.
    std::string keys;
    for (const auto& [key, value] : *plan.if_object()) {
        keys += key + " ";
    }
    EXPECT_EQ(keys,
              "bitrate has_stinger mixer qualities routes rungs slider_limit sliders_used stems "
              "tracks transition_visibility transitions_id ");
}

TEST(ViewerMixPlan, ATransitionVisibilityOfItsOwnIsReported) {
    ModelState state = new_collection(1920, 1080, 60, "A");
    state.transition_audio = AudioVisibility::public_drop_vod;
    EXPECT_EQ(text(viewer_mix_plan(state, false, 2, std::nullopt).find("transition_visibility")),
              R"("public_drop_vod")");
}

TEST(ViewerMixPlan, HeardSourcesBecomeTracksRoutesAndMixerRows) {
    ModelState state = new_collection(1280, 720, 30, "A");
    const Uuid scene = state.scene_order[0];
    testing::add_heard_source(state, "Mic", scene);
    testing::add_heard_source(state, "Game", scene);
    const json::Value plan = viewer_mix_plan(state, false, 4, std::nullopt);
    EXPECT_EQ(text(plan.find("qualities")), R"(["720p","480p"])");
    const json::Array* routes = plan.find("routes")->if_array();
    ASSERT_NE(routes, nullptr);
    EXPECT_EQ(routes->size(), 2u);
    const json::Value* sliders = plan.find("sliders_used");
    ASSERT_NE(sliders, nullptr);
    EXPECT_EQ(text(sliders), "2");
    const json::Array* tracks = plan.find("tracks")->if_array();
    ASSERT_NE(tracks, nullptr);
    ASSERT_GE(tracks->size(), 3u);  // the stream mix, then one per source
    EXPECT_EQ(text(tracks->front().find("kind")), R"("program")");
    EXPECT_EQ(text(tracks->front().find("sources")), "null");
    for (const json::Value& track : *tracks) {
        for (const char* member : {"catalog", "in_vod", "kind", "label", "name", "sources"}) {
            EXPECT_NE(track.find(member), nullptr) << member;
        }
    }
    const json::Value* mixer = plan.find("mixer");
    ASSERT_NE(mixer, nullptr);
    EXPECT_EQ(text(mixer->find("shown")), "true");
    EXPECT_EQ(text(mixer->find("sliders")), "2");
    EXPECT_EQ(text(mixer->find("silent_sliders")), "0");
    EXPECT_EQ(mixer->find("loose")->if_array()->size(), 2u);
    EXPECT_NE(mixer->find("groups"), nullptr);
    EXPECT_EQ(text(mixer->find("vodOutputCanvas")), R"("main")");
}

}  // namespace
}  // namespace tandra
