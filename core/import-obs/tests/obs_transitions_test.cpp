// The scene transitions an OBS collection saved become transitions of ours of the nearest kind,
// and the collection's default and each scene's own come across by name.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "import-obs/scenes/obs_transitions.h"
#include "import_fixtures.h"

namespace tandra {
namespace {
namespace obs_transitions_cases {


ObsTransitions converted(std::string_view root, ImportReport& report,
                         bool files_here = true) {
    const auto here = [](std::string_view path) { return std::optional<std::string>(path); };
    const auto nowhere = [](std::string_view) { return std::optional<std::string>(); };
    if (files_here) {
        return convert_obs_transitions(fx::parsed(root), here, report);
    }
    return convert_obs_transitions(fx::parsed(root), nowhere, report);
}

std::string one(std::string_view entry) {
    return std::string(R"({"transitions":[)") + std::string(entry) + "]}";
}

TEST(ObsTransitionConversion, EachKindBecomesTheNearestOfOursWithItsSettings) {
    ImportReport report;
    ObsTransitions done = converted(one(R"({"name":"Up","id":"swipe_transition",
                                             "settings":{"direction":"up","swipe_in":true}})"),
                                    report);
    ASSERT_EQ(done.saved.size(), 1u);
    EXPECT_EQ(done.saved[0].kind, TransitionKind(transition_kinds::Swipe{Direction::down, true}));
    EXPECT_EQ(done.saved[0].name, "Up");
    EXPECT_EQ(done.saved[0].duration_ms, 300u);

    done = converted(one(R"({"name":"Black","id":"fade_to_color_transition",
                             "settings":{"switch_point":150}})"), report);
    EXPECT_EQ(done.saved[0].kind,
              TransitionKind(transition_kinds::FadeToColor{Rgba{0, 0, 0, 1}, 1.0}));
    done = converted(one(R"({"name":"Side","id":"slide_transition",
                             "settings":{"direction":"sideways"}})"), report);
    EXPECT_EQ(done.saved[0].kind, TransitionKind(transition_kinds::Slide{Direction::left}));

    struct Wipe {
        std::string_view picture;
        WipeShape shape;
        std::string_view note;  // empty: none
    };
    for (const Wipe& w : {
             Wipe{"C:/OBS/luma/Circles.png", WipeShape::iris,
                  R"("W" wiped with OBS's "C:/OBS/luma/Circles.png" picture; Studio's built-in Iris wipe is the nearest it has)"},
             Wipe{"linear-topright.png", WipeShape::diagonal_top_right, ""},
             Wipe{"luma\\\\barndoor-v.png.png", WipeShape::barn_door_vertical, ""},
             Wipe{"Circles.PNG", WipeShape::horizontal,
                  R"("W" wiped with OBS's "Circles.PNG" picture; Studio's built-in Horizontal wipe is the nearest it has)"},
             Wipe{"", WipeShape::horizontal, ""},
         }) {
        done = converted(one(std::string(R"({"name":"W","id":"wipe_transition","settings":{"luma_image":")") +
                             std::string(w.picture) + R"(","luma_softness":4}})"),
                         report);
        ASSERT_EQ(done.saved.size(), 1u) << w.picture;
        const auto& wipe = std::get<transition_kinds::LumaWipe>(done.saved[0].kind);
        EXPECT_EQ(wipe.pattern, WipePattern(wipe_patterns::Builtin{w.shape})) << w.picture;
        EXPECT_EQ(wipe.softness, 1.0);
        EXPECT_EQ(done.notes, w.note.empty() ? std::vector<std::string>{}
                                             : std::vector<std::string>{std::string(w.note)});
    }
}

TEST(ObsTransitionConversion, StingersKeepTheirVideoPointAndMatte) {
    ImportReport report;
    ObsTransitions done = converted(one(R"({"name":"Sting","id":"obs_stinger_transition",
        "settings":{"path":"/v/sting.webm","transition_point":250.5,"tp_type":1}})"),
                                    report, false);
    ASSERT_EQ(done.saved.size(), 1u);
    const Stinger& sting = std::get<Stinger>(done.saved[0].kind);
    EXPECT_EQ(sting.point, (TransitionPoint{PointUnit::frames, 251}));
    EXPECT_FALSE(sting.matte.has_value());
    EXPECT_EQ(report.missing_files,
              (std::vector<std::pair<std::string, std::string>>{{"Sting", "/v/sting.webm"}}));
    EXPECT_EQ(report.transition_notes,
              std::vector<std::string>{
                  R"(saved "Sting" (stinger, switching at 251 frames, the sound fading out then in))"});

    report = {};
    done = converted(one(R"({"name":"Matte","id":"obs_stinger_transition",
        "settings":{"path":"/v/m.webm","transition_point":900000,"track_matte_enabled":true,
                    "track_matte_layout":2.9,"track_matte_path":"  /v/matte.webm ",
                    "invert_matte":true,"audio_fade_style":1}})"), report);
    const Stinger& matted = std::get<Stinger>(done.saved[0].kind);
    EXPECT_EQ(matted.point, (TransitionPoint{PointUnit::ms, 600000}));
    ASSERT_TRUE(matted.matte.has_value());
    EXPECT_EQ(matted.matte->layout, MatteLayout(matte_layouts::File{"/v/matte.webm"}));
    EXPECT_EQ(report.transition_notes,
              std::vector<std::string>{
                  R"(saved "Matte" (stinger, switching at 600000 ms, crossfading the sound, with its track matte (separate file, inverted)))"});

    report = {};
    done = converted(one(R"({"name":"Nofile","id":"obs_stinger_transition",
        "settings":{"path":"/v/m.webm","track_matte_enabled":true,"track_matte_layout":2}})"),
                     report);
    EXPECT_FALSE(std::get<Stinger>(done.saved[0].kind).matte.has_value());
    EXPECT_EQ(done.notes, std::vector<std::string>{
                              R"("Nofile" has a separate track matte turned on with no matte file; it switches at its transition point instead)"});
}

TEST(ObsTransitionConversion, WhatCantComeAcrossIsListedWithItsReason) {
    ImportReport report;
    const ObsTransitions done = converted(R"({"transitions":[
        {"name":"Odd","id":"zz_transition"},
        {"name":"Sting","id":"obs_stinger_transition","settings":{}},
        {"name":"Shade","id":"streamfx-transition-shader","settings":{}},
        {"name":"Bars","id":"streamfx-transition-shader",
         "settings":{"Shader.Shader.File":"C:\\fx\\sliding-bars.effect",
                     "Shader.Parameters.Speed":3}},
        {"name":"  ","id":"fade_transition"},
        "Cut",
        {"name":"Fade","id":"fade_transition"},
        {"name":"fade","id":"cut_transition"}],
        "transition_duration":45000})", report);
    EXPECT_EQ(report.transitions_left,
              (std::vector<std::string>{
                  R"("Odd": OBS transition type zz_transition isn't in Studio yet)",
                  R"("Sting": a stinger with no video file)",
                  R"x("Shade": StreamFX shader transition "(none)" is an HLSL shader for OBS; Studio's custom transitions are WGSL (Studio's own effects may be close))x"}));
    ASSERT_EQ(done.saved.size(), 3u);
    EXPECT_EQ(std::get<EffectSettings>(done.saved[0].kind).effect, Effect::sliding_bars);
    EXPECT_EQ(done.saved[2].name, "fade (2)");
    EXPECT_EQ(done.duration_ms, 20000u);
    EXPECT_EQ(report.name_changes,
              (std::vector<ImportReport::NameChange>{{"transition", "fade", "fade (2)"}}));
    EXPECT_EQ(done.notes, std::vector<std::string>{
                              R"("Bars" (StreamFX sliding-bars) became Studio's Sliding bars effect, at its own settings (StreamFX's shader settings don't carry over))"});
    // The table answers by exact text, the built-ins under their own names.
    EXPECT_TRUE(is_cut_transition(transition_by_obs_name(done.by_name, "fade", 10)->kind));
    EXPECT_EQ(transition_by_obs_name(done.by_name, "Fade", 10)->name, "Fade");
    EXPECT_TRUE(is_cut_transition(transition_by_obs_name(done.by_name, "Cut", 10)->kind));
    EXPECT_FALSE(transition_by_obs_name(done.by_name, "FADE", 10));

    for (const auto& [duration, ms] : {std::pair{"0.5", 300u}, std::pair{"1200.9", 1200u},
                                       std::pair{"\"500\"", 300u}}) {
        ImportReport unused;
        EXPECT_EQ(converted(std::string(R"({"transition_duration":)") + duration + "}", unused)
                      .duration_ms,
                  ms)
            << duration;
    }
}

TEST(ObsTransitionConversion, MoveKeepsWhatOurMoveCanAndSaysWhatItCant) {
    ImportReport report;
    const ObsTransitions done = converted(one(R"({"name":"Mv","id":"move_transition",
        "settings":{"transition_in":"Slide","curve_in":0.4,"position_out":46,
                    "easing_match":0,"name_part_match":true,"zoom_in":false}})"),
                                          report);
    ASSERT_EQ(done.saved.size(), 1u);
    const MoveSettings& move = std::get<MoveSettings>(done.saved[0].kind);
    EXPECT_EQ(move.enter.from, MoveFrom::left);  // 6: edge and left
    EXPECT_FALSE(move.enter.zoom);
    EXPECT_FALSE(move.enter.fade);
    EXPECT_EQ(move.exit.from, MoveFrom::left);  // 46: edge, left and bottom
    EXPECT_EQ(move.glide, (Easing{Curve::linear, EaseMode::in_out}));
    EXPECT_TRUE(move.match_names);
    EXPECT_EQ(done.notes,
              std::vector<std::string>{
                  R"("Mv" (Move) came across without: transition_in "Slide" (Studio fades or not); position_out comes from a corner (Studio uses its side); matching by part of a name or its last word (Studio matches names that differ only by their numbers); curve_in (a curved path; Studio glides straight))"});

    std::vector<std::string> notes;
    const MoveEdge centre = move_edge_from_obs(
        fx::parsed(R"({"p":1,"t":"Fade out","e":2,"f":9})"), notes, "p", "z", "t", "e", "f", 6);
    EXPECT_EQ(centre.from, MoveFrom::center);
    EXPECT_TRUE(centre.zoom);
    EXPECT_TRUE(centre.fade);
    EXPECT_EQ(centre.easing, (Easing{Curve::bounce, EaseMode::out}));
    EXPECT_TRUE(notes.empty());
}

TEST(ObsTransitionChoices, TheDefaultAndEachScenesOwnComeAcrossByName) {
    const ImportedCollection done = fx::imported(R"({
        "transitions":[{"name":"Swoosh","id":"slide_transition"}],
        "transition_duration":700,
        "current_transition":"Swoosh",
        "quick_transitions":[{},{}],
        "sources":[
          {"id":"scene","name":"Intro","uuid":"81111111-2222-4333-8444-555555555555",
           "private_settings":{"transition":" Cut ","transition_duration":2.5}},
          {"id":"scene","name":"Talk","uuid":"91111111-2222-4333-8444-555555555555",
           "private_settings":{"transition":"Swoosh","transition_duration":45000}},
          {"id":"scene","name":"Gone","uuid":"a1111111-2222-4333-8444-555555555555",
           "private_settings":{"transition":"Removed"}}]})");
    const ModelState& state = done.collection;
    ASSERT_EQ(state.transitions.size(), 1u);
    EXPECT_EQ(state.transition.kind, TransitionKind(transition_kinds::Slide{}));
    EXPECT_EQ(state.transition.duration_ms, 700u);
    const Scene* intro = fx::scene_named(state, "Intro");
    ASSERT_TRUE(intro && intro->transition_in);
    EXPECT_TRUE(is_cut_transition(intro->transition_in->kind));
    EXPECT_EQ(intro->transition_in->duration_ms, 300u);
    EXPECT_EQ(fx::scene_named(state, "Talk")->transition_in->duration_ms, 20000u);
    EXPECT_FALSE(fx::scene_named(state, "Gone")->transition_in.has_value());
    EXPECT_EQ(done.report.transition_notes,
              (std::vector<std::string>{R"(saved "Swoosh" (slide))", R"(default "Swoosh", 700 ms)",
                                        R"("Intro" comes on air with "Cut", 300 ms)",
                                        R"("Talk" comes on air with "Swoosh", 20000 ms)"}));
    EXPECT_EQ(done.report.transitions_left,
              (std::vector<std::string>{
                  R"("Gone" came on air with "Removed", which isn't in the collection's transition list any more (removed from OBS); it plays the default)",
                  "2 quick transitions (studio mode's one-click buttons) aren't in Studio yet"}));

    // A scene without a uuid, and the earlier of two scenes that share one, keep their own
    // transition on the scene they became.
    const ImportedCollection unnamed = fx::imported(R"({"sources":[
          {"id":"scene","name":"Plain","private_settings":{"transition":"Cut"}},
          {"id":"scene","name":"Early","uuid":"b1111111-2222-4333-8444-555555555555",
           "private_settings":{"transition":"Cut"}},
          {"id":"scene","name":"Late","uuid":"b1111111-2222-4333-8444-555555555555"}]})");
    for (const char* name : {"Plain", "Early"}) {
        const Scene* scene = fx::scene_named(unnamed.collection, name);
        ASSERT_NE(scene, nullptr) << name;
        ASSERT_TRUE(scene->transition_in.has_value()) << name;
        EXPECT_TRUE(is_cut_transition(scene->transition_in->kind)) << name;
    }
    ASSERT_NE(fx::scene_named(unnamed.collection, "Late"), nullptr);
    EXPECT_FALSE(fx::scene_named(unnamed.collection, "Late")->transition_in.has_value());

    const ImportedCollection plain = fx::imported(R"({"current_transition":"Gone"})");
    EXPECT_EQ(plain.report.transitions_left,
              std::vector<std::string>{
                  R"(the default "Gone" isn't in the collection's transition list; Studio cuts until one is picked)"});
    const ImportedCollection builtin = fx::imported("{}");
    EXPECT_EQ(builtin.collection.transition.kind, TransitionKind(transition_kinds::Fade{}));
    EXPECT_EQ(builtin.report.transition_notes,
              std::vector<std::string>{R"(default "Fade", 300 ms)"});
}

}  // namespace obs_transitions_cases
}  // namespace
}  // namespace tandra
