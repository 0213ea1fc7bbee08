// remove_source_everywhere, merge_sources and release_sources as front-end edits: one undo step
// each, their refusals in order, and the events of the commands they apply.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "model/commands/command.h"
#include "tests/edit_test_support.h"
#include "model/state/tests/model_fixtures.h"
#include "model/usage/tests/usage_fixtures.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::EditFixture;
using edit_testing::same_content;
using edit_testing::without_committed;
using Events = std::vector<ChangeEvent>;

PropertyBag showing(const Uuid& node) {
    PropertyBag props;
    props.values.emplace("source", Value{PropertyNodeRef{node}});
    return props;
}

class CommandSourceRelease : public EditFixture {
  protected:
    // A rule that the rule checks accept and whose text names the source.
    Uuid add_level_rule(const Uuid& source) {
        Rule rule;
        rule.id = new_id();
        rule.name = "Loud";
        rule.enabled = true;
        TriggerAudioLevel level;
        level.source = source;
        rule.trigger = level;
        rule.steps = {StepWait{.ms = 500, .max_ms = std::nullopt}};
        const Uuid id = rule.id;
        state.rules = std::move(state.rules).set(id, share(std::move(rule)));
        return id;
    }
    Uuid add_watcher(std::initializer_list<Uuid> watched) {
        const Uuid id = testing::add_detector(state, watched);
        Detector detector = **state.detectors.find(id);
        detector.region = {0, 0, 1, 1};
        state.detectors = std::move(state.detectors).set(id, share(std::move(detector)));
        return id;
    }
    Uuid add_layer(const Uuid& source) {
        return testing::add_layer(state, scene, item_contents::Source{source});
    }
    Uuid add_library_item(const Uuid& dynamic, std::string name) {
        const Uuid id = add_source(std::move(name));
        testing::edit_source(state, id, [&](Source& s) { s.owner = dynamic; });
        return id;
    }
    // Applies the edit, which must commit, undo and redo to the same states, then undoes it.
    Events round_trip(const Command& command) {
        const ModelState start = state;
        const Events events = without_committed(edit_undo_redo({command}));
        EXPECT_TRUE(committed(undo_last(state, history, clock)));
        EXPECT_TRUE(same_content(state, start));
        return events;
    }

    Uuid cam = add_source("Cam");
    Uuid cam2 = add_source("Cam 2");
};

TEST_F(CommandSourceRelease, EachCommandIsOneUndoStep) {
    add_layer(cam);
    add_layer(cam2);
    add_level_rule(cam);
    add_watcher({cam, cam2});
    add_source("Mirror", "tandra.mirror", showing(cam2));
    const Uuid effect = testing::add_filter(state, scene, "Effect");
    testing::set_filter_node_ref(state, scene, effect, "source", cam);
    testing::add_alias(state, namespaces::Inputs{}, "Old Cam 2", cam2);
    const Uuid idle = add_source("Idle");

    const std::vector<Command> cases = {
        commands::RemoveSourceEverywhere{.source = cam, .delete_source = false},
        commands::RemoveSourceEverywhere{.source = cam, .delete_source = true},
        commands::RemoveSourceEverywhere{.source = cam2, .delete_source = true},
        commands::MergeSources{.keep = cam, .merge = {cam2, cam, cam2}},
        commands::MergeSources{.keep = cam2, .merge = {cam, idle}},
        commands::ReleaseSources{.sources = {idle, cam, idle}},
    };
    for (const Command& command : cases) {
        SCOPED_TRACE(*json::to_compact(command));
        round_trip(command);
    }
}

TEST_F(CommandSourceRelease, EventsAreThoseOfTheAppliedCommandsInOrder) {
    const Uuid layer = add_layer(cam);
    const Uuid rule = add_level_rule(cam);
    const Uuid effect = testing::add_filter(state, scene, "Effect");
    testing::set_filter_node_ref(state, scene, effect, "source", cam);

    struct Row {
        Command command;
        Events events;
    };
    const std::vector<Row> rows = {
        {commands::RemoveSourceEverywhere{.source = cam, .delete_source = false},
         {ItemRemovedEvent{.scene = scene, .item = layer}}},
        {commands::RemoveSourceEverywhere{.source = cam, .delete_source = true},
         {RuleChangedEvent{.id = rule}, FilterChainChangedEvent{.source = scene},
          ItemRemovedEvent{.scene = scene, .item = layer}, NodeDeletedEvent{.id = cam}}},
        {commands::MergeSources{.keep = cam2, .merge = {cam}},
         {ItemChangedEvent{.item = layer}, ItemTransformChangedEvent{.item = layer},
          RuleChangedEvent{.id = rule}, FilterChainChangedEvent{.source = scene},
          NodeDeletedEvent{.id = cam}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(*json::to_compact(row.command));
        EXPECT_EQ(round_trip(row.command), row.events);
    }
}

TEST_F(CommandSourceRelease, MergedNamesLeadToTheKeptSource) {
    testing::add_alias(state, namespaces::Inputs{}, "Old Cam 2", cam2);
    ASSERT_TRUE(committed(edit({commands::MergeSources{.keep = cam, .merge = {cam2}}})));
    std::vector<std::pair<std::string, AliasReason>> names;
    for (const auto& [_, entry] : state.aliases) {
        EXPECT_EQ(entry.target, cam);
        names.emplace_back(entry.name.text(), entry.reason);
    }
    EXPECT_EQ(names, (std::vector<std::pair<std::string, AliasReason>>{
                         {"Cam 2", AliasReason::import_dedupe}, {"Old Cam 2", AliasReason::rename}}));
}

TEST_F(CommandSourceRelease, RefusalsComeInTheirOrder) {
    const Uuid unknown = new_id();
    const Uuid dynamic = add_source("Dyn", "tandra.dynamic");
    const Uuid clip = add_library_item(dynamic, "Clip");
    const Uuid title = add_source("Title", "tandra.text");
    // Merging the mirror it shows into a mirror would make it show itself.
    const Uuid inner = add_source("Inner", "tandra.mirror", showing(cam));
    const Uuid outer = add_source("Outer", "tandra.mirror", showing(inner));
    const CommandError in_library = command_errors::InLibrary{
        "\"Clip\" is an item of the \"Dyn\" library; it shows only there"};
    const CommandError none_other =
        command_errors::ValueOutOfRange{"choose at least one other source to merge"};

    struct Row {
        Command command;
        CommandError error;
    };
    const std::vector<Row> rows = {
        {commands::RemoveSourceEverywhere{.source = unknown, .delete_source = false}, command_errors::UnknownNode{unknown}},
        {commands::RemoveSourceEverywhere{.source = scene, .delete_source = false}, command_errors::UnknownNode{scene}},
        {commands::RemoveSourceEverywhere{.source = clip, .delete_source = true}, in_library},
        {commands::MergeSources{.keep = unknown, .merge = {cam}},
         command_errors::UnknownNode{unknown}},
        {commands::MergeSources{.keep = clip, .merge = {cam}}, in_library},
        {commands::MergeSources{.keep = cam, .merge = {cam, cam}}, none_other},
        {commands::MergeSources{.keep = cam, .merge = {}}, none_other},
        {commands::MergeSources{.keep = cam, .merge = {unknown, title}},
         command_errors::UnknownNode{unknown}},
        {commands::MergeSources{.keep = cam, .merge = {cam2, title, unknown}},
         command_errors::WrongKind{
             "source of the same kind as \"Cam\" (\"Title\" is not)"}},
        {commands::MergeSources{.keep = cam, .merge = {clip, title}}, in_library},
        {commands::MergeSources{.keep = outer, .merge = {inner}},
         command_errors::ValueOutOfRange{"a mirror can't show itself"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(*json::to_compact(row.command));
        EXPECT_EQ(refusal({row.command}), row.error);
    }
}

TEST_F(CommandSourceRelease, ReleaseDeletesRoundByRoundAndUndoRestoresTheLastRoundFirst) {
    const Uuid second = add_source("Second");
    const Uuid first = add_source("First", "tandra.mirror", showing(second));
    const Uuid shown = cam;
    add_layer(shown);
    const Uuid clip = add_library_item(add_source("Dyn", "tandra.dynamic"), "Clip");

    const Events events = without_committed(edit_undo_redo(
        {commands::ReleaseSources{.sources = {second, shown, clip, new_id(), first, second}}}));
    EXPECT_EQ(events, (Events{NodeDeletedEvent{.id = first}, NodeDeletedEvent{.id = second}}));
    EXPECT_TRUE(state.sources.contains(shown) && state.sources.contains(clip));
    std::vector<Uuid> restored;
    for (const Command& command : history.undo.back().commands) {
        restored.push_back(std::get<commands::RestoreDeleted>(command).node.source->id);
    }
    EXPECT_EQ(restored, (std::vector<Uuid>{second, first}));

    // Nothing free: applied, with nothing to report.
    EXPECT_TRUE(round_trip(commands::ReleaseSources{.sources = {shown, clip}}).empty());
}

}  // namespace
}  // namespace tandra
