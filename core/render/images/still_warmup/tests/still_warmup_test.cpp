#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/records/values/name.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"
#include "render/images/still_warmup/still_warmup.h"

namespace tandra::render {
namespace {

const Uuid logo_id{{1}}, photo_id{{2}}, clock_id{{3}}, mirror_id{{4}}, gone_scene{{9}};

struct Collection {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid scene = state.scenes.begin()->first;

    void add(const Uuid& id, std::string type, std::string file = {}) {
        Source source;
        source.id = id;
        source.name = *parse_name("Source " + std::to_string(id.bytes[0]));
        source.type_id = std::move(type);
        if (!file.empty()) {
            source.props.values.insert_or_assign("file", Value(PropertyPath{std::move(file)}));
        }
        state.sources.insert_or_assign(id, std::make_shared<const Source>(std::move(source)));
    }
    void mirror(const Uuid& id, const Uuid& target) {
        Source source;
        source.id = id;
        source.name = *parse_name("Mirror");
        source.type_id = "tandra.mirror";
        source.props.values.insert_or_assign("source", Value(PropertyNodeRef{target}));
        state.sources.insert_or_assign(id, std::make_shared<const Source>(std::move(source)));
    }
};

// The picture side, recording what it was asked.
struct FakeLoader {
    std::set<std::string> settled, uploading;
    std::vector<std::string> loads, hurries;

    StillPictureLoader loader() {
        StillPictureLoader l;
        l.pick_image_file = [](const Source& source) -> std::optional<std::string> {
            const PropertyPath* file = property_if<ValueKind::path>(source.props, "file");
            if (file == nullptr) {
                return std::nullopt;
            }
            return file->text;
        };
        l.settled = [this](std::string_view p) { return settled.contains(std::string(p)); };
        l.uploading = [this](std::string_view p) { return uploading.contains(std::string(p)); };
        l.load = [this](const std::string& p) { loads.push_back(p); };
        l.hurry = [this](const std::string& p) { hurries.push_back(p); };
        return l;
    }
};

// The scene nests one that nests it back; a hidden layer and another canvas's layer show nothing.
TEST(StillWarmup, AScenesSourcesNowAreFoundThroughItsNestedScenesEachOnce) {
    using namespace tandra::testing;
    ModelState state = new_collection(64, 36, 30, "Scene");
    const Uuid scene = state.scenes.begin()->first;
    const Uuid inner = add_scene(state, "Inner");
    const Uuid shown = add_source(state, "Shown");
    const Uuid hidden = add_source(state, "Hidden");
    const Uuid nested = add_source(state, "Nested");
    add_layer(state, scene, item_contents::Source{shown});
    const Uuid hidden_item = add_layer(state, scene, item_contents::Source{hidden});
    add_layer(state, scene, item_contents::Scene{inner});
    add_layer(state, inner, item_contents::Source{nested});
    add_layer(state, inner, item_contents::Scene{scene});
    edit_scene(state, scene, [&](Scene& s) {
        for (auto& [canvas, layout] : s.layouts) {
            for (Item& item : layout.items) {
                item.visible = item.id != hidden_item;
            }
        }
        s.layouts[Uuid{{0x77}}].items.push_back(Item{});  // a canvas that is not the main one
    });
    std::vector<Uuid> got = scene_sources_now(state, scene, 0);
    std::ranges::sort(got);
    std::vector<Uuid> want{shown, nested};
    std::ranges::sort(want);
    EXPECT_EQ(got, want);
    EXPECT_TRUE(scene_sources_now(state, gone_scene, 0).empty());
}

struct TargetCase {
    const char* name;
    uint8_t kind;
    Uuid id;
    std::vector<Uuid> want;
};

TEST(StillWarmup, EachTargetKindWaitsForItsOwnSources) {
    Collection c;
    c.add(logo_id, "tandra.image", "logo.png");
    c.add(photo_id, "tandra.image", "photo.png");
    c.mirror(mirror_id, photo_id);
    std::vector<Uuid> asked_on_screen;
    WarmSceneSources scenes;
    // The scene shows the logo twice (two items) and the photo once.
    scenes.shown_now = [](const Uuid&) { return std::vector<Uuid>{photo_id, logo_id, logo_id}; };
    scenes.on_screen = [&](const Uuid& scene) {
        asked_on_screen.push_back(scene);
        return std::vector<Uuid>{clock_id, logo_id};
    };
    const std::vector<TargetCase> cases = {
        {"nothing to show", 0, {}, {}},
        {"kind 1", 1, {}, {}},
        {"kind 5", 5, {}, {}},
        {"a scene, each source once", 3, c.scene, {logo_id, photo_id}},
        {"a scene that is gone", 3, gone_scene, {}},
        {"a plain source", 4, logo_id, {logo_id}},
        {"a mirror stands for what it shows", 4, mirror_id, {photo_id}},
        {"what the drawn scene shows", 2, {}, {logo_id, clock_id}},
        {"a kind above 5 as kind 2", 7, {}, {logo_id, clock_id}},
    };
    for (const TargetCase& t : cases) {
        SCOPED_TRACE(t.name);
        asked_on_screen.clear();
        const std::vector<Uuid> got =
            warm_target_sources(c.state, WarmTarget{t.kind, t.id}, c.scene, scenes);
        EXPECT_EQ(got, t.want);
        if (t.kind == 2 || t.kind > 5) {
            EXPECT_EQ(asked_on_screen, std::vector<Uuid>{c.scene});  // the caller's scene
        } else {
            EXPECT_TRUE(asked_on_screen.empty());
        }
    }
}

TEST(StillWarmup, AFileAskedForTwiceIsHurriedNotQueuedAgain) {
    Collection c;
    c.add(logo_id, "tandra.image", "logo.png");
    FakeLoader fake;
    std::set<std::string, std::less<>> requested;
    bool pending = false;
    const StillPictureLoader loader = fake.loader();

    EXPECT_TRUE(warm_still_images(c.state, {logo_id}, loader, requested, pending));
    EXPECT_EQ(fake.loads, std::vector<std::string>{"logo.png"});
    EXPECT_TRUE(fake.hurries.empty());
    EXPECT_TRUE(pending);

    EXPECT_TRUE(warm_still_images(c.state, {logo_id}, loader, requested, pending));
    EXPECT_EQ(fake.loads.size(), 1u);  // never a second normal load
    EXPECT_EQ(fake.hurries, std::vector<std::string>{"logo.png"});

    fake.uploading.insert("logo.png");  // decoded, on its way to the card: wait, ask nothing
    EXPECT_TRUE(warm_still_images(c.state, {logo_id}, loader, requested, pending));
    EXPECT_EQ(fake.hurries.size(), 1u);

    fake.settled.insert("logo.png");
    pending = false;
    EXPECT_FALSE(warm_still_images(c.state, {logo_id}, loader, requested, pending));
    EXPECT_FALSE(pending);  // nothing on its way leaves the flag alone
}

struct PictureCase {
    const char* name;
    std::vector<Uuid> sources;
    bool want_waiting;
    std::vector<std::string> want_loads;
};

TEST(StillWarmup, OnlyPictureSourcesWithAFileThatIsNotReadyAreWaitedFor) {
    Collection c;
    c.add(logo_id, "tandra.image", "logo.png");    // not loaded yet
    c.add(photo_id, "tandra.image", "photo.png");  // already decoded
    c.add(clock_id, "tandra.media", "clip.mp4");   // not a still picture
    c.add(mirror_id, "tandra.image");              // names no file
    const std::vector<PictureCase> cases = {
        {"no sources", {}, false, {}},
        {"a decoded picture", {photo_id}, false, {}},
        {"a media file is no still", {clock_id}, false, {}},
        {"a picture source without a file", {mirror_id}, false, {}},
        {"a source the collection no longer has", {gone_scene}, false, {}},
        {"one missing among ready ones", {photo_id, clock_id, logo_id}, true, {"logo.png"}},
    };
    for (const PictureCase& t : cases) {
        SCOPED_TRACE(t.name);
        FakeLoader fake;
        fake.settled.insert("photo.png");
        std::set<std::string, std::less<>> requested;
        bool pending = false;
        EXPECT_EQ(warm_still_images(c.state, t.sources, fake.loader(), requested, pending),
                  t.want_waiting);
        EXPECT_EQ(pending, t.want_waiting);
        EXPECT_EQ(fake.loads, t.want_loads);
    }
}

// A clock that moves only when the wait sleeps, so the wait's bound is checked without time.
struct FakeTime {
    int64_t now = 1000;
    std::vector<int64_t> sleeps;
};

StillWarmupWait wait_with(FakeTime& time, std::function<std::optional<bool>()> try_once) {
    StillWarmupWait wait;
    wait.try_once = std::move(try_once);
    wait.now_ms = [&time] { return time.now; };
    wait.sleep_ms = [&time](int64_t ms) {
        time.sleeps.push_back(ms);
        time.now += ms;
    };
    return wait;
}

TEST(StillWarmup, TheWaitEndsWhenReadyWithoutARendererOrAfterTwoSeconds) {
    {
        SCOPED_TRACE("ready at once: no pause");
        FakeTime time;
        EXPECT_TRUE(wait_for_still_pictures(wait_with(time, [] { return false; })));
        EXPECT_TRUE(time.sleeps.empty());
    }
    {
        SCOPED_TRACE("ready on the third try: two pauses of 10 ms");
        FakeTime time;
        int tries = 0;
        EXPECT_TRUE(wait_for_still_pictures(wait_with(time, [&] { return ++tries < 3; })));
        EXPECT_EQ(tries, 3);
        EXPECT_EQ(time.sleeps, (std::vector<int64_t>{10, 10}));
    }
    {
        SCOPED_TRACE("no renderer: stops at once");
        FakeTime time;
        int tries = 0;
        EXPECT_FALSE(wait_for_still_pictures(wait_with(time, [&]() -> std::optional<bool> {
            ++tries;
            return std::nullopt;
        })));
        EXPECT_EQ(tries, 1);
        EXPECT_TRUE(time.sleeps.empty());
    }
    {
        SCOPED_TRACE("a picture that never arrives: the switch goes ahead after 2 s");
        FakeTime time;
        int tries = 0;
        EXPECT_FALSE(wait_for_still_pictures(wait_with(time, [&] {
            ++tries;
            return true;
        })));
        EXPECT_EQ(time.now - 1000, still_warmup_limit_ms);
        EXPECT_EQ(tries, 201);  // the first try, then one after each 10 ms pause
    }
}

}  // namespace
}  // namespace tandra::render
