#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/persistent_map.h"
#include "base/uuid.h"
#include "json/record_io.h"
#include "json/testing/record_test_support.h"
#include "json/value.h"
#include "model/records/values/alias_entry.h"
#include "model/records/scenes/canvas.h"
#include "model/devices/capture_settings.h"
#include "model/devices/capture_sources.h"
#include "model/clip_wall/clip_wall_picking.h"
#include "model/commands/command.h"
#include "model/records/sources/filter.h"
#include "model/records/layers/item_content.h"
#include "model/state/model_state.h"
#include "model/records/values/name.h"
#include "model/records/values/property_value.h"
#include "model/automation/rule.h"
#include "model/records/scenes/scene.h"
#include "model/collection/selection_lists.h"
#include "model/records/sources/source.h"
#include "model/records/transitions/transition.h"
#include "model/effects/transition_pair.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace testing;

Uuid id(uint8_t first) { return Uuid{{first, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}; }

Source source_of(uint8_t first, std::string type_id, std::optional<Uuid> owner = std::nullopt) {
    Source source;
    source.id = id(first);
    source.name = test_name("s" + std::to_string(first));
    source.type_id = std::move(type_id);
    source.owner = owner;
    return source;
}

IdMap<Source> sources_map(std::vector<Source> sources) {
    IdMap<Source> map;
    for (Source& s : sources) {
        const Uuid key = s.id;
        map = std::move(map).set(key, share(std::move(s)));
    }
    return map;
}

std::vector<Uuid> ids_of(const SourceRefs& refs) {
    std::vector<Uuid> out;
    for (const Source* s : refs) {
        out.push_back(s->id);
    }
    return out;
}

TEST(SelectionLists, SourceSelectionsWalkTheirInputInOrder) {
    // Inserted out of order: map order is id order.
    const IdMap<Source> sources = sources_map({
        source_of(3, "tandra.dynamic"),
        source_of(1, "tandra.color", id(3)),
        source_of(2, "tandra.dynamic.old"),
        source_of(4, "tandra.dynamic", id(9)),
    });
    EXPECT_EQ(dynamic_source_ids(sources), (std::vector<Uuid>{id(3), id(4)}));
    EXPECT_EQ(ids_of(unowned_sources(sources)), (std::vector<Uuid>{id(2), id(3)}));

    const std::vector<Uuid> asked = {id(4), id(7), id(1), id(4)};
    const SourceRefs found = existing_sources(asked, sources);
    EXPECT_EQ(ids_of(found), (std::vector<Uuid>{id(4), id(1), id(4)}));
    EXPECT_EQ(found[0], sources.find(id(4))->get());  // borrowed, not copied
    EXPECT_EQ(sources_of_type(found, "tandra.dynamic"), (std::vector<Uuid>{id(4), id(4)}));
    EXPECT_EQ(sources_of_type(found, "tandra.Dynamic"), std::vector<Uuid>{});
}

TEST(SelectionLists, DeleteCommandsOnePerIdRepeatsIncluded) {
    EXPECT_EQ(delete_node_commands({}), std::vector<Command>{});
    EXPECT_EQ(delete_node_commands({id(2), id(1), id(2)}),
              (std::vector<Command>{commands::DeleteNode{id(2)}, commands::DeleteNode{id(1)},
                                    commands::DeleteNode{id(2)}}));
}

TEST(SelectionLists, IdLists) {
    const std::vector<Uuid> ids = {id(1), id(2), id(1), id(3)};
    EXPECT_EQ(ids_except(ids, id(1)), (std::vector<Uuid>{id(2), id(3)}));
    EXPECT_EQ(item_ids_except(ids, id(5), id(5), id(2)), (std::vector<Uuid>{id(1), id(1), id(3)}));
    EXPECT_EQ(item_ids_except(ids, id(5), id(6), id(2)), ids);

    const std::vector<std::pair<std::optional<Uuid>, std::optional<Uuid>>> entries = {
        {id(1), id(2)}, {std::nullopt, std::nullopt}, {id(3), std::nullopt}, {std::nullopt, id(4)}};
    EXPECT_EQ(first_present_id(entries), (std::vector<Uuid>{id(2), id(3), id(4)}));

    const IdMap<Source> first = sources_map({source_of(5, "t"), source_of(2, "t")});
    const IdMap<Source> second = sources_map({source_of(1, "t"), source_of(7, "t")});
    EXPECT_EQ(present_ids_minus(first, second, IdSet{}),
              (std::vector<Uuid>{id(2), id(5), id(1), id(7)}));
    const IdSet except = IdSet{}.set(id(5), {}).set(id(1), {});
    EXPECT_EQ(present_ids_minus(first, second, except), (std::vector<Uuid>{id(2), id(7)}));
}

TEST(SelectionLists, AliasSelections) {
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Namespace of_a = namespaces::FiltersOf{id(1)};
    const Namespace of_b = namespaces::FiltersOf{id(2)};
    add_alias(state, of_a, "Blur", id(10));
    add_alias(state, of_b, "blur", id(11));
    add_alias(state, of_a, "BLUR", id(12), true);
    add_alias(state, namespaces::Inputs{}, "Blur", id(12), true);
    add_alias(state, of_a, "Glow", id(12), true);

    std::vector<Uuid> targets;
    for (const AliasEntry* e : aliases_by_key(state.aliases, of_a, name_key("  bLuR "))) {
        targets.push_back(e->target);
    }
    EXPECT_EQ(targets, (std::vector<Uuid>{id(12), id(10)}));  // index order: "BLUR" first

    std::vector<std::string> names;
    for (const AliasEntry& e : obs_aliases_of_target(state.aliases, id(12), of_a)) {
        names.emplace_back(e.name.text());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"BLUR", "Glow"}));

    AliasRefs all;
    for (const auto& [key, entry] : state.aliases) {
        all.push_back(&entry);
    }
    const std::vector<AliasEntry> named = aliases_with_name(all, "\u00a0Blur\t");
    ASSERT_EQ(named.size(), 2u);  // exact text after trimming: not "blur" or "BLUR"
    EXPECT_EQ(named[0].target, id(12));
    EXPECT_EQ(named[1].target, id(10));
    EXPECT_EQ(alias_copies(all).size(), all.size());
    EXPECT_EQ(alias_copies(all)[2], *all[2]);
}

TEST(SelectionLists, PairsCanvasesFiltersAndRules) {
    PersistentMap<std::pair<Uuid, Uuid>, Transition> pairs;
    pairs = std::move(pairs).set({id(1), id(2)}, Transition{});
    pairs = std::move(pairs).set({id(3), id(1)}, Transition{});
    pairs = std::move(pairs).set({id(3), id(4)}, Transition{});
    const std::vector<TransitionPair> touching = transition_pairs_of(pairs, id(1));
    ASSERT_EQ(touching.size(), 2u);
    EXPECT_EQ(touching[0].to, id(2));
    EXPECT_EQ(touching[1].from, id(3));

    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid scene = state.scenes.begin()->first;
    const Uuid pinned = add_canvas(state, "Side", CanvasRole{canvas_roles::Vertical{}});
    add_canvas(state, "Other", CanvasRole{canvas_roles::Vertical{}});
    Canvas side = **state.canvases.find(pinned);
    side.program = program_bindings::Pinned{scene};
    state.canvases = std::move(state.canvases).set(pinned, share(std::move(side)));
    EXPECT_EQ(canvases_showing(state.canvases, scene), std::vector<Uuid>{pinned});
    EXPECT_EQ(canvases_showing(state.canvases, id(9)), std::vector<Uuid>{});

    Filter blur;
    blur.type_id = "tandra.blur";
    blur.enabled = false;
    const std::vector<FilterSummary> summaries = filter_summaries(std::vector<Filter>{blur});
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].type_id, "tandra.blur");
    EXPECT_FALSE(summaries[0].enabled);
    EXPECT_EQ(summaries[0].props, *json::to_compact(blur.props));

    Rule rule;
    rule.id = id(4);
    state.rules = std::move(state.rules).set(id(4), share(rule));
    const std::vector<RuleText> rules = rules_as_json(state.rules);
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].id, id(4));
    EXPECT_EQ(rules[0].json, *json::to_compact(rule));
}

TEST(SelectionLists, TileKeysAndSameCaptureEntries) {
    const std::vector<VisibleTile> tiles = {{.tile = 7}, {.tile = 2}, {.tile = 7}};
    EXPECT_EQ(record_keys(tiles), (std::vector<uint32_t>{7, 2, 7}));  // the caller de-duplicates
    EXPECT_EQ(record_keys({}), std::vector<uint32_t>{});

    namespace ci = capture_identities;
    const CaptureSource cam_a{id(1), ci::Camera{"usb cam"}};
    const CaptureSource display{id(2), ci::Display{"usb cam"}};  // same text, other kind
    const CaptureSource cam_b{id(3), ci::Camera{"usb cam 2"}};
    const CaptureSource cam_c{id(4), ci::Camera{"usb cam"}};
    const std::vector<CaptureSource> entries = {cam_a, display, cam_b, cam_c};
    EXPECT_EQ(same_input_entries(entries, cam_c), (std::vector<CaptureSource>{cam_a, cam_c}));
    EXPECT_EQ(same_input_entries(entries, CaptureSource{id(9), ci::AnyFullscreen{}}),
              std::vector<CaptureSource>{});
}

TEST(SelectionLists, DifferingPropertiesCompareEverySourceWithTheFirst) {
    const auto with = [](std::map<std::string, Value> values) {
        Source source = source_of(1, "tandra.media");
        for (auto& [key, value] : values) {
            source.props.values.insert_or_assign(key, std::move(value));
        }
        return source;
    };
    const Source first =
        with({{"file", PropertyPath{"C:\\Clips\\A.mp4"}}, {"loop", true}, {"speed", int64_t{1}}});
    const Source second = with({{"file", PropertyPath{"c:/clips/a.MP4"}},  // the same file
                                {"loop", true},
                                {"speed", int64_t{1}},
                                {"volume", 0.5}});
    const Source third =
        with({{"file", PropertyPath{"c:/clips/a.mp4"}}, {"loop", false}, {"speed", int64_t{1}}});
    const std::set<std::string> names = {"volume", "speed", "missing", "loop", "file"};
    struct Case {
        std::vector<const Source*> sources;
        std::vector<std::string> differing;
    };
    const std::vector<Case> cases = {
        {{&first, &second}, {"volume"}},                  // present on one side only
        {{&second, &first}, {"volume"}},                  // either side
        {{&first, &second, &third}, {"loop", "volume"}},  // the third differs from the first
        {{&third}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(differing_properties(names, c.sources), c.differing) << c.sources.size();
    }
}

TEST(SelectionLists, CanvasesWhoseRateTheMainRateIsNoWholeMultipleOf) {
    struct Case {
        Rational main;
        Rational canvas;
        bool selected;
    };
    const std::vector<Case> cases = {
        {{60, 1}, {60, 1}, false},
        {{60, 1}, {30, 1}, false},
        {{60, 1}, {20, 1}, false},
        {{60000, 1001}, {30000, 1001}, false},
        {{60, 1}, {120, 1}, true},
        {{60, 1}, {24, 1}, true},
        {{60, 1}, {30000, 1001}, true},
        {{60, 1}, {0, 1}, true},
        {{60, 1}, {30, 0}, true},
        {{60, 0}, {60, 1}, true},
        {{0, 1}, {30, 1}, true},
        // Products past 32 bits are still exact.
        {{4000000000u, 3}, {2000000000u, 3}, false},
    };
    for (const Case& c : cases) {
        ModelState state = new_collection(1920, 1080, 60, "Scene");
        const Uuid main = main_canvas_id(state);
        const Uuid side = add_canvas(state, "Side", CanvasRole{canvas_roles::Vertical{}});
        Canvas canvas = **state.canvases.find(side);
        canvas.fps = c.canvas;
        state.canvases = std::move(state.canvases).set(side, share(canvas));
        const std::vector<Canvas> expected =
            c.selected ? std::vector<Canvas>{canvas} : std::vector<Canvas>{};
        EXPECT_EQ(selected_canvases(state.canvases, main, c.main), expected)
            << c.main.num << "/" << c.main.den << " " << c.canvas.num << "/" << c.canvas.den;
        // The given canvas is never listed, whatever its rate; the main canvas follows itself.
        EXPECT_EQ(selected_canvases(state.canvases, side, Rational{60, 1}), std::vector<Canvas>{});
    }
}

TEST(SelectionLists, SelectedNodesAreUnownedAndNeitherUsedNorMentioned) {
    const IdMap<Source> sources = sources_map({
        source_of(1, "t"), source_of(2, "t", id(1)),  // owned
        source_of(3, "t"),                            // used
        source_of(4, "t"),                            // mentioned by its id text
        source_of(0xab, "t"),  // mentioned in upper case only: not the same text
    });
    std::string upper = uuid_text(id(0xab));
    for (char& ch : upper) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    const std::set<std::string, std::less<>> texts = {uuid_text(id(4)), upper};
    EXPECT_EQ(selected_node_ids(sources, {id(3)}, texts), (std::vector<Uuid>{id(1), id(0xab)}));
    EXPECT_EQ(selected_node_ids(sources, {}, {}),
              (std::vector<Uuid>{id(1), id(3), id(4), id(0xab)}));
}

TEST(SelectionLists, ConvertedRowsKeepInputOrderAndDropNothing) {
    const auto even_half = [](int n) { return n % 2 == 0 ? std::optional(n / 2) : std::nullopt; };
    EXPECT_EQ(converted_rows(std::vector<int>{8, 3, 2, 5, 4}, even_half),
              (std::vector<int>{4, 1, 2}));
    EXPECT_EQ(converted_rows(std::vector<int>{}, even_half), std::vector<int>{});

    const IdMap<Source> sources = sources_map(
        {source_of(3, "tandra.color"), source_of(1, "tandra.text"), source_of(2, "tandra.color")});
    const auto colour_name = [](const auto& entry) {
        const Source& source = *entry.second;
        return source.type_id == "tandra.color" ? std::optional(std::string(source.name.text()))
                                                : std::nullopt;
    };
    EXPECT_EQ(converted_rows(sources, colour_name), (std::vector<std::string>{"s2", "s3"}));
}

TEST(SelectionLists, NodeUsageRowsCountLayersAndTellNesting) {
    // outer shows middle, middle shows inner; outer also shows the source twice.
    ModelState state = new_collection(1920, 1080, 60, "Scene");
    const Uuid outer = add_scene(state, "Outer");
    const Uuid middle = add_scene(state, "Middle");
    const Uuid inner = add_scene(state, "Inner");
    const Uuid other = add_scene(state, "Other");
    const Uuid source = add_source(state, "Cam");
    add_layer(state, outer, item_contents::Scene{middle});
    add_layer(state, outer, item_contents::Source{source});
    add_layer(state, outer, item_contents::Source{source});
    add_layer(state, outer, item_contents::Divider{});
    add_layer(state, middle, item_contents::Scene{inner});
    add_layer(state, inner, item_contents::Source{source});
    add_layer(state, other, item_contents::Divider{});

    const auto scene = [&](const Uuid& id) { return state.scenes.find(id)->get(); };
    // The caller's walk order, not id order.
    const std::vector<const Scene*> walk = {scene(inner), scene(other), scene(outer),
                                            scene(middle)};
    const auto rows = [&](const ItemContent& target) {
        std::vector<std::pair<uint64_t, UsageRelation>> out;
        for (const NodeUsageRow& row : node_usage_rows(state, walk, target)) {
            out.emplace_back(row.layers, row.relation);
        }
        return out;
    };
    using R = UsageRelation;
    using Rows = std::vector<std::pair<uint64_t, UsageRelation>>;
    EXPECT_EQ(rows(item_contents::Scene{middle}),
              (Rows{{0, R::inside}, {0, R::none}, {1, R::none}, {0, R::itself}}));
    EXPECT_EQ(rows(item_contents::Scene{outer}),
              (Rows{{0, R::inside}, {0, R::none}, {0, R::itself}, {0, R::inside}}));
    // A source is never a nesting relation, even where it is shown through nested scenes.
    EXPECT_EQ(rows(item_contents::Source{source}),
              (Rows{{1, R::none}, {0, R::none}, {2, R::none}, {0, R::none}}));
    EXPECT_EQ(rows(item_contents::Divider{}),
              (Rows{{0, R::none}, {0, R::none}, {0, R::none}, {0, R::none}}));

    const std::vector<NodeUsageRow> named =
        node_usage_rows(state, walk, item_contents::Source{source});
    EXPECT_EQ(named[2].name, scene(outer)->name);
    EXPECT_EQ(named[2].scene, outer);
    EXPECT_EQ(node_usage_rows(state, {}, item_contents::Source{source}),
              std::vector<NodeUsageRow>{});
}

}  // namespace
}  // namespace tandra
