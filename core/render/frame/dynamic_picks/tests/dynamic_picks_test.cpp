#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "render/frame/dynamic_picks/dynamic_picks.h"

namespace tandra::render {
namespace {

const Uuid dynamic{{0xD}};
const Uuid camera_a{{0xA}};
const Uuid camera_b{{0xB}};

struct Sources {
    std::set<Uuid> exist{dynamic, camera_a, camera_b};
    std::set<Uuid> ready{camera_a};
    std::vector<Uuid> ensured;

    DynamicPickPorts ports() {
        return {[this](const Uuid& id) { return exist.contains(id); },
                [this](const Uuid& id) { return ready.contains(id); },
                [this](const Uuid& id) { ensured.push_back(id); }};
    }
};

void tick(DynamicPicks& state, Sources& s, std::optional<Uuid> target) {
    const std::vector<DynamicSourceRow> rows = {{dynamic, target}};
    compute_dynamic_picks(state, rows, s.ports());
}

TEST(DynamicPicks, ANewTargetIsShownOnceReadyAndTheOldOneUntilThen) {
    Sources s;
    DynamicPicks state;
    tick(state, s, camera_a);
    EXPECT_EQ(state.picks.at(dynamic), camera_a);
    tick(state, s, camera_b);  // B has no picture yet
    EXPECT_EQ(state.picks.at(dynamic), camera_a);
    EXPECT_EQ(state.waiting, std::set<Uuid>{camera_b});
    tick(state, s, camera_b);
    EXPECT_EQ(state.waiting, std::set<Uuid>{camera_b});  // every tick until ready
    s.ready.insert(camera_b);
    tick(state, s, camera_b);
    EXPECT_EQ(state.picks.at(dynamic), camera_b);
    EXPECT_TRUE(state.waiting.empty());
    EXPECT_EQ(s.ensured.size(), 4u);  // the target's picture is asked for on every tick

    tick(state, s, std::nullopt);  // cleared: nothing, without waiting
    EXPECT_EQ(state.picks.at(dynamic), std::nullopt);

    // The first target not ready: nothing; the previous one deleted: nothing.
    DynamicPicks fresh;
    s.ready = {camera_a};
    tick(fresh, s, camera_b);
    EXPECT_EQ(fresh.picks.at(dynamic), std::nullopt);
    tick(fresh, s, camera_a);
    tick(fresh, s, camera_b);
    EXPECT_EQ(fresh.picks.at(dynamic), camera_a);
    s.exist.erase(camera_a);
    tick(fresh, s, camera_b);
    EXPECT_EQ(fresh.picks.at(dynamic), std::nullopt);
    // A target that is not a source at all is never ready.
    tick(fresh, s, Uuid{{0x77}});
    EXPECT_EQ(fresh.picks.at(dynamic), std::nullopt);

    // A dynamic source that left the collection leaves the picks.
    compute_dynamic_picks(fresh, {}, s.ports());
    EXPECT_TRUE(fresh.picks.empty());
}

TEST(DynamicPicks, OnlyPropertiesThatDisagreeWithThePicksAreSet) {
    struct Case {
        const char* name;
        std::optional<Uuid> pick;
        std::optional<PickedProperty> held;
        bool present;
        std::vector<PickChange> expected;
    };
    const Case cases[] = {
        {"already names its pick", camera_a, PickedProperty{true, camera_a}, true, {}},
        {"names another source",
         camera_b,
         PickedProperty{true, camera_a},
         true,
         {{dynamic, camera_b}}},
        {"no pick, names a source",
         std::nullopt,
         PickedProperty{true, camera_a},
         true,
         {{dynamic, std::nullopt}}},
        {"no pick, no property", std::nullopt, std::nullopt, true, {}},
        {"a pick, no property", camera_a, std::nullopt, true, {{dynamic, camera_a}}},
        {"a pick, another kind of value",
         camera_a,
         PickedProperty{false, std::nullopt},
         true,
         {{dynamic, camera_a}}},
        {"no pick, a reference to nothing",
         std::nullopt,
         PickedProperty{true, std::nullopt},
         true,
         {}},
        {"left the collection", camera_a, std::nullopt, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicPicks state;
        state.picks[dynamic] = c.pick;
        EXPECT_EQ(
            dynamic_pick_changes(
                state, [&](const Uuid&) { return c.present; }, [&](const Uuid&) { return c.held; }),
            c.expected);
    }
}

TEST(DynamicPicks, ReadinessFollowsTheSourcesKindAndItsMediaPolicies) {
    auto media = [] {
        ReadinessFacts f;
        f.type_id = "tandra.media";
        f.has_live_record = true;
        return f;
    };
    struct Case {
        const char* name;
        ReadinessFacts facts;
        bool ready;
    };
    ReadinessFacts image;
    image.type_id = "tandra.image";
    image.image_file = "a.png";
    ReadinessFacts image_held = image;
    image_held.still_held = true;
    ReadinessFacts no_file = image;
    no_file.image_file.reset();
    ReadinessFacts played_out = media();
    played_out.played_out = true;
    ReadinessFacts keep_showing = played_out;
    keep_showing.clear_when_done = false;
    ReadinessFacts obs_clears = played_out;
    obs_clears.obs_clear_on_media_end = true;
    ReadinessFacts obs_keeps_but_clear = played_out;
    obs_keeps_but_clear.obs_clear_on_media_end = false;
    obs_keeps_but_clear.clear_when_done = true;
    ReadinessFacts repeated = played_out;
    repeated.play_count = 2;
    ReadinessFacts unloaded = media();
    unloaded.player_unloaded = true;
    ReadinessFacts shown_no_restart = media();
    shown_no_restart.has_picture = true;
    shown_no_restart.player_unloaded = true;
    shown_no_restart.restart_when_shown = false;
    ReadinessFacts held = media();
    held.has_picture = true;
    held.hold_mark = true;
    ReadinessFacts held_anyway = held;
    held_anyway.show_anyway_mark = true;
    ReadinessFacts no_record = media();
    no_record.has_live_record = false;
    ReadinessFacts camera;
    camera.type_id = "tandra.camera";
    camera.live_kind = true;
    ReadinessFacts camera_on = camera;
    camera_on.has_live_record = true;
    camera_on.has_picture = true;
    ReadinessFacts text;
    text.type_id = "tandra.text";
    ReadinessFacts gone;
    gone.in_snapshot = false;
    gone.type_id = "tandra.camera";
    gone.live_kind = true;

    const Case cases[] = {
        {"an image not decoded yet", image, false},
        {"an image once its still is there", image_held, true},
        {"an image without a file", no_file, true},
        {"media played out, no policy", played_out, true},
        {"media played out, clear_when_done false", keep_showing, false},
        {"media played out, the import's clear_on_media_end", obs_clears, true},
        {"clear_when_done wins over the import's setting", obs_keeps_but_clear, true},
        {"media played out twice without repeat", repeated, false},
        {"media unloaded without a picture", unloaded, false},
        {"media with a picture, restart_when_shown false", shown_no_restart, true},
        {"media held", held, false},
        {"media held, shown anyway", held_anyway, true},
        {"media without a live record", no_record, false},
        {"a camera without a live record", camera, false},
        {"a camera with a picture", camera_on, true},
        {"a text source", text, true},
        {"a source not in the snapshot", gone, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(source_ready_to_show(c.facts), c.ready) << c.name;
    }
}

}  // namespace
}  // namespace tandra::render
