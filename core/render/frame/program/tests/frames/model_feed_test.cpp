// The clock over the real model link and a fake renderer: a still scene is drawn once and then
// repeated, a scene that moves by itself is drawn on every tick, and a camera's first picture
// gives it a layout size through the model thread.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>

#include "clock/animation/collection_activity.h"
#include "clock/clock_tick.h"
#include "render/frame/program/model_feed.h"
#include "clock/media_link.h"
#include "clock/tests/clock_fakes.h"
#include "model/automation/rule.h"
#include "model/collection/model_handle.h"
#include "model/collection/switcher_media_end.h"
#include "model/devices/capture_settings_size.h"
#include "model/state/tests/model_fixtures.h"
#include "model/state/tests/switcher_fixtures.h"
#include "render/common/audio_levels/meter_board.h"
#include "render/lettering/text/vars/text_vars.h"
#include "render/sources/media_control/media_control.h"
#include "testing/poll_until.h"

namespace tandra::clock {
namespace {

using namespace tandra::testing;
using namespace tandra::clock::testing;

ClockPacing fresh_pacing(const FakeTickClock& clock) {
    ClockPacing pacing;
    pacing.start = clock.now();
    return pacing;
}

// The draws of `ticks` clock ticks of the collection, after the renderer recorded what it drew.
int draws_over_ticks(const ModelState& model, int ticks) {
    auto state = std::make_shared<const ModelState>(model);
    AnimationSignals signals;
    signals.drawn_texts_fingerprint = timers_and_texts_fingerprint(*state);
    // The tokens' values drawn are recorded for the whole process: a renderer that ran before
    // in this program may have left those of another collection.
    render::remember_drawn_fingerprint(render::text_vars_fingerprint(*state));
    ClockRig rig;
    rig.shared.animation = &signals;  // what the tick raises, the feed's animation test reads
    feed_and_want_main(rig.shared,
                       std::make_shared<ModelClockFeed>(
                           1, [state] { return state; }, signals),
                       64, 36);
    ClockPacing pacing = fresh_pacing(rig.clock);
    for (int i = 0; i < ticks; ++i) {
        run_clock_tick(rig.shared, pacing, rig.clock);
    }
    return rig.renderer->draws;
}

struct Collection {
    ModelState state = new_collection(64, 36, 30, "Scene");
    Uuid scene = state.program.begin()->second;
};

TEST(ModelFeed, AStillSceneIsDrawnOnceAndThenRepeated) {
    Collection c;
    add_layer(c.state, c.scene,
              item_contents::Source{add_source(c.state, "Picture", "tandra.image")});
    EXPECT_EQ(draws_over_ticks(c.state, 5), 1);
}

TEST(ModelFeed, AMovingSceneIsDrawnOnEveryTick) {
    Collection camera;
    add_layer(camera.state, camera.scene,
              item_contents::Source{add_source(camera.state, "Camera", "tandra.camera")});
    EXPECT_EQ(draws_over_ticks(camera.state, 5), 5);

    Collection moving;
    const Uuid layer = add_layer(moving.state, moving.scene,
                                 item_contents::Source{add_source(moving.state, "Colour")});
    change_layer(moving.state, moving.scene, layer, [](Item& item) {
        item.motion = Motion{};
        item.motion->started_ms = 1'700'000'000'000;  // the fake clock's wall time
        item.motion->duration_ms = 60'000;
    });
    EXPECT_EQ(draws_over_ticks(moving.state, 5), 5);
}

// The first frame that finds a camera's picture sends its layout size to the model thread, which
// commits it; the next frames send nothing more.
TEST(ModelFeed, ACamerasFirstPictureGivesItALayoutSizeInTheCollection) {
    Collection c;
    const Uuid camera = add_source(c.state, "Cam", "tandra.camera");
    add_layer(c.state, c.scene, item_contents::Source{camera});
    std::unique_ptr<ModelHandle> model = spawn_model(c.state, std::nullopt);
    const ModelClient client = model_client(*model);
    auto sizes = std::make_shared<CollectionCaptureSizes>(
        [client](Transaction edit) { EXPECT_TRUE(send_without_waiting(client, std::move(edit))); });
    ClockRig rig;
    rig.renderer->live_pictures = {{camera, 640, 360}};
    feed_and_want_main(rig.shared,
                       std::make_shared<ModelClockFeed>(
                           1, [client] { return client_snapshot(client); }, sizes),
                       64, 36);
    ClockPacing pacing = fresh_pacing(rig.clock);
    for (int i = 0; i < 3; ++i) {
        run_clock_tick(rig.shared, pacing, rig.clock);
    }
    ASSERT_EQ(rig.renderer->draws, 3);
    std::optional<CaptureSize> laid;
    poll_until([&] {
        laid = camera_layout_size(**model_snapshot(*model)->sources.find(camera));
        return laid.has_value();
    });
    EXPECT_EQ(laid, (CaptureSize{640, 360}));
    EXPECT_EQ(std::ranges::count(rig.lines,
                                 "capture: \"Cam\" lays out at 640x360 (first picture 640x360)\n"),
              1);
}

// A web page the studio-mode preview shows runs as one on air does, so that the renderer tells
// its paints; the preview's other sources, and a page no view shows, are left as they were.
TEST(ModelFeed, AWebPageOnlyTheStudioPreviewShowsIsInUse) {
    Collection c;
    const Uuid previewed = add_scene(c.state, "Next");
    const Uuid page = add_source(c.state, "Page", "tandra.browser");
    add_layer(c.state, previewed, item_contents::Source{page});
    add_layer(c.state, previewed, item_contents::Source{add_source(c.state, "Cam", "tandra.camera")});
    add_layer(c.state, add_scene(c.state, "Later"),
              item_contents::Source{add_source(c.state, "Unseen", "tandra.browser")});
    EXPECT_TRUE(model_source_use(c.state, 0, false).always_in_use.empty());
    c.state.preview = previewed;
    EXPECT_EQ(model_source_use(c.state, 0, false).always_in_use, std::vector<Uuid>{page});
}

TEST(ModelFeed, TheVirtualCamerasOwnSceneIsInUseWhileTheCameraRunsAndIsolatedFlagsCount) {
    Collection c;
    const Uuid other = add_scene(c.state, "Camera scene");
    const Uuid shown = add_source(c.state, "Shown", "tandra.camera");
    add_layer(c.state, other, item_contents::Source{shown});
    c.state.vcam_scene = other;
    EXPECT_EQ(model_source_use(c.state, 0, true).vcam_scene_sources, std::vector<Uuid>{shown});
    EXPECT_TRUE(model_source_use(c.state, 0, false).vcam_scene_sources.empty());
    c.state.vcam_scene = Uuid{{0x42}};  // a scene that is gone
    EXPECT_TRUE(model_source_use(c.state, 0, true).vcam_scene_sources.empty());

    EXPECT_FALSE(model_source_use(c.state, 0, false).some_source_records_alone);
    set_source_property(c.state, shown, "iso_record", Value{true});
    EXPECT_TRUE(model_source_use(c.state, 0, false).some_source_records_alone);
}

// A scene an output shows on its own, off the air: the sources it shows through nested scenes,
// and whether one of them moves by itself, so that its picture is drawn again every tick; a web
// page's paints are the tick's to tell.
TEST(ModelFeed, AScenesSourcesAndItsMotionAreFoundOffTheAir) {
    Collection c;
    const Uuid still = add_scene(c.state, "Still");
    const Uuid picture = add_source(c.state, "Picture", "tandra.image");
    add_layer(c.state, still, item_contents::Source{picture});
    const Uuid inner = add_scene(c.state, "Inner");
    const Uuid camera = add_source(c.state, "Camera", "tandra.camera");
    add_layer(c.state, inner, item_contents::Source{camera});
    const Uuid outer = add_scene(c.state, "Outer");
    add_layer(c.state, outer, item_contents::Scene{inner});
    add_layer(c.state, outer, item_contents::Source{picture});
    // A web page's paints are told by the renderer, in the tick's `animating`: it moves nothing.
    const Uuid overlay = add_scene(c.state, "Overlay");
    const Uuid page = add_source(c.state, "Page", "tandra.browser");
    add_layer(c.state, overlay, item_contents::Source{page});
    auto state = std::make_shared<const ModelState>(c.state);
    ModelClockFeed feed(1, [state] { return state; });
    const TickSnapshot snapshot = feed.snapshot_at(0);
    struct Case {
        const char* what;
        Uuid scene;
        std::set<Uuid> sources;
        bool moves;
    };
    const Case cases[] = {
        {"a still scene", still, {picture}, false},
        {"a camera in a nested scene", outer, {camera, picture}, true},
        {"a web page", overlay, {page}, false},
        {"a scene that is gone", Uuid{{0x42}}, {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<Uuid> shown = feed.scene_sources(snapshot, k.scene, 0);
        EXPECT_EQ(std::set<Uuid>(shown.begin(), shown.end()), k.sources);
        EXPECT_EQ(feed.scene_moves(snapshot, k.scene, 0), k.moves);
    }
    EXPECT_TRUE(ModelClockFeed(1, [] { return nullptr; }).scene_sources({}, still, 0).empty())
        << "no collection";
}

// The tick's readings reach the collection's audio-level triggers: an enabled rule's source past
// its threshold answers true; a rule switched off, or a reading at the threshold, does not.
TEST(ModelFeed, TheTicksReadingsReachTheAudioLevelTriggersOfEnabledRules) {
    Collection c;
    const Uuid music = add_source(c.state, "Music", "tandra.audio_output");
    const std::string heard = uuid_text(music);
    TriggerAudioLevel trigger;
    trigger.source = music;
    trigger.direction = LevelDirection::above;
    trigger.threshold_db = -30;
    Rule rule;
    rule.id = Uuid{{0x51}};
    rule.enabled = true;
    rule.trigger = trigger;
    c.state.rules = std::move(c.state.rules).set(rule.id, share(rule));
    const SourceUseInputs inputs = model_source_use(c.state, 0, false);
    ASSERT_TRUE(inputs.level_triggers_past);
    EXPECT_TRUE(inputs.level_triggers_past({{heard, -10.0f}}));
    EXPECT_FALSE(inputs.level_triggers_past({{heard, -30.0f}}));
    EXPECT_FALSE(inputs.level_triggers_past({}));

    rule.enabled = false;
    c.state.rules = std::move(c.state.rules).set(rule.id, share(rule));
    EXPECT_FALSE(model_source_use(c.state, 0, false).level_triggers_past({{heard, -10.0f}}));
}

// The open core's meters are the tick's readings: the trigger hears a source's louder reading
// (its peak over its RMS), and without a core's audio there is no sink and nothing is heard.
TEST(ModelFeed, TheOpenCoresMetersTripTheAudioLevelTriggerThroughTheTicksSoundUse) {
    Collection c;
    const Uuid music = add_source(c.state, "Music", "tandra.audio_output");
    TriggerAudioLevel trigger;
    trigger.source = music;
    trigger.direction = LevelDirection::above;
    trigger.threshold_db = -12;
    Rule rule;
    rule.id = Uuid{{0x52}};
    rule.enabled = true;
    rule.trigger = trigger;
    c.state.rules = std::move(c.state.rules).set(rule.id, share(rule));
    const Uuid other{{0x77}};
    struct Case {
        const char* name;
        std::optional<render::MeterReadings> readings;
        bool sink;
        bool past;
    };
    const Case cases[] = {
        {"no core's audio", std::nullopt, false, false},
        {"a core that meters nothing", render::MeterReadings{}, true, false},
        {"the peak past the threshold", render::MeterReadings{{music, -10.0f, -14.0f}}, true, true},
        {"the RMS alone past it", render::MeterReadings{{music, std::nullopt, -11.0f}}, true, true},
        {"both at or below it", render::MeterReadings{{music, -12.0f, -20.0f}}, true, false},
        {"another source loud", render::MeterReadings{{other, 0.0f, 0.0f}}, true, false},
    };
    for (const Case& one : cases) {
        SourceUseInputs inputs = model_source_use(c.state, 0, false);
        add_meter_readings(inputs, one.readings);
        EXPECT_EQ(inputs.has_audio_sink, one.sink) << one.name;
        EXPECT_EQ(sound_use(inputs).level_trigger_past, one.past) << one.name;
    }
}

// A layer's border that follows a source's sound keeps a still scene drawing while the source is
// louder than the border's threshold: the tick hears it before anything is drawn, so the first
// loud moment after a still one is drawn too.
TEST(ModelFeed, ABorderFollowingSoundKeepsAStillSceneDrawingWhileItsSourceIsLoud) {
    Collection c;
    const Uuid mic = add_source(c.state, "Mic", "tandra.audio_output");
    const Uuid layer = add_layer(
        c.state, c.scene, item_contents::Source{add_source(c.state, "Picture", "tandra.image")});
    edit_layer(c.state, layer, [&](Item& item) {
        Border border;
        border.width = 4;
        BorderAudio audio;
        audio.follow = FollowSource{mic};
        audio.threshold_db = -40;
        border.audio = audio;
        item.look = Look{};
        item.look->border = border;
    });
    struct Case {
        const char* name;
        std::optional<render::MeterReadings> readings;
        int draws;
    };
    const Case cases[] = {
        {"no core's meters", std::nullopt, 1},
        {"the source above the threshold", render::MeterReadings{{mic, -10.0f, -20.0f}}, 5},
        {"the source at the threshold", render::MeterReadings{{mic, -40.0f, -45.0f}}, 1},
        {"another source loud", render::MeterReadings{{Uuid{{0x77}}, 0.0f, 0.0f}}, 1},
    };
    for (const Case& one : cases) {
        const uint64_t token =
            one.readings ? render::install_meter_reader([&one] { return *one.readings; }) : 0;
        EXPECT_EQ(draws_over_ticks(c.state, 5), one.draws) << one.name;
        if (one.readings) {
            render::remove_meter_reader(token);
        }
    }
    // The same through the tick's sound use: the border hears its source, strictly above.
    SourceUseInputs inputs = model_source_use(c.state, 0, false);
    ASSERT_TRUE(inputs.layers_hear_sound);
    add_meter_readings(inputs, render::MeterReadings{{mic, std::nullopt, -39.0f}});
    EXPECT_TRUE(sound_use(inputs).moves_picture);
    // Without a border that follows sound, no levels are kept and nothing moves.
    Collection plain;
    SourceUseInputs none = model_source_use(plain.state, 0, false);
    EXPECT_FALSE(none.layers_hear_sound);
    add_meter_readings(none, render::MeterReadings{{mic, 0.0f, 0.0f}});
    EXPECT_TRUE(sound_use(none).levels.empty());
    EXPECT_FALSE(sound_use(none).moves_picture);
}

TEST(ModelFeed, ATimedSwitchersMemberOnShowIsInUseAndAManualOneIsNot) {
    Collection c;
    const Uuid first = add_source(c.state, "First", "tandra.camera");
    const Uuid second = add_source(c.state, "Second", "tandra.camera");
    add_switcher(c.state, "Timed", {first, second},
                 {{"interval_ms", Value{int64_t{1000}}}, {"mode", Value{PropertyText{"timer"}}}});
    const std::vector<Uuid> at_start = model_source_use(c.state, 0, false).switcher_sources;
    const std::vector<Uuid> later = model_source_use(c.state, 1500, false).switcher_sources;
    ASSERT_EQ(at_start.size(), 1u);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_NE(at_start, later) << "the member on show moves on with the clock";
    EXPECT_TRUE(at_start[0] == first || at_start[0] == second);

    Collection manual;
    const Uuid one = add_source(manual.state, "One", "tandra.camera");
    add_switcher(manual.state, "Manual", {one}, {{"mode", Value{PropertyText{"manual"}}}});
    EXPECT_TRUE(model_source_use(manual.state, 0, false).switcher_sources.empty());
}

// The players' status records as the renderer's media table writes them, set by hand.
class ClipPlayers final : public MediaRegistry {
  public:
    void set_listener(std::function<void(const Uuid&)>) override {}
    std::optional<json::Value> status_of(const Uuid& source) const override {
        const auto found = statuses.find(source);
        if (found == statuses.end()) {
            return std::nullopt;
        }
        return media_control::media_status_json(found->second);
    }
    std::optional<uint64_t> pass_of(const Uuid& source) const override {
        const auto found = statuses.find(source);
        return found == statuses.end() ? std::nullopt : std::optional(found->second.pass);
    }
    std::vector<Uuid> sources() const override { return {}; }
    std::map<Uuid, media_control::MediaStatus> statuses;
};

// A switcher that moves on when its media ends, of two clips, shown in the scene on air or only
// in a scene nobody shows, driven by the running clock over the real model thread.
struct MediaEndRig {
    explicit MediaEndRig(bool on_air) {
        first = add_source(c.state, "Clip one", "tandra.media");
        second = add_source(c.state, "Clip two", "tandra.media");
        switcher = add_switcher(c.state, "Clips", {first, second},
                                {{"mode", Value{PropertyText{"media_end"}}}});
        const Uuid shown_in = on_air ? c.scene : add_scene(c.state, "Backstage");
        add_layer(c.state, shown_in, item_contents::Source{switcher});
        model = spawn_model(c.state, std::nullopt);
        const ModelClient client = model_client(*model);
        auto feed =
            std::make_shared<ModelClockFeed>(1, [client] { return client_snapshot(client); });
        feed->send_switcher_moves_with([client](std::vector<commands::SwitchSource> moves) {
            send_switcher_moves(client, std::move(moves));
        });
        *rig.shared.media.strict() = players;
        feed_and_want_main(rig.shared, feed, 64, 36);
        pacing.start = rig.clock.now();
    }
    // The first clip's player at `position_ms` of its 4 s on its `pass`, in `state`, looked at
    // now.
    void first_clip(media_control::MediaRunState state, uint64_t position_ms, uint64_t pass = 0,
                    bool looping = false) {
        media_control::MediaStatus status;
        status.duration_ms = 4000;
        status.position_ms = position_ms;
        status.at_ms = rig.clock.wall_ms;
        status.on_air = true;
        status.looping = looping;
        status.pass = pass;
        status.state = state;
        players->statuses[first] = status;
    }
    // The member the collection records the switcher on, after one tick.
    size_t member_after_tick() {
        run_clock_tick(rig.shared, pacing, rig.clock);
        rig.clock.wall_ms += 1000;
        const SwitcherAnchor* anchor = model_snapshot(*model)->switcher_anchors.find(switcher);
        return anchor ? anchor->to : 0;
    }

    Collection c;
    Uuid first, second, switcher;
    std::shared_ptr<ClipPlayers> players = std::make_shared<ClipPlayers>();
    std::unique_ptr<ModelHandle> model;
    ClockRig rig;
    ClockPacing pacing;
};

TEST(ModelFeed, AMediaEndSwitcherOnAirMovesOnOnceItsClipEndsAndNotBefore) {
    MediaEndRig on_air(true);
    using media_control::MediaRunState;
    EXPECT_EQ(on_air.member_after_tick(), 0u) << "no player has said anything yet";
    on_air.first_clip(MediaRunState::playing, 1500);
    EXPECT_EQ(on_air.member_after_tick(), 0u) << "the clip is still playing";
    on_air.first_clip(MediaRunState::paused, 1500);
    EXPECT_EQ(on_air.member_after_tick(), 0u) << "a paused clip has not ended";
    on_air.first_clip(MediaRunState::ended, 4000);
    EXPECT_EQ(on_air.member_after_tick(), 1u) << "the clip ended: on to the next member";
    // The first clip's player still says it ended; the second clip is on show now.
    EXPECT_EQ(on_air.member_after_tick(), 1u);
    EXPECT_EQ(on_air.member_after_tick(), 1u);
}

TEST(ModelFeed, AMediaEndSwitcherMovesOnWhenItsLoopingClipComesRound) {
    MediaEndRig on_air(true);
    using media_control::MediaRunState;
    on_air.first_clip(MediaRunState::playing, 3900, 0, true);
    EXPECT_EQ(on_air.member_after_tick(), 0u) << "the loop's first pass is still playing";
    on_air.first_clip(MediaRunState::playing, 300, 1, true);
    EXPECT_EQ(on_air.member_after_tick(), 1u) << "it came round: its media ended";
}

TEST(ModelFeed, AMediaEndSwitcherNobodyShowsStaysWhereItIs) {
    MediaEndRig backstage(false);
    backstage.first_clip(media_control::MediaRunState::ended, 4000);
    EXPECT_EQ(backstage.member_after_tick(), 0u);
    EXPECT_EQ(backstage.member_after_tick(), 0u);
}

}  // namespace
}  // namespace tandra::clock
