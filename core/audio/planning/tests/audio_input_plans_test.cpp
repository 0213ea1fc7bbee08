// A source's mixer settings become the engine's input as the mixer needs them: a linear gain, a
// bounded sync delay, the headphone modes, the bus sends and the enabled sound filters.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "audio/engine/input_plan.h"
#include "audio/planning/audio_input_plans.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/sources/filter.h"
#include "model/records/layers/item.h"
#include "model/records/layers/item_content.h"
#include "model/records/values/new_id.h"
#include "model/records/values/property_value.h"
#include "model/records/scenes/scene.h"
#include "model/records/sources/source.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

Source source_named(std::string_view name, std::string_view type_id = "tandra.media") {
    Source source;
    source.id = new_id();
    source.name = testing::test_name(name);
    source.type_id = std::string(type_id);
    return source;
}

Filter filter_of(std::string type_id, bool enabled, double db = 0) {
    Filter filter;
    filter.id = new_id();
    filter.name = type_id;
    filter.type_id = std::move(type_id);
    filter.enabled = enabled;
    filter.props.values.insert_or_assign("db", Value(db));
    return filter;
}

TEST(SourceInputPlan, TakesTheMixerSettingsAsTheEngineRunsThem) {
    struct Case {
        const char* what;
        AudioSettings settings;
        float gain;
        uint32_t sync_delay_ms;
        audio::MonitorMode monitor;
    };
    AudioSettings unity;
    unity.gain_db = 0.0f;
    AudioSettings silent;  // no gain at all
    AudioSettings half = unity;
    half.gain_db = -6.0206f;
    half.sync_offset = 0.0125;  // 12.5 ms rounds up
    half.monitor = Monitor::monitor_only;
    AudioSettings late = unity;
    late.sync_offset = 3.5;
    late.monitor = Monitor::monitor_and_output;
    AudioSettings early = unity;
    early.sync_offset = -0.2;
    AudioSettings loud = unity;
    loud.gain_db = 60.0f;  // beyond what the mixer takes
    AudioSettings wild = unity;
    wild.gain_db = NAN;
    wild.sync_offset = NAN;
    AudioSettings huge = unity;
    huge.gain_db = 1e30f;  // beyond what a float's linear gain holds
    huge.sync_offset = 1e12;
    const std::vector<Case> cases = {
        {"unity", unity, 1.0f, 0, audio::MonitorMode::Off},
        {"no gain is silent", silent, 0.0f, 0, audio::MonitorMode::Off},
        {"-6 dB, headphones only", half, 0.5f, 13, audio::MonitorMode::HeadphonesOnly},
        {"a long offset, headphones and stream", late, 1.0f, 2000,
         audio::MonitorMode::HeadphonesAndStream},
        {"a negative offset", early, 1.0f, 0, audio::MonitorMode::Off},
        {"+60 dB", loud, audio::max_input_gain, 0, audio::MonitorMode::Off},
        {"not a number", wild, 0.0f, 0, audio::MonitorMode::Off},
        {"+1e30 dB is the cap, not silence", huge, audio::max_input_gain, 2000,
         audio::MonitorMode::Off},
    };
    const Source source = source_named("Mic");
    for (const Case& c : cases) {
        const audio::InputPlan plan =
            source_input_plan(source, c.settings, audio::input_kind::Device{"mic"});
        EXPECT_NEAR(plan.gain, c.gain, 1e-4) << c.what;
        EXPECT_EQ(plan.sync_delay_ms, c.sync_delay_ms) << c.what;
        EXPECT_EQ(plan.monitor, c.monitor) << c.what;
        EXPECT_EQ(plan.id, uuid_text(source.id)) << c.what;
        EXPECT_EQ(plan.name, "Mic") << c.what;
        EXPECT_EQ(plan.kind, audio::InputKind(audio::input_kind::Device{"mic"})) << c.what;
    }
}

TEST(SourceInputPlan, KeepsPanMuteMonoTracksAndTheMonitorSendsAsBusSends) {
    AudioSettings settings;
    settings.gain_db = 0.0f;
    settings.pan = 0.25f;
    settings.muted = true;
    settings.mono = true;
    settings.tracks = 0b100101;
    settings.monitor_when = MonitorWhen::on_air;
    audio::InputPlan plain =
        source_input_plan(source_named("A"), settings, audio::input_kind::Pushed{});
    EXPECT_EQ(plain.pan, 0.25f);
    EXPECT_TRUE(plain.muted);
    EXPECT_TRUE(plain.mono);
    EXPECT_EQ(plain.tracks, 0b100101u);
    EXPECT_TRUE(plain.monitor_follows_air);
    EXPECT_FALSE(plain.bus_sends_set);

    settings.monitor_sends = std::array<float, 4>{0.0f, 0.5f, 1.0f, 0.25f};
    audio::InputPlan sent =
        source_input_plan(source_named("A"), settings, audio::input_kind::Pushed{});
    EXPECT_TRUE(sent.bus_sends_set);
    EXPECT_EQ(sent.bus_sends, (std::array<float, 4>{0.0f, 0.5f, 1.0f, 0.25f}));
}

TEST(AudioFilterChain, KeepsTheEnabledSoundFiltersInOrder) {
    Filter limiter = filter_of("tandra.filter.limiter", true);
    limiter.props.values.insert_or_assign("threshold_db", Value(-6.0));
    const std::vector<Filter> filters = {
        filter_of("tandra.filter.gain", true, 6),
        filter_of("tandra.filter.gain", false, 12),  // switched off
        filter_of("tandra.chroma_key", true),        // works on pictures
        limiter,
    };
    const std::vector<audio::FilterEntry> chain = audio_filter_chain(filters);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0].kind, "gain");
    EXPECT_EQ(chain[0].settings, std::vector<double>{6});
    EXPECT_EQ(chain[1].kind, "limiter");
    EXPECT_EQ(chain[1].settings, (std::vector<double>{-6, 60}));
}

TEST(PlanSourceInputs, PlansTheHeardSourcesThatASceneUses) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid scene = state.scene_order[0];
    const Uuid mic = testing::add_source(state, "Mic", "tandra.audio_input");
    const Uuid unused = testing::add_source(state, "Spare", "tandra.audio_input");
    const Uuid picture = testing::add_source(state, "Colour");
    for (const Uuid& id : {mic, unused}) {
        testing::edit_source(state, id, [](Source& s) {
            s.audio = AudioSettings{};
            s.audio->gain_db = 0.0f;
        });
    }
    testing::edit_source(state, mic, [](Source& s) {
        s.props.values.insert_or_assign("device", Value(PropertyText{"pipewire:usb_mic"}));
    });
    testing::add_layer(state, scene, item_contents::Source{mic});
    testing::add_layer(state, scene, item_contents::Source{picture});

    const std::vector<audio::InputPlan> plans = plan_source_inputs(state);
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].id, uuid_text(mic));
    EXPECT_EQ(plans[0].kind, audio::InputKind(audio::input_kind::Device{"pipewire:usb_mic"}));
}

TEST(PlanSourceInputs, TheHeadphonesOnAirSettingRulesTheSourcesThatFollowIt) {
    struct Case {
        MonitorWhen when;
        bool headphones_on_air;
        bool follows_air;
    };
    const std::vector<Case> cases = {
        {MonitorWhen::setting, false, false},
        {MonitorWhen::setting, true, true},
        {MonitorWhen::always, true, false},
        {MonitorWhen::on_air, false, true},
    };
    for (const Case& c : cases) {
        ModelState state = new_collection(1920, 1080, 60, "Scene");
        const Uuid id = testing::add_source(state, "Mic", "tandra.media");
        testing::edit_source(state, id, [&](Source& source) {
            source.audio = AudioSettings{};
            source.audio->gain_db = 0.0f;
            source.audio->monitor = Monitor::monitor_and_output;
            source.audio->monitor_when = c.when;
        });
        testing::add_layer(state, state.scene_order[0], item_contents::Source{id});
        const std::vector<audio::InputPlan> plans =
            plan_source_inputs(state, source_sound_kind, c.headphones_on_air);
        ASSERT_EQ(plans.size(), 1u);
        EXPECT_EQ(plans[0].monitor_follows_air, c.follows_air)
            << static_cast<int>(c.when) << " " << c.headphones_on_air;
    }
}

TEST(PlanSourceInputs, ASourceIsOnAirWhileTheProgramSceneShowsIt) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid program = state.scene_order[0];
    const Uuid other = testing::add_scene(state, "Other");
    const Uuid inner = testing::add_scene(state, "Inner");
    const Uuid silent = testing::add_scene(state, "Silent");
    testing::edit_scene(state, silent, [](Scene& s) { s.no_audio = true; });
    struct Shown {
        const char* name;
        Uuid scene;
        bool visible;
        bool on_air;
    };
    const std::vector<Shown> shown = {
        {"Mic", program, true, true},      {"Hidden", program, false, false},
        {"Elsewhere", other, true, false}, {"Nested", inner, true, true},
        {"Muffled", silent, true, false},
    };
    std::vector<Uuid> ids;
    for (const Shown& s : shown) {
        const Uuid id = testing::add_source(state, s.name, "tandra.media");
        testing::edit_source(state, id, [](Source& source) {
            source.audio = AudioSettings{};
            source.audio->gain_db = 0.0f;
        });
        const Uuid layer = testing::add_layer(state, s.scene, item_contents::Source{id});
        testing::edit_layer(state, layer, [&](Item& item) { item.visible = s.visible; });
        ids.push_back(id);
    }
    testing::add_layer(state, program, item_contents::Scene{inner});
    testing::add_layer(state, program, item_contents::Scene{silent});

    const std::vector<audio::InputPlan> plans = plan_source_inputs(state);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto plan = std::find_if(plans.begin(), plans.end(), [&](const audio::InputPlan& p) {
            return p.id == uuid_text(ids[i]);
        });
        ASSERT_NE(plan, plans.end()) << shown[i].name;
        EXPECT_EQ(plan->on_air, shown[i].on_air) << shown[i].name;
        EXPECT_EQ(plan->on_air_fade_ms, state.transition.duration_ms) << shown[i].name;
    }
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(PlanSourceInputs, UnshownSourcesSentAloneAreHeardAndSilentCamerasAreNot) {
    struct Case {
        const char* what;
        const char* type_id;
        bool shown;
        std::vector<std::pair<std::string, Value>> props;
        bool planned;
        AudioPresence presence = audio_presences::Unknown{};
    };
    const audio_presences::DetectedSilent found_silent{"no audio stream"};
    const std::vector<Case> cases = {
        {"unshown", "tandra.media", false, {}, false},
        {"unshown, recorded alone", "tandra.media", false, {{"iso_record", Value(true)}}, true},
        {"unshown, sent over the network",
         "tandra.media",
         false,
         {{"ndi_send", Value(PropertyText{"audio"})}},
         true},
        {"a camera with its sound off",
         "tandra.camera",
         true,
         {{"audio_device", Value(PropertyText{"none"})}},
         false},
        {"a camera on a chosen input",
         "tandra.camera",
         true,
         {{"audio_device", Value(PropertyText{"usb"})}},
         true},
        {"a media file found silent", "tandra.media", true, {}, false, found_silent},
        {"a web page found silent", "tandra.browser", true, {}, false, found_silent},
        {"a media file marked silent by the user",
         "tandra.media",
         true,
         {},
         true,
         audio_presences::MarkedSilent{}},
        {"an NDI source with its sound off", "tandra.ndi", true, {{"audio", Value(false)}}, false},
        {"an NDI source with its sound on", "tandra.ndi", true, {{"audio", Value(true)}}, true},
        {"an NDI source with a sound setting it cannot read",
         "tandra.ndi",
         true,
         {{"audio", Value(PropertyText{"off"})}},
         true},
        {"a chat overlay without an alert sound", "tandra.chat", true, {}, false},
        {"a chat overlay whose alert sound is none",
         "tandra.chat",
         true,
         {{"alert_sound", Value(PropertyText{"none"})}},
         false},
        {"a chat overlay with an alert sound",
         "tandra.chat",
         true,
         {{"alert_sound", Value(PropertyPath{"ding.wav"})}},
         true},
    };
    for (const Case& c : cases) {
        ModelState state = new_collection(1920, 1080, 60, "Scene");
        const Uuid id = testing::add_source(state, "Sound", c.type_id);
        testing::edit_source(state, id, [&](Source& source) {
            source.audio = AudioSettings{};
            source.audio_presence = c.presence;
            for (const auto& [key, value] : c.props) {
                source.props.values.insert_or_assign(key, value);
            }
        });
        if (c.shown) {
            testing::add_layer(state, state.scene_order[0], item_contents::Source{id});
        }
        EXPECT_EQ(plan_source_inputs(state).size(), c.planned ? 1u : 0u) << c.what;
    }
}

}  // namespace
}  // namespace tandra
