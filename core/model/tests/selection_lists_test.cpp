#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/model.h"
#include "model_fixtures.h"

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

}  // namespace
}  // namespace tandra
