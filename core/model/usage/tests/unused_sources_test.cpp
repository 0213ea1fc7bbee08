// Finding the sources nothing uses: layers and node references, ownership, and any mention of a
// source's id text in the collection's records.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/usage/unused_sources.h"
#include "model/usage/uuids_in_text.h"
#include "model/state/tests/model_fixtures.h"
#include "base/unicode.h"

namespace tandra {
namespace {

using namespace testing;

constexpr std::string_view id_text = "0192f3a0-7a5e-7000-8000-7472616e7369";

TEST(IdTexts, AreFoundWhereNoHexDigitLeadsIntoThem) {
    const std::string upper = "0192F3A0-7A5E-7000-8000-7472616E7369";
    struct Case {
        std::string text;
        std::optional<std::string_view> excluded;
        std::set<std::string, std::less<>> found;
    };
    const std::vector<Case> cases = {
        {"\"" + std::string(id_text) + "\"", std::nullopt, {std::string(id_text)}},
        {"g" + std::string(id_text) + "ff", std::nullopt, {std::string(id_text)}},
        // Taken as it stands: the upper-case spelling is another text.
        {"[" + upper + "]", std::nullopt, {upper}},
        {"f" + std::string(id_text), std::nullopt, {}},
        {std::string(id_text.substr(0, 35)), std::nullopt, {}},
        {"0192f3a0_7a5e-7000-8000-7472616e7369", std::nullopt, {}},
        {std::string(id_text) + " " + upper, id_text, {upper}},
    };
    for (const Case& c : cases) {
        std::set<std::string, std::less<>> found;
        collect_id_texts(found, c.text, c.excluded);
        EXPECT_EQ(found, c.found) << c.text;
    }
}

class UnusedSources : public ::testing::Test {
  protected:
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid scene = *state.program.find(main_canvas_id(state));
};

TEST_F(UnusedSources, LayersAndReferencesOfUsedSourcesCountAsUse) {
    const Uuid placed = add_source(state, "Placed");
    add_layer(state, scene, item_contents::Source{placed});
    const Uuid mirrored = add_source(state, "Mirrored");
    set_node_ref(state, placed, "source", mirrored);
    const Uuid in_scene_filter = add_source(state, "Masked by");
    const Uuid scene_filter = add_filter(state, scene, "Mask");
    edit_scene(state, scene, [&](Scene& s) {
        s.filters.front().props.values["mask"] = PropertyNodeRef{in_scene_filter};
    });
    // Used by nothing that is used, yet named in the record of an unused source.
    const Uuid idle = add_source(state, "Idle");
    const Uuid named_by_idle = add_source(state, "Named by idle");
    set_node_ref(state, idle, "source", named_by_idle);
    const Uuid owned = add_source(state, "Owned by placed");
    edit_source(state, owned, [&](Source& s) { s.owner = placed; });
    // Owned sources are never listed, even when their owner is gone.
    const Uuid orphan = add_source(state, "Orphan");
    edit_source(state, orphan, [&](Source& s) { s.owner = new_id(); });
    const Uuid lonely = add_source(state, "Lonely");

    const std::set<Uuid> used = used_source_ids(state);
    for (const Uuid& id : {placed, mirrored, in_scene_filter, owned}) {
        EXPECT_TRUE(used.contains(id));
    }
    for (const Uuid& id : {idle, named_by_idle, orphan, lonely, scene_filter}) {
        EXPECT_FALSE(used.contains(id));
    }
    EXPECT_EQ(unused_sources(state), (std::vector<Uuid>{idle, lonely}));
    // No scene reaches the source a sceneless one names: it is not in any scene either.
    EXPECT_EQ(sources_in_no_scene(state), (std::vector<Uuid>{idle, named_by_idle, lonely}));
}

TEST_F(UnusedSources, AnIdTextInACollectionRecordCountsAsUse) {
    const auto named_in = [&](auto mention) {
        ModelState with = state;
        const Uuid source = add_source(with, "Source");
        mention(with, uuid_text(source));
        const std::vector<Uuid> unused = unused_sources(with);
        return std::ranges::find(unused, source) == unused.end();
    };
    EXPECT_TRUE(named_in([](ModelState& s, std::string text) {
        Rule rule;
        rule.id = new_id();
        rule.name = "Play " + text;
        s.rules = std::move(s.rules).set(rule.id, share(std::move(rule)));
    }));
    EXPECT_TRUE(named_in([](ModelState& s, std::string text) {
        Detector detector;
        detector.id = new_id();
        detector.name = text;
        s.detectors = std::move(s.detectors).set(detector.id, share(std::move(detector)));
    }));
    EXPECT_TRUE(named_in([](ModelState& s, std::string text) {
        AudioGroup group{new_id(), text};
        s.audio_groups = std::move(s.audio_groups).set(group.id, share(std::move(group)));
    }));
    EXPECT_TRUE(named_in([](ModelState& s, std::string text) {
        const Uuid note = add_source(s, "Note", "tandra.text");
        set_source_property(s, note, "text", PropertyText{text});
    }));
    // An upper-case spelling is not the id text, and a source never uses itself.
    EXPECT_FALSE(named_in([](ModelState& s, std::string text) {
        const Uuid group_id = new_id();
        s.audio_groups =
            std::move(s.audio_groups).set(group_id, share(AudioGroup{group_id, to_upper(text)}));
    }));
    EXPECT_FALSE(named_in([](ModelState& s, std::string text) {
        set_source_property(s, *parse_uuid_opt(text), "note", PropertyText{text});
    }));
}

// A record too deep to write hides what it mentions: no source may then be offered as unused,
// or one it names would be removed while still in use.
TEST_F(UnusedSources, ARecordThatCannotBeWrittenLeavesNoSourceUnused) {
    const Uuid named = add_source(state, "Named");
    const Uuid note = add_source(state, "Note", "tandra.text");
    set_source_property(state, note, "text", PropertyText{uuid_text(named)});
    const Uuid lonely = add_source(state, "Lonely");
    EXPECT_EQ(unused_sources(state), (std::vector<Uuid>{note, lonely}));

    json::Value deep = json::Array{};
    for (int depth = 0; depth < 130; ++depth) {
        deep = json::Array{std::move(deep)};
    }
    set_source_property(state, note, "layout", PropertyOpaque{std::move(deep)});
    ASSERT_FALSE(json::to_compact(**state.sources.find(note)));
    EXPECT_TRUE(unused_sources(state).empty());
}

TEST_F(UnusedSources, AnEmptyCollectionHasNone) {
    EXPECT_TRUE(unused_sources(state).empty());
}

}  // namespace
}  // namespace tandra
