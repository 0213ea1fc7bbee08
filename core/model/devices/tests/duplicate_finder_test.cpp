// The duplicate finder: sources that show the same thing, look-alike names that are not all the
// same thing, and layers stacked identically; and the keys it compares by.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "model/devices/duplicate_finder.h"
#include "model/devices/duplicate_keys.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace testing;

class DuplicateFinder : public ::testing::Test {
  protected:
    ModelState state = new_collection(1920, 1080, 30, "Scene");

    Uuid with(std::string_view name, std::string_view type_id, std::string_view key, Value value) {
        const Uuid id = add_source(state, name, type_id);
        set_source_property(state, id, key, std::move(value));
        return id;
    }
    Uuid camera(std::string_view name, std::string device) {
        return with(name, "tandra.camera", "device", PropertyText{std::move(device)});
    }
    std::vector<std::string> names(const std::vector<Uuid>& ids) const {
        std::vector<std::string> out;
        for (const Uuid& id : ids) {
            out.emplace_back((*state.sources.find(id))->name.text());
        }
        return out;
    }
};

TEST(DuplicateKeys, BaseNamesLoseCopyMarkersAndNumbers) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"  Title ", "title"},
        {"title copy", "title"},
        {"Title (2)", "title"},
        {"Title #3", "title"},
        {"Title-copy", "title"},
        {"Title_copy", "title"},
        {"Title (2) copy", "title"},
        {"Title copy 2", "title"},
        {"Camera - 12", "camera"},
        {"Cam2", "cam2"},
        {"Titlecopy", "titlecopy"},
        {"Title (two)", "title (two)"},
        {"2", "2"},
        {"(3)", ""},
        {"Scene__7", "scene"},
    };
    for (const auto& [name, base] : cases) {
        EXPECT_EQ(base_name_key(name), base) << name;
    }
}

TEST(DuplicateKeys, SettingTextsFoldPathsAndWriteOtherKindsAsJson) {
    const Value path = PropertyPath{"C:\\Clips\\A.mp4"};
    const Value enumerated = PropertyEnum{"C:\\Clips"};
    EXPECT_EQ(value_compare_key(&path), "c:/clips/a.mp4");
    EXPECT_EQ(value_compare_key(&enumerated), R"({"t":"enum","v":"C:\\Clips"})");
    EXPECT_EQ(value_compare_key(nullptr), std::nullopt);
}

TEST_F(DuplicateFinder, SourcesShowingOneThingGroupByTypeAndIdentity) {
    const Uuid camera_two = camera("Camera 2", "USB#VID_1");
    const Uuid cam = camera("Cam", "usb#vid_1");
    camera("Other", "usb#vid_2");
    // Owned by the camera: it comes and goes with it and is never offered for merging.
    const Uuid companion = camera("Cam mic", "usb#vid_1");
    edit_source(state, companion, [&](Source& s) { s.owner = cam; });
    const Uuid clip = with("Clip", "tandra.media", "file", PropertyPath{"C:\\Clips\\A.mp4"});
    const Uuid clip_again =
        with("Clip again", "tandra.media", "file", PropertyPath{"c:/clips/a.mp4"});
    // The same file shown as a picture is another type of thing.
    with("Picture", "tandra.image", "file", PropertyPath{"c:/clips/a.mp4"});
    with("Blank", "tandra.media", "file", PropertyPath{"  "});
    with("Blank too", "tandra.media", "file", PropertyPath{""});
    const Uuid speakers = with("Speakers", "tandra.audio_output", "device", PropertyEnum{"Out"});
    const Uuid typed = with("Typed", "tandra.audio_output", "device", PropertyText{" out "});
    with("Text", "tandra.text", "text", PropertyText{"Hello"});
    with("Text too", "tandra.text", "text", PropertyText{"Hello"});

    const std::vector<SameThingGroup> expected = {
        {"tandra.audio_output", "device:out", {speakers, typed}, {"device"}},
        {"tandra.camera", "camera:usb#vid_1", {cam, camera_two}, {}},
        {"tandra.media", "file:c:/clips/a.mp4", {clip, clip_again}, {}},
    };
    EXPECT_EQ(find_duplicates(state).same_thing, expected);

    set_source_property(state, cam, "capture_resolution", PropertyText{"1280x720"});
    set_source_property(state, camera_two, "capture_resolution", PropertyText{"1920x1080"});
    edit_source(state, cam, [](Source& s) { s.audio = AudioSettings{}; });
    edit_source(state, camera_two, [](Source& s) {
        s.audio = AudioSettings{};
        s.audio->muted = true;
    });
    EXPECT_EQ(find_duplicates(state).same_thing[1].differences,
              (std::vector<std::string>{"capture_resolution", "audio"}));
}

TEST_F(DuplicateFinder, ImportedSettingsMirrorsAndNdiReceiversCountAsWhatTheyShow) {
    const auto kept = [](std::string_view member, std::string_view text) {
        json::Object settings;
        settings.emplace(std::string(member), json::Value(std::string(text)));
        return Value(PropertyOpaque{json::Value(std::move(settings))});
    };
    // A file kept from an OBS import and a file chosen here name one clip.
    const Uuid imported = with("Imported clip", "tandra.media", "obs_settings",
                               kept("local_file", "C:\\Clips\\A.mp4"));
    const Uuid chosen = with("Clip", "tandra.media", "file", PropertyPath{"c:/clips/a.mp4"});
    const Uuid page = with("Page", "tandra.browser", "obs_settings", kept("url", "https://x.tv"));
    const Uuid page_too = with("Page too", "tandra.browser", "url", PropertyText{"https://x.tv"});
    const Uuid target = with("Target", "tandra.color", "size", PropertyText{"x"});
    const Uuid mirror = with("Mirror", "tandra.mirror", "source", PropertyNodeRef{target});
    const Uuid mirror_too = with("Mirror too", "tandra.mirror", "source", PropertyNodeRef{target});
    // One sender received at two bandwidths is two things; at the default one, one thing.
    const Uuid low = with("Low", "tandra.ndi", "ndi_name", PropertyText{"DESK (Cam)"});
    set_source_property(state, low, "bandwidth", PropertyText{"lowest"});
    const Uuid high = with("High", "tandra.ndi", "ndi_name", PropertyText{"DESK (Cam)"});
    const Uuid high_too = with("High too", "tandra.ndi", "ndi_name", PropertyText{"DESK (Cam)"});
    set_source_property(state, high_too, "bandwidth", PropertyText{"highest"});

    std::vector<std::vector<Uuid>> groups;
    for (const SameThingGroup& group : find_duplicates(state).same_thing) {
        groups.push_back(group.members);
    }
    const std::vector<std::vector<Uuid>> expected = {
        {page, page_too}, {chosen, imported}, {mirror, mirror_too}, {high, high_too}};
    EXPECT_EQ(groups, expected);
    EXPECT_EQ(source_content_key(**state.sources.find(imported)), "file:c:/clips/a.mp4");
    EXPECT_EQ(source_content_key(**state.sources.find(low)), "ndi_name:desk (cam)|1-2|lowest");
}

TEST_F(DuplicateFinder, DifferencesNameSettingsThenAudioThenFilters) {
    const auto filter = [](std::string name, std::string type_id, bool enabled, int64_t amount) {
        Filter f;
        f.id = new_id();
        f.name = std::move(name);
        f.type_id = std::move(type_id);
        f.enabled = enabled;
        f.props.values.insert_or_assign("amount", Value(amount));
        return f;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::string_view what;
        std::function<void(Source&)> second;
        std::vector<std::string> differences;
        bool to_both = false;
    };
    const std::vector<Case> cases = {
        {"alike", [](Source&) {}, {}},
        {"path spelled otherwise",
         [](Source& s) { s.props.values["file"] = PropertyPath{"C:\\A.MP4"}; },
         {}},
        {"setting changed and added",
         [](Source& s) {
             s.props.values["size"] = Value(int64_t{2});
             s.props.values["extra"] = Value(true);
         },
         {"extra", "size"}},
        // Text, path and url values compare by their text alone.
        {"path as text", [](Source& s) { s.props.values["file"] = PropertyText{"c:/a.mp4"}; }, {}},
        {"kind changed", [](Source& s) { s.props.values["file"] = Value(int64_t{3}); }, {"file"}},
        {"no sound", [](Source& s) { s.audio.reset(); }, {"audio"}},
        {"a NaN delay never matches",
         [&](Source& s) { s.audio->sync_offset = nan; },
         {"audio"},
         true},
        {"filter renamed",
         [&](Source& s) { s.filters = {filter("Other name", "tandra.filter.blur", true, 1)}; },
         {}},
        {"filter off",
         [&](Source& s) { s.filters = {filter("Blur", "tandra.filter.blur", false, 1)}; },
         {"filters"}},
        {"filter setting",
         [&](Source& s) { s.filters = {filter("Blur", "tandra.filter.blur", true, 2)}; },
         {"filters"}},
        {"filter added",
         [&](Source& s) { s.filters.push_back(filter("Glow", "tandra.filter.glow", true, 1)); },
         {"filters"}},
    };
    for (const Case& c : cases) {
        ModelState fresh = new_collection(1920, 1080, 30, "Scene");
        const auto make = [&](std::string_view name) {
            const Uuid id = add_source(fresh, name, "tandra.media");
            edit_source(fresh, id, [&](Source& s) {
                s.props.values["file"] = PropertyPath{"c:/a.mp4"};
                s.props.values["size"] = Value(int64_t{1});
                s.audio = AudioSettings{};
                s.filters = {filter("Blur", "tandra.filter.blur", true, 1)};
            });
            return id;
        };
        const Uuid first = make("First");
        const Uuid second = make("Second");
        edit_source(fresh, second, c.second);
        if (c.to_both) {
            edit_source(fresh, first, c.second);
        }
        EXPECT_EQ(setting_differences(fresh, {new_id(), first, second}), c.differences) << c.what;
    }
    EXPECT_TRUE(setting_differences(state, {new_id()}).empty());
}

TEST_F(DuplicateFinder, LookAlikesAreReportedOnlyWhenTheyShowDifferentThings) {
    const Uuid title = with("Title", "tandra.text", "text", PropertyText{"a"});
    const Uuid copy = with("title copy", "tandra.text", "text", PropertyText{"b"});
    const Uuid second = with("Title (2)", "tandra.text", "text", PropertyText{"c"});
    with("Other", "tandra.text", "text", PropertyText{"d"});
    EXPECT_TRUE(find_duplicates(state).look_alikes.empty());

    edit_source(state, second, [](Source& s) {
        s.type_id = "tandra.camera";
        s.props.values["device"] = PropertyText{"cam"};
    });
    const std::vector<LookAlikeGroup> expected = {{"title", {title, second, copy}}};
    EXPECT_EQ(find_duplicates(state).look_alikes, expected);

    // All three the same camera: one thing under three names, reported as such, not as look-alikes.
    for (const Uuid& id : {title, copy}) {
        edit_source(state, id, [](Source& s) {
            s.type_id = "tandra.camera";
            s.props.values["device"] = PropertyText{"CAM"};
        });
    }
    EXPECT_TRUE(find_duplicates(state).look_alikes.empty());
    EXPECT_EQ(names(find_duplicates(state).same_thing.front().members),
              (std::vector<std::string>{"Title", "Title (2)", "title copy"}));
}

TEST_F(DuplicateFinder, CandidatesSortByFoldedNameAndKeepIdOrderOnTies) {
    for (std::string_view name : {"Beta", "alpha", "\u00C4pfel", "Alpha", "Zebra"}) {
        add_source(state, name);
    }
    const Uuid owner = state.sources.begin()->first;
    const Uuid owned = add_source(state, "Aaron");
    edit_source(state, owned, [&](Source& s) { s.owner = owner; });
    std::vector<std::string> sorted;
    for (const Shared<Source>& source : duplicate_candidates(state)) {
        sorted.emplace_back(source->name.text());
    }
    EXPECT_EQ(sorted, (std::vector<std::string>{"alpha", "Alpha", "Beta", "Zebra", "\u00C4pfel"}));
}

TEST_F(DuplicateFinder, StackedLayersMatchInAllThatShows) {
    const Uuid scene = *state.program.find(main_canvas_id(state));
    const Uuid shown = add_source(state, "Logo");
    const Uuid labelled = add_layer(state, scene, item_contents::Source{shown});
    const Uuid plain = add_layer(state, scene, item_contents::Source{shown});
    const Uuid moved = add_layer(state, scene, item_contents::Source{shown});
    add_layer(state, scene, item_contents::Divider{});
    add_layer(state, scene, item_contents::Divider{});
    change_layer(state, scene, labelled, [](Item& item) {
        item.label = "Top logo";
        item.locked = true;
    });
    change_layer(state, scene, moved, [](Item& item) {
        Transform t;
        t.pos = {0.5, 0.5};
        item.placement = Free{t};
    });
    // The vertical layout holds a copy of the plain layer: layouts never group together.
    const Uuid vertical = add_canvas(state, "Vertical", canvas_roles::Vertical{});
    edit_scene(state, scene, [&](Scene& s) {
        Item copy = s.layouts.begin()->second.items[1];
        copy.id = new_id();
        s.layouts.emplace(vertical, SceneLayout{vertical, FrameSize{}, {copy}});
    });
    const std::vector<StackedGroup> expected = {{scene, main_canvas_id(state), {labelled, plain}}};
    EXPECT_EQ(find_duplicates(state).stacked, expected);
}

TEST(DuplicateRecords, WriteTheirMembersInFieldOrder) {
    const Uuid a{{1}};
    Duplicates report;
    report.same_thing = {{"tandra.camera", "camera:x", {a}, {"audio"}}};
    report.look_alikes = {{"title", {a}}};
    report.stacked = {{a, a, {a}}};
    const std::string id = "01000000-0000-0000-0000-000000000000";
    EXPECT_EQ(json::to_compact(report),
              R"({"same_thing":[{"type_id":"tandra.camera","identity":"camera:x","members":[")" +
                  id +
                  R"("],"differences":["audio"]}],"look_alikes":[{"base":"title","members":[")" +
                  id + R"("]}],"stacked":[{"scene":")" + id + R"(","canvas":")" + id +
                  R"(","items":[")" + id + R"("]}]})");
}

}  // namespace
}  // namespace tandra
