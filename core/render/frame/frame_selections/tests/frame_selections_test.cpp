#include "render/frame/frame_selections/frame_selections.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tandra::render {
namespace {

Uuid id(uint8_t last) {
    Uuid u;
    u.bytes[15] = last;
    return u;
}

Filter filter(uint8_t n, std::string type, bool enabled) {
    Filter f;
    f.id = id(n);
    f.type_id = std::move(type);
    f.enabled = enabled;
    return f;
}

struct Snapshot {
    ModelState state;
    Uuid add(uint8_t n, std::string type, std::vector<std::pair<std::string, Value>> props = {},
             std::vector<Filter> filters = {}) {
        Source s;
        s.id = id(n);
        s.type_id = std::move(type);
        for (auto& [key, value] : props) {
            s.props.values.emplace(key, std::move(value));
        }
        s.filters = std::move(filters);
        state.sources = std::move(state.sources).set(s.id, share(std::move(s)));
        return id(n);
    }
    void add_scene(uint8_t n, std::vector<Item> items, std::vector<Filter> filters = {}) {
        Scene scene;
        scene.id = id(n);
        scene.layouts.emplace(id(200), SceneLayout{id(200), FrameSize{}, std::move(items)});
        scene.filters = std::move(filters);
        state.scenes = std::move(state.scenes).set(scene.id, share(std::move(scene)));
    }
};

Item item(ItemContent content, bool looked) {
    Item i;
    i.content = std::move(content);
    if (looked) {
        i.look = Look{};
    }
    return i;
}

TEST(FrameSelections, AnEmptySnapshotSelectsNothing) {
    const ModelState empty;
    EXPECT_TRUE(live_source_ids(empty).empty());
    EXPECT_TRUE(iso_record_source_ids(empty).empty());
    EXPECT_TRUE(media_source_ids(empty).empty());
    EXPECT_TRUE(slideshow_source_ids(empty).empty());
    EXPECT_TRUE(typing_text_source_ids(empty, 0).empty());
    EXPECT_TRUE(freeze_filter_ids(empty).empty());
    EXPECT_TRUE(looked_source_ids(empty).empty());
    EXPECT_TRUE(keep_existing_source_ids({id(1)}, empty).empty());
}

TEST(FrameSelections, KindsAreWholeTypeIds) {
    Snapshot s;
    s.add(1, "tandra.media");
    s.add(2, "tandra.media2");
    s.add(3, "tandra.slideshow");
    s.add(4, "tandra.camera", {{"iso_record", Value{true}}});
    s.add(5, "tandra.color", {{"iso_record", Value{true}}});
    s.add(6, "tandra.text");
    EXPECT_EQ(media_source_ids(s.state), (UuidHashSet{id(1)}));
    EXPECT_EQ(slideshow_source_ids(s.state), (UuidHashSet{id(3)}));
    EXPECT_EQ(live_source_ids(s.state), (UuidHashSet{id(1), id(4)}));
    // Only a type that records on its own keeps the flag.
    EXPECT_EQ(iso_record_source_ids(s.state), (UuidHashSet{id(4)}));
    EXPECT_EQ(keep_existing_source_ids({id(1), id(9), id(6)}, s.state),
              (UuidHashSet{id(1), id(6)}));
}

TEST(FrameSelections, TypingLastsUntilItsEndWhileTheTextIsUnchanged) {
    Snapshot s;
    s.add(1, "tandra.text", {{"text", Value{PropertyText{"hello"}}}});
    s.add(2, "tandra.text", {{"text", Value{PropertyText{"hello!"}}}});  // edited since
    s.add(3, "tandra.text");                                             // no text
    s.add(4, "tandra.text", {{"text", Value{int64_t{5}}}});
    s.add(5, "tandra.text.x", {{"text", Value{PropertyText{"hello"}}}});
    s.add(6, "tandra.text", {{"text", Value{PropertyText{"late"}}}});
    for (uint8_t n : {1, 2, 3, 4, 5}) {
        s.state.typing = std::move(s.state.typing).set(id(n), Typing{"hello", 1000, 0, 500});
    }
    // A start near the end of time does not wrap round to the past.
    s.state.typing = std::move(s.state.typing)
                         .set(id(6), Typing{"late", std::numeric_limits<int64_t>::max() - 10, 0,
                                            std::numeric_limits<uint64_t>::max()});
    EXPECT_EQ(typing_text_source_ids(s.state, 1499), (UuidHashSet{id(1), id(6)}));
    EXPECT_EQ(typing_text_source_ids(s.state, 1500), (UuidHashSet{id(6)}));
    EXPECT_EQ(typing_text_source_ids(s.state, 999), (UuidHashSet{id(1), id(6)}));
}

TEST(FrameSelections, FreezeFiltersAndLookedSources) {
    Snapshot s;
    s.add(1, "tandra.color", {},
          {filter(50, "tandra.filter.freeze", true), filter(51, "tandra.filter.freeze", false),
           filter(52, "tandra.filter.freezer", true)});
    s.add(2, "tandra.color");
    s.add_scene(10,
                {item(item_contents::Source{id(1)}, true), item(item_contents::Source{id(1)}, true),
                 item(item_contents::Source{id(2)}, false),
                 item(item_contents::Scene{id(11)}, true), item(item_contents::Divider{}, true)},
                {filter(60, "tandra.filter.freeze", true)});
    EXPECT_EQ(freeze_filter_ids(s.state), (UuidHashSet{id(50), id(60)}));
    EXPECT_EQ(looked_source_ids(s.state), (UuidHashSet{id(1)}));
}

TEST(FrameSelections, LevelsAreActiveOnlyAboveAThousandth) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> quiet = {0.001f, 0, -1, nan};
    const std::vector<float> loud = {0, 0.0011f};
    using Series = std::optional<std::span<const float>>;
    const std::vector<Series> none = {std::nullopt, std::nullopt};
    const std::vector<Series> only_quiet = {Series{quiet}, std::nullopt, Series{quiet}};
    const std::vector<Series> one_loud = {Series{quiet}, std::nullopt, Series{loud}};
    EXPECT_FALSE(levels_active(none));
    EXPECT_FALSE(levels_active(only_quiet));
    EXPECT_TRUE(levels_active(one_loud));
}

TEST(FrameSelections, NameSelectionsCopyTheNamesInOrder) {
    const std::map<std::string, int> table = {{"a", 0}, {"b", 1}, {"c", 2}, {"d", 1}};
    const std::set<std::string> held = {"b", "c", "x"};
    EXPECT_EQ(names_held_by(table, held), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(names_not_held_by(table, held), (std::vector<std::string>{"a", "d"}));
    EXPECT_EQ(names_not_held_by(table, std::set<std::string>{}),
              (std::vector<std::string>{"a", "b", "c", "d"}));
    const std::vector<std::string> asked = {"d", "x", "c", "a"};
    EXPECT_EQ(names_in_early_state(asked, table, [](int code) { return code; }),
              (std::vector<std::string>{"d", "a"}));
}

}  // namespace
}  // namespace tandra::render
