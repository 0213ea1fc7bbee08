// The command lists that merging sources and removing a source everywhere apply.

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/usage/rule_ids.h"
#include "model/edit/sources/source_command_plans.h"
#include "model/state/tests/model_fixtures.h"
#include "model/usage/tests/usage_fixtures.h"

namespace tandra {
namespace {

using namespace testing;
using Words = std::vector<std::string_view>;

constexpr int64_t now_s = 1'700'000'000;

Words words(const std::vector<Command>& commands) {
    Words out;
    for (const Command& command : commands) {
        out.push_back(command_name(command));
    }
    return out;
}

template <typename C>
std::vector<C> commands_of(const std::vector<Command>& commands) {
    std::vector<C> out;
    for (const Command& command : commands) {
        if (const auto* c = std::get_if<C>(&command)) {
            out.push_back(*c);
        }
    }
    return out;
}

Value node_ref(std::optional<Uuid> node) {
    return Value{PropertyNodeRef{node}};
}

Uuid start_scene(const ModelState& state) {
    return *state.program.find(main_canvas_id(state));
}

// A kept source and two duplicates, with a layer, a rule, a detector, a mirror, a scene effect
// and an alias that use the duplicates.
struct MergeFixture {
    ModelState state = new_collection(1920, 1080, 60, "Start");
    Uuid keep = add_source(state, "Keep");
    Uuid a = add_source(state, "A");
    Uuid b = add_source(state, "B");
    Uuid scene = start_scene(state);
    Uuid layer_a = add_layer(state, scene, item_contents::Source{a});
    Uuid layer_keep = add_layer(state, scene, item_contents::Source{keep});
    Uuid rule = add_rule(state, "names A", a);
    Uuid detector = add_detector(state, {a, keep, b});
    Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    Uuid effects = add_scene(state, "Effects");
    Uuid effect = add_filter(state, effects, "Effect");

    MergeFixture() {
        // The rule names A twice: in its trigger and in its name.
        edit_rule(uuid_text(a));
        set_node_ref(state, mirror, "source", a);
        set_node_ref(state, a, "source", b);  // A goes: its own settings are not rewritten
        set_filter_node_ref(state, effects, effect, "left", a);
        set_filter_node_ref(state, effects, effect, "right", b);
        add_alias(state, namespaces::Inputs{}, "Old A", a);
    }
    void edit_rule(const std::string& name) {
        Rule changed = **state.rules.find(rule);
        changed.name = name;
        state.rules = std::move(state.rules).set(rule, share(std::move(changed)));
    }
};

TEST(SourceCommandPlans, MergingPointsEverythingAtTheKeptSourceThenDeletesAndAliases) {
    MergeFixture f;
    const std::vector<Uuid> merged{f.a, f.b, f.a};
    const std::vector<Command> plan = plan_merge_sources(f.state, f.keep, merged, now_s);
    EXPECT_EQ(words(plan), (Words{"set_item_raw", "update_rule", "update_detector",
                                  "set_source_raw", "set_filter_property", "set_filter_property",
                                  "delete_node", "delete_node", "replace_aliases"}));

    const auto item = std::get<commands::SetItemRaw>(plan[0]).item;
    EXPECT_EQ(item.id, f.layer_a);
    EXPECT_EQ(item.content, ItemContent{item_contents::Source{f.keep}});

    const Rule rule = std::get<commands::UpdateRule>(plan[1]).rule;
    EXPECT_EQ(rule.name, uuid_text(f.keep));
    // Its text holds its own id and, of the sources, only the kept one.
    EXPECT_EQ(rule_referenced_ids(rule), (std::set<Uuid>{f.rule, f.keep}));

    // Both watches of merged sources become the kept one, which was already watched.
    const Detector detector = std::get<commands::UpdateDetector>(plan[2]).detector;
    ASSERT_EQ(detector.watch.size(), 1u);
    EXPECT_EQ(detector.watch[0].source, f.keep);

    const Source mirror = std::get<commands::SetSourceRaw>(plan[3]).source;
    EXPECT_EQ(mirror.id, f.mirror);
    EXPECT_EQ(*find_property(mirror.props, "source"), node_ref(f.keep));

    EXPECT_EQ(commands_of<commands::SetFilterProperty>(plan),
              (std::vector<commands::SetFilterProperty>{
                  {.filter = f.effect, .key = "left", .value = node_ref(f.keep)},
                  {.filter = f.effect, .key = "right", .value = node_ref(f.keep)}}));
    // A repeated id is deleted once.
    EXPECT_EQ(commands_of<commands::DeleteNode>(plan),
              (std::vector<commands::DeleteNode>{{.id = f.a}, {.id = f.b}}));

    const auto aliases = std::get<commands::ReplaceAliases>(plan.back());
    EXPECT_TRUE(aliases.remove.empty());
    const auto entry = [&](std::string_view name, AliasReason reason, int64_t at) {
        return AliasEntry{.name_space = namespaces::Inputs{},
                          .name = test_name(name),
                          .target = f.keep,
                          .reason = reason,
                          .created_at = at,
                          .obs = false};
    };
    EXPECT_EQ(aliases.add, (std::vector<AliasEntry>{entry("A", AliasReason::import_dedupe, now_s),
                                                    entry("Old A", AliasReason::rename, 0),
                                                    entry("B", AliasReason::import_dedupe, now_s)}));
}

TEST(SourceCommandPlans, ARuleWhoseRewriteDoesNotReadBackIsSwitchedOff) {
    MergeFixture f;
    // A margin that is no number is written as null, which a margin never reads as: the rule's
    // text cannot be written and read back.
    {
        Rule changed = **f.state.rules.find(f.rule);
        StepClipWallPick pick;
        pick.source = f.a;
        pick.margin = std::numeric_limits<double>::quiet_NaN();
        changed.steps.push_back(pick);
        f.state.rules = std::move(f.state.rules).set(f.rule, share(std::move(changed)));
    }
    const Rule before = **f.state.rules.find(f.rule);
    ASSERT_TRUE(before.enabled);
    const std::vector<Uuid> merged{f.a};
    const std::vector<Command> plan = plan_merge_sources(f.state, f.keep, merged, now_s);
    const auto updates = commands_of<commands::UpdateRule>(plan);
    ASSERT_EQ(updates.size(), 1u);
    // Everything else stays as it was (the margin is no number, so the rules can't be compared whole).
    const Rule& after = updates[0].rule;
    EXPECT_FALSE(after.enabled);
    EXPECT_EQ(after.id, before.id);
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(after.trigger, before.trigger);
    EXPECT_EQ(after.steps.size(), before.steps.size());
}

TEST(SourceCommandPlans, MergingASourceIntoItselfPlansNothing) {
    MergeFixture f;
    const std::vector<Uuid> only_keep{f.keep, f.keep};
    EXPECT_TRUE(plan_merge_sources(f.state, f.keep, only_keep, now_s).empty());
}

// A camera with a microphone it owns, shown twice, watched and pointed at.
struct RemovalFixture {
    ModelState state = new_collection(1920, 1080, 60, "Start");
    Uuid camera = add_source(state, "Camera", "tandra.camera");
    Uuid microphone = add_source(state, "Microphone", "tandra.audio_input");
    Uuid third = add_source(state, "Third");
    Uuid scene = start_scene(state);
    Uuid layer_1 = add_layer(state, scene, item_contents::Source{camera});
    Uuid layer_2 = add_layer(state, scene, item_contents::Source{camera});
    Uuid only_camera = add_detector(state, {camera, microphone});
    Uuid shared = add_detector(state, {microphone, third, camera});
    Uuid names_layer = add_rule(state, "names layer", layer_2);
    Uuid names_source = add_rule(state, "names source", camera);
    Uuid detect = add_detect_rule(state, "detect", only_camera);
    Uuid other = add_source(state, "Other");
    Uuid other_filter = add_filter(state, other, "Key");
    Uuid effects = add_scene(state, "Effects");
    Uuid effect = add_filter(state, effects, "Effect");

    RemovalFixture() {
        edit_source(state, microphone, [&](Source& s) { s.owner = camera; });
        set_filter_node_ref(state, other, other_filter, "source", camera);
        set_filter_node_ref(state, other, other_filter, "keep", third);
        set_filter_node_ref(state, effects, effect, "source", camera);
        set_node_ref(state, microphone, "source", camera);  // goes along: left alone
    }
};

TEST(SourceCommandPlans, RemovingWithoutDeleteTouchesOnlyRulesAndLayers) {
    RemovalFixture f;
    const std::vector<Command> plan = plan_remove_source_everywhere(f.state, f.camera, false);
    EXPECT_EQ(plan, (std::vector<Command>{commands::SetRuleEnabled{.id = f.names_layer, .enabled = false},
                                          commands::RemoveItem{.item = f.layer_1},
                                          commands::RemoveItem{.item = f.layer_2}}));
}

TEST(SourceCommandPlans, DeletingClearsReferencesToNoneAndEndsWithTheDeletion) {
    RemovalFixture f;
    const std::vector<Command> plan = plan_remove_source_everywhere(f.state, f.camera, true);
    EXPECT_EQ(words(plan), (Words{"set_rule_enabled", "set_rule_enabled", "update_rule",
                                  "update_detector", "delete_detector", "set_source_raw",
                                  "set_filter_property", "delete_node"}));
    // A rule started by a detector that goes runs by hand from now on, switched off.
    const Rule manual = std::get<commands::UpdateRule>(plan[2]).rule;
    EXPECT_EQ(manual.id, f.detect);
    EXPECT_FALSE(manual.enabled);
    EXPECT_EQ(manual.trigger, Trigger{TriggerManual{}});
    // The owned microphone's watch goes with the camera's.
    const Detector trimmed = std::get<commands::UpdateDetector>(plan[3]).detector;
    EXPECT_EQ(trimmed.id, f.shared);
    EXPECT_EQ(trimmed.watch, (std::vector<Watch>{{.source = f.third, .role = std::nullopt}}));
    EXPECT_EQ(std::get<commands::DeleteDetector>(plan[4]).id, f.only_camera);
    // The cleared reference stays as a reference to nothing; the other one is untouched.
    const Source other = std::get<commands::SetSourceRaw>(plan[5]).source;
    EXPECT_EQ(other.id, f.other);
    EXPECT_EQ(other.filters[0].props.values.at("source"), node_ref(std::nullopt));
    EXPECT_EQ(other.filters[0].props.values.at("keep"), node_ref(f.third));
    EXPECT_EQ(std::get<commands::SetFilterProperty>(plan[6]),
              (commands::SetFilterProperty{
                  .filter = f.effect, .key = "source", .value = node_ref(std::nullopt)}));
    EXPECT_EQ(plan.back(), Command{commands::DeleteNode{.id = f.camera}});
}

}  // namespace
}  // namespace tandra
