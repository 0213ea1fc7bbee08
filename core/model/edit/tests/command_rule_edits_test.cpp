#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/commands/command.h"
#include "model/edit/commands/command_apply.h"
#include "model/commands/command_rules.h"
#include "tests/edit_test_support.h"
#include "model/state/tests/model_fixtures.h"

// The cases name only the fields they are about; the rest keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace tandra {
namespace {

using edit_testing::EditFixture;
using edit_testing::without_committed;

Rule rule_on(const Uuid& scene) {
    Rule rule;
    rule.id = new_id();
    rule.name = "Intro";
    rule.trigger = TriggerSceneOnAir{.scene = scene};
    rule.steps = {StepWait{.ms = 500}};
    return rule;
}

Detector detector_of(const Uuid& watched) {
    Detector detector;
    detector.id = new_id();
    detector.name = "Score";
    detector.watch = {Watch{.source = watched}};
    detector.region = {0, 0, 1, 1};
    detector.reference = ReferenceImage{.file = "score.png"};
    return detector;
}

class CommandRuleEdits : public EditFixture {
  protected:
    CommandRuleEdits() {
        EXPECT_TRUE(edit_testing::committed(edit({commands::CreateRule{stored_rule}})));
        EXPECT_TRUE(edit_testing::committed(edit({commands::CreateDetector{stored_detector}})));
    }
    Uuid camera = add_source("Cam", "tandra.camera");
    Rule stored_rule = rule_on(scene);
    Detector stored_detector = detector_of(camera);
};

TEST_F(CommandRuleEdits, EditsUndoAndRedoWithOneEvent) {
    Rule renamed = stored_rule;
    renamed.name = "Outro";
    Detector slower = stored_detector;
    slower.rate_hz = 2;
    const Rule fresh = rule_on(scene);
    const Detector other = detector_of(scene);
    struct Case {
        std::string label;
        Command command;
        ChangeEvent event;
    };
    // Each redo leaves the edit applied, so the deletes come last.
    const std::vector<Case> cases = {
        {"create rule", commands::CreateRule{fresh}, RuleChangedEvent{fresh.id}},
        {"update rule", commands::UpdateRule{renamed}, RuleChangedEvent{renamed.id}},
        {"enable", commands::SetRuleEnabled{stored_rule.id, true}, RuleChangedEvent{stored_rule.id}},
        {"enable again unchanged", commands::SetRuleEnabled{stored_rule.id, false},
         RuleChangedEvent{stored_rule.id}},
        {"delete rule", commands::DeleteRule{stored_rule.id}, RuleChangedEvent{stored_rule.id}},
        {"create detector", commands::CreateDetector{other}, DetectorChangedEvent{other.id}},
        {"update detector", commands::UpdateDetector{slower}, DetectorChangedEvent{slower.id}},
        {"delete detector", commands::DeleteDetector{stored_detector.id},
         DetectorChangedEvent{stored_detector.id}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(without_committed(edit_undo_redo({c.command})), std::vector<ChangeEvent>{c.event});
    }
}

TEST_F(CommandRuleEdits, RefusalsComeBeforeAnyChange) {
    const Uuid item = new_id();
    {
        Item layer;
        layer.id = item;
        layer.content = item_contents::Source{camera};
        Scene* target = *scene_mut(state, scene);
        target->layouts[canvas].canvas = canvas;
        target->layouts[canvas].items.push_back(std::move(layer));
    }
    const Uuid filter = testing::add_filter(state, camera, "Blur");
    const Uuid nobody = new_id();
    const auto with_id = [&](const Uuid& id) {
        Rule rule = rule_on(scene);
        rule.id = id;
        return rule;
    };
    Rule unchecked = with_id(nobody);
    unchecked.name = "";
    Rule bad = rule_on(nobody);
    Detector bad_detector = detector_of(camera);
    bad_detector.rate_hz = 0;
    Detector unknown_detector = stored_detector;
    unknown_detector.id = nobody;
    unknown_detector.name = "";
    struct Case {
        std::string label;
        Command command;
        CommandError error;
    };
    const std::vector<Case> cases = {
        {"rule id of a layer", commands::CreateRule{with_id(item)}, command_errors::DuplicateId{item}},
        {"rule id of a filter", commands::CreateRule{with_id(filter)},
         command_errors::DuplicateId{filter}},
        {"rule id of a detector", commands::CreateRule{with_id(stored_detector.id)},
         command_errors::DuplicateId{stored_detector.id}},
        {"rule failing its check", commands::CreateRule{bad}, command_errors::UnknownNode{nobody}},
        {"update unknown before check", commands::UpdateRule{unchecked},
         command_errors::UnknownNode{nobody}},
        {"update failing its check",
         commands::UpdateRule{[&] {
             Rule r = bad;
             r.id = stored_rule.id;
             return r;
         }()},
         command_errors::UnknownNode{nobody}},
        {"delete unknown rule", commands::DeleteRule{nobody}, command_errors::UnknownNode{nobody}},
        {"enable unknown rule", commands::SetRuleEnabled{nobody, true},
         command_errors::UnknownNode{nobody}},
        {"detector id of a source", commands::CreateDetector{[&] {
             Detector d = detector_of(camera);
             d.id = camera;
             return d;
         }()},
         command_errors::DuplicateId{camera}},
        {"detector failing its check", commands::CreateDetector{bad_detector},
         command_errors::ValueOutOfRange{"rate 1–30 per second; 0 ≤ gone ≤ seen ≤ 1"}},
        {"update unknown detector", commands::UpdateDetector{unknown_detector},
         command_errors::UnknownNode{nobody}},
        {"delete unknown detector", commands::DeleteDetector{nobody},
         command_errors::UnknownNode{nobody}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal({c.command}), c.error) << c.label;
    }
}

// The undo of a delete stores the rule again only if it still names what exists.
TEST_F(CommandRuleEdits, RestoringADeletedRuleChecksItAgain) {
    const Uuid stage = new_id();
    ASSERT_TRUE(edit_testing::committed(
        edit({commands::CreateScene{.id = stage, .name = "Stage", .index = std::nullopt}})));
    const Rule rule = rule_on(stage);
    ASSERT_TRUE(edit_testing::committed(edit({commands::CreateRule{rule}})));
    auto deleted = apply_command(state, commands::DeleteRule{rule.id});
    ASSERT_TRUE(deleted);
    state.scenes.remove(stage);
    ASSERT_EQ(deleted->inverse.size(), 1u);
    EXPECT_EQ(apply_command(state, deleted->inverse.front()).error(),
              CommandError(command_errors::UnknownNode{stage}));
    EXPECT_FALSE(state.rules.contains(rule.id));
}

TEST_F(CommandRuleEdits, DetectorChecks) {
    const Uuid library_item = add_source("Item", "tandra.image");
    edit_record(state.sources, library_item)->owner = camera;
    const Uuid nobody = new_id();
    using Change = std::function<void(Detector&)>;
    struct Case {
        std::string label;
        Change change;
        std::optional<CommandError> error;
    };
    const auto range = [](std::string text) {
        return CommandError(command_errors::ValueOutOfRange{std::move(text)});
    };
    const CommandError bad_region = range("the region must lie inside the source");
    const CommandError bad_rate = range("rate 1–30 per second; 0 ≤ gone ≤ seen ≤ 1");
    const std::vector<Case> cases = {
        {"blank name", [](Detector& d) { d.name = " "; },
         command_errors::InvalidName{"a detector needs a name"}},
        {"no watch", [](Detector& d) { d.watch.clear(); },
         range("a detector watches at least one source")},
        {"scene watched", [&](Detector& d) { d.watch = {Watch{.source = scene}}; }, std::nullopt},
        {"unknown before region",
         [&](Detector& d) {
             d.watch.push_back(Watch{.source = nobody});
             d.region = {0.5, 0, 0.6, 1};
         },
         command_errors::UnknownNode{nobody}},
        {"library item",
         [&](Detector& d) { d.watch.push_back(Watch{.source = library_item}); },
         command_errors::InLibrary{"\"Item\" is an item of the \"Cam\" library; it shows only there"}},
        {"region within slack", [](Detector& d) { d.region = {0.5, 0, 0.5000000005, 1}; },
         std::nullopt},
        {"region past the edge", [](Detector& d) { d.region = {0.5, 0, 0.6, 1}; }, bad_region},
        {"region NaN", [](Detector& d) { d.region[1] = std::nan(""); }, bad_region},
        {"blank words", [](Detector& d) { d.also = {ReferenceWords{.text = "  "}}; },
         range("type the words to look for")},
        {"tolerance above 1",
         [](Detector& d) { d.also = {ReferenceWords{.text = "GO", .color_tolerance = 1.5f}}; },
         range("text color closeness is 0–100%")},
        {"own region replaces the detector's",
         [](Detector& d) {
             d.reference = ReferenceWords{.text = "GO", .region = ReferenceRegion{0, 0, 2, 1}};
         },
         bad_region},
        {"detector region tested beside a good own one",
         [](Detector& d) {
             d.reference = ReferenceImage{.file = "a.png", .region = ReferenceRegion{0, 0, 1, 1}};
             d.region = {0, 0, 0, 1};
         },
         bad_region},
        {"exit above enter",
         [](Detector& d) {
             d.exit = 0.8f;
             d.enter = 0.6f;
         },
         bad_rate},
        {"exit equal to enter", [](Detector& d) { d.exit = d.enter; }, std::nullopt},
        {"rate 31", [](Detector& d) { d.rate_hz = 31; }, bad_rate},
    };
    for (const Case& c : cases) {
        Detector detector = detector_of(camera);
        c.change(detector);
        if (c.error) {
            EXPECT_EQ(refusal({commands::CreateDetector{detector}}), *c.error) << c.label;
        } else {
            EXPECT_TRUE(edit_testing::committed(edit({commands::CreateDetector{detector}})))
                << c.label;
        }
    }
}

}  // namespace
}  // namespace tandra
