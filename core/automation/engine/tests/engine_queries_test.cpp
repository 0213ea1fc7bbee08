// The snapshot questions the engine and the frame clock ask, and the picture tracks.

#include <gtest/gtest.h>

#include "automation/engine/engine_queries.h"
#include "automation/engine/tests/engine_fixture.h"
#include "automation/variables/session_variables.h"

namespace tandra::testing {
namespace {

TEST(EngineQueries, TheStudiosQuestionsOfASnapshot) {
    Studio studio;
    const Uuid camera = add_source(studio.initial, "Camera", "tandra.camera");
    Rule stopped = rule_named("Camera gone", Trigger(TriggerSourceStopped{camera, 3000, true}), {});
    studio.add(stopped);
    Rule colour = rule_named("Logo gone", Trigger(TriggerSourceStopped{studio.logo, 3000, true}), {});
    studio.add(colour);
    Rule off = rule_named("Off", Trigger(TriggerSourceStopped{camera, 3000, true}), {});
    off.enabled = false;
    studio.add(off);
    edit_layer(studio.initial, studio.layer, [](Item& item) { item.label = "Corner logo"; });

    EXPECT_EQ(main_program_scene(studio.initial), studio.start_scene);
    EXPECT_EQ(stopped_trigger_sources(studio.initial), std::set<Uuid>{camera});
    EXPECT_EQ(describe_layer(studio.initial, studio.layer), "Corner logo in X");
    EXPECT_EQ(describe_layer(studio.initial, new_id()), "a layer");
    EXPECT_EQ(front_window_variables("C:\\Games\\Quake.EXE", "Quake"),
              (std::map<std::string, std::string>{{"front.app", "Quake"},
                                                  {"front.program", "C:\\Games\\Quake.EXE"},
                                                  {"front.window", "Quake"},
                                                  {"trigger.app", "Quake"},
                                                  {"trigger.program", "C:\\Games\\Quake.EXE"},
                                                  {"trigger.window", "Quake"}}));
    studio.start();
    EXPECT_EQ(current_scene_name(), "Start");  // published as the engine starts
}

TEST(EngineQueries, PictureStretchesBreakAfterMoreThanHalfASecond) {
    Studio studio;
    studio.start();
    EngineState& engine = studio.state();
    const Uuid source = new_id();
    note_picture(engine, source, 7);
    studio.clock->advance(500);
    note_picture(engine, source, 7);  // the same picture: arrived, not changed
    PictureTrack track = *picture_track(engine, source);
    EXPECT_EQ(track.since, 0u);
    EXPECT_EQ(track.last_at, 500u);
    EXPECT_EQ(track.changed_at, 0u);
    studio.clock->advance(501);
    note_picture(engine, source, std::nullopt);  // without a fingerprint it always changed
    track = *picture_track(engine, source);
    EXPECT_EQ(track.since, 1001u);
    EXPECT_EQ(track.changed_since, 1001u);
    EXPECT_EQ(picture_track(engine, new_id()), std::nullopt);
}

}  // namespace
}  // namespace tandra::testing
