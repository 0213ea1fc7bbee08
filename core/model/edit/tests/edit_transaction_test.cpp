#include "model/edit/transactions/edit_transaction.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "json/testing/record_test_support.h"
#include "tests/edit_test_support.h"
#include "model/state/model_state.h"
#include "model/records/values/new_id.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;
using edit_testing::committed;
using edit_testing::events_of;
using edit_testing::rejection_of;
using edit_testing::same_content;
using edit_testing::ui_transaction;

class EditTransaction : public ::testing::Test {
  protected:
    EditTransaction() : state(new_collection(1920, 1080, 30, "Scene")) {
        scene = state.scenes.begin()->first;
    }

    // A front-end edit renaming the scene.
    Transaction rename(std::string name, std::optional<std::string> key = std::nullopt) {
        return ui_transaction("Rename", {commands::Rename{.id = scene, .name = std::move(name)}},
                              std::move(key));
    }
    std::string scene_name() const { return std::string((*state.scenes.find(scene))->name.text()); }

    ModelState state;
    EditHistory history;
    ManualClock clock{1'700'000'000'000, 1s};
    Uuid scene;
};

TEST_F(EditTransaction, AnEmptyListAnswersNothingAndChangesNothing) {
    const ModelState before = state;
    EXPECT_TRUE(std::holds_alternative<transaction_results::Nothing>(
        apply_transaction(state, history, ui_transaction("Nothing", {}), clock)));
    EXPECT_EQ(state.rev, before.rev);
    EXPECT_TRUE(same_content(state, before));
    EXPECT_TRUE(history.undo.empty());
}

TEST_F(EditTransaction, ACommitRaisesTheRevisionByOneAndEndsWithCommitted) {
    auto result = apply_transaction(
        state, history,
        ui_transaction("Two names", {commands::Rename{.id = scene, .name = "One"},
                                     commands::Rename{.id = scene, .name = "Two"}}),
        clock);
    ASSERT_TRUE(committed(result));
    EXPECT_EQ(std::get<transaction_results::Committed>(result).rev, 1u);
    EXPECT_EQ(state.rev, 1u);
    const auto& events = events_of(result);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(std::get<NodeRenamedEvent>(events[0]).new_name, "One");
    EXPECT_EQ(std::get<NodeRenamedEvent>(events[1]).new_name, "Two");
    EXPECT_EQ(events[2], ChangeEvent(CommittedEvent{.rev = 1, .label = "Two names"}));
    EXPECT_EQ(scene_name(), "Two");
    ASSERT_EQ(history.undo.size(), 1u);
    EXPECT_EQ(history.undo[0].label, "Two names");
}

TEST_F(EditTransaction, ARefusedCommandLeavesNoTraceOfTheOnesBeforeIt) {
    const ModelState before = state;
    auto result = apply_transaction(
        state, history,
        ui_transaction("Three", {commands::Rename{.id = scene, .name = "One"},
                                 commands::Rename{.id = scene, .name = "Two"},
                                 commands::Rename{.id = scene, .name = "   "}}),
        clock);
    const auto rejected = rejection_of(result);
    EXPECT_EQ(rejected.index, 2u);
    EXPECT_EQ(rejected.error, CommandError(command_errors::InvalidName{"a name can't be empty"}));
    EXPECT_EQ(state.rev, 0u);
    EXPECT_TRUE(same_content(state, before));
    EXPECT_TRUE(history.undo.empty());
}

TEST_F(EditTransaction, SendersMayNotSendInternalCommandsButUndoRunsThem) {
    auto result = apply_transaction(
        state, history,
        ui_transaction("Raw", {commands::Rename{.id = scene, .name = "One"},
                               commands::SetNameRaw{.id = scene, .name = *parse_name("Raw")}}),
        clock);
    EXPECT_EQ(rejection_of(result).index, 1u);
    EXPECT_EQ(rejection_of(result).error, CommandError(command_errors::Internal{}));
    EXPECT_EQ(scene_name(), "Scene");

    // The undo step of a rename is made of internal commands.
    ASSERT_TRUE(committed(apply_transaction(state, history, rename("Studio"), clock)));
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    EXPECT_EQ(scene_name(), "Scene");
}

TEST_F(EditTransaction, UndoAndRedoRestoreTheStateAndCarryPrefixedLabels) {
    const ModelState before = state;
    ASSERT_TRUE(committed(apply_transaction(state, history, rename("Studio"), clock)));
    const ModelState after = state;
    EXPECT_EQ(history_labels(history), (HistoryLabels{.undo = "Rename", .redo = std::nullopt}));

    auto undone = undo_last(state, history, clock);
    ASSERT_TRUE(committed(undone));
    EXPECT_TRUE(same_content(state, before));
    EXPECT_EQ(state.rev, 2u);
    EXPECT_EQ(events_of(undone).back(), ChangeEvent(CommittedEvent{.rev = 2, .label = "Undo Rename"}));
    EXPECT_EQ(history_labels(history), (HistoryLabels{.undo = std::nullopt, .redo = "Rename"}));

    auto redone = redo_last(state, history, clock);
    ASSERT_TRUE(committed(redone));
    EXPECT_TRUE(same_content(state, after));
    EXPECT_EQ(events_of(redone).back(), ChangeEvent(CommittedEvent{.rev = 3, .label = "Redo Rename"}));
    EXPECT_EQ(history_labels(history), (HistoryLabels{.undo = "Rename", .redo = std::nullopt}));
    ASSERT_EQ(history.undo.size(), 1u);
    EXPECT_EQ(history.undo[0].coalesce, std::nullopt);

    EXPECT_TRUE(std::holds_alternative<transaction_results::Nothing>(
        redo_last(state, history, clock)));
    EXPECT_EQ(state.rev, 3u);
}

TEST_F(EditTransaction, EditsWithOneKeyMergeWithinHalfASecondOfTheLastOne) {
    struct Case {
        std::optional<std::string> first_key;
        std::optional<std::string> second_key;
        std::chrono::nanoseconds gap;
        size_t entries;
    };
    const Case cases[] = {
        {"drag", "drag", 400ms, 1},
        {"drag", "drag", 500ms, 1},
        {"drag", "drag", 500ms + 1ns, 2},
        {"drag", "drag", 600ms, 2},
        {"drag", "other", 100ms, 2},
        {std::nullopt, "drag", 100ms, 2},
        {"drag", std::nullopt, 100ms, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.gap.count() << "ns");
        state = new_collection(1920, 1080, 30, "Scene");
        scene = state.scenes.begin()->first;
        history = {};
        const ModelState before = state;
        ASSERT_TRUE(committed(apply_transaction(state, history, rename("A", c.first_key), clock)));
        clock.advance(c.gap);
        ASSERT_TRUE(committed(apply_transaction(
            state, history,
            ui_transaction("Second", {commands::Rename{.id = scene, .name = "B"}}, c.second_key),
            clock)));
        ASSERT_EQ(history.undo.size(), c.entries);
        EXPECT_EQ(history.undo[0].label, "Rename");
        if (c.entries == 1) {
            ASSERT_TRUE(committed(undo_last(state, history, clock)));
            EXPECT_TRUE(same_content(state, before));
        }
    }
}

TEST_F(EditTransaction, TheCoalescingWindowSlidesWithEachMergedEdit) {
    ASSERT_TRUE(committed(apply_transaction(state, history, rename("A", "drag"), clock)));
    for (const char* name : {"B", "C", "D"}) {
        clock.advance(400ms);
        ASSERT_TRUE(committed(apply_transaction(state, history, rename(name, "drag"), clock)));
    }
    EXPECT_EQ(history.undo.size(), 1u);
}

// A slider held still mid-drag: the gesture's key keeps joining however long the pause; another
// gesture, a plain key or an edit in between still starts a step of its own.
TEST_F(EditTransaction, OneGesturesEditsMergeHoweverLongTheHandPauses) {
    struct Case {
        const char* name;
        std::optional<std::string> first_key;
        std::optional<std::string> second_key;
        std::chrono::nanoseconds gap;
        bool edit_between;
        size_t entries;
    };
    const Case cases[] = {
        {"paused a second", "gesture:7:filter:f:radius", "gesture:7:filter:f:radius", 1s, false, 1},
        {"paused a minute", "gesture:7:filter:f:radius", "gesture:7:filter:f:radius", 60s, false, 1},
        {"the next gesture", "gesture:7:filter:f:radius", "gesture:8:filter:f:radius", 100ms, false, 2},
        {"a plain key after it", "gesture:7:filter:f:radius", "filter:f:radius", 100ms, false, 2},
        {"another edit between", "gesture:7:filter:f:radius", "gesture:7:filter:f:radius", 1s, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state = new_collection(1920, 1080, 30, "Scene");
        scene = state.scenes.begin()->first;
        history = {};
        const ModelState before = state;
        ASSERT_TRUE(committed(apply_transaction(state, history, rename("A", c.first_key), clock)));
        if (c.edit_between) {
            clock.advance(10ms);
            ASSERT_TRUE(committed(apply_transaction(state, history, rename("Between"), clock)));
        }
        clock.advance(c.gap);
        ASSERT_TRUE(committed(apply_transaction(
            state, history,
            ui_transaction("Second", {commands::Rename{.id = scene, .name = "B"}}, c.second_key),
            clock)));
        ASSERT_EQ(history.undo.size(), c.entries);
        EXPECT_EQ(history.undo[0].label, "Rename");
        if (c.entries == 1) {
            ASSERT_TRUE(committed(undo_last(state, history, clock)));
            EXPECT_TRUE(same_content(state, before));
        }
    }
}

TEST_F(EditTransaction, OnlyTheFrontEndRemoteClientsAndImportsLeaveUndoSteps) {
    const Origin silent[] = {origins::Automation{new_id()}, origins::Plugin{"tandra.chat"},
                             origins::System{}};
    ASSERT_TRUE(committed(apply_transaction(state, history, rename("A"), clock)));
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    for (const Origin& origin : silent) {
        Transaction t = rename("B");
        t.origin = origin;
        ASSERT_TRUE(committed(apply_transaction(state, history, std::move(t), clock)));
    }
    EXPECT_TRUE(history.undo.empty());
    EXPECT_EQ(history.redo.size(), 1u);
    EXPECT_EQ(state.rev, 5u);

    for (const Origin& origin :
         {Origin(origins::Api{"deck"}), Origin(origins::Import{}), Origin(origins::UiImport{})}) {
        Transaction t = rename("C");
        t.origin = origin;
        ASSERT_TRUE(committed(apply_transaction(state, history, std::move(t), clock)));
        EXPECT_TRUE(history.redo.empty());
    }
    // A step is recorded even for an edit that changed nothing.
    EXPECT_EQ(history.undo.size(), 3u);
}

TEST_F(EditTransaction, TheUndoListKeepsTheNewest200Steps) {
    for (int i = 0; i <= 200; ++i) {
        ASSERT_TRUE(committed(apply_transaction(
            state, history,
            ui_transaction("Step " + std::to_string(i),
                           {commands::Rename{.id = scene, .name = "N" + std::to_string(i)}}),
            clock)));
    }
    ASSERT_EQ(history.undo.size(), 200u);
    EXPECT_EQ(history.undo.front().label, "Step 1");
    EXPECT_EQ(history.undo.back().label, "Step 200");
}

TEST_F(EditTransaction, AFailedUndoLosesOnlyItsEntry) {
    ASSERT_TRUE(committed(apply_transaction(state, history, rename("A"), clock)));
    history.undo.push_back(UndoEntry{
        .label = "Broken",
        .commands = {commands::SetNameRaw{.id = new_id(), .name = *parse_name("X")}},
        .coalesce = std::nullopt,
        .at = clock.monotonic_ns()});
    const uint64_t rev = state.rev;
    EXPECT_EQ(rejection_of(undo_last(state, history, clock)).error,
              CommandError(command_errors::NotNamed{}));
    EXPECT_EQ(state.rev, rev);
    EXPECT_TRUE(history.redo.empty());
    ASSERT_EQ(history.undo.size(), 1u);
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    EXPECT_EQ(scene_name(), "Scene");
}

TEST_F(EditTransaction, ANewUndoableEditEmptiesTheRedoList) {
    ASSERT_TRUE(committed(apply_transaction(state, history, rename("A"), clock)));
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    ASSERT_EQ(history.redo.size(), 1u);
    ASSERT_TRUE(committed(apply_transaction(state, history, rename("B"), clock)));
    EXPECT_TRUE(history.redo.empty());
}

TEST(EditTransactionRecords, OriginsAndTransactionsRead) {
    using json::testing::text_outcome;
    EXPECT_EQ(text_outcome<Origin>(R"({"kind":"ui","extra":1})"), R"(ok {"kind":"ui"})");
    EXPECT_EQ(text_outcome<Origin>(R"({"client":"deck","kind":"api"})"),
              R"(ok {"kind":"api","client":"deck"})");
    EXPECT_NE(text_outcome<Origin>(R"({"kind":"automation"})").find("missing field `rule`"),
              std::string::npos);
    EXPECT_EQ(text_outcome<Transaction>(R"(["x",{"kind":"ui"},[]])"),
              text_outcome<Transaction>(R"({"label":"x","origin":{"kind":"ui"},"commands":[],"coalesce":null})"));
    EXPECT_EQ(text_outcome<Transaction>(
                  R"({"label":"Move","origin":{"kind":"ui"},"commands":[{"cmd":"rename","id":"01927492-f44e-499e-8ed2-780764dd5b97","name":"Cam"}],"coalesce":"k"})"),
              R"(ok {"label":"Move","origin":{"kind":"ui"},"commands":[{"cmd":"rename","id":"01927492-f44e-499e-8ed2-780764dd5b97","name":"Cam"}],"coalesce":"k"})");
}

}  // namespace
}  // namespace tandra
