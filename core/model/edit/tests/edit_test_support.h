#pragma once
// Shared pieces of the edit command bus tests: comparing two model states by content (records
// are shared pointers, so an undone edit holds equal records at new addresses), and running a
// front-end transaction.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/clock.h"
#include "model/edit/edit_transaction.h"
#include "model/state/model_state.h"
#include "model/records/new_id.h"

namespace tandra::edit_testing {

// Everything but the revision, which every commit raises, undo and redo included. Compiled once
// (edit_test_support.cpp): it compares every record the model holds.
bool same_content(const ModelState& a, const ModelState& b);

inline Transaction ui_transaction(std::string label, std::vector<Command> commands,
                                  std::optional<std::string> coalesce = std::nullopt) {
    return Transaction{.label = std::move(label),
                       .origin = origins::Ui{},
                       .commands = std::move(commands),
                       .coalesce = std::move(coalesce)};
}

inline bool committed(const TransactionResult& result) {
    return std::holds_alternative<transaction_results::Committed>(result);
}

inline const std::vector<ChangeEvent>& events_of(const TransactionResult& result) {
    static const std::vector<ChangeEvent> none;
    const auto* c = std::get_if<transaction_results::Committed>(&result);
    return c != nullptr ? c->events : none;
}

// The refusal, or a Rejected with index SIZE_MAX when the result is not a refusal.
inline transaction_results::Rejected rejection_of(const TransactionResult& result) {
    const auto* r = std::get_if<transaction_results::Rejected>(&result);
    return r != nullptr ? *r : transaction_results::Rejected{SIZE_MAX, command_errors::Internal{}};
}

// A new collection (one canvas "Main", one scene "Scene"), its history and a clock that stands
// still, with helpers that send front-end edits.
class EditFixture : public ::testing::Test {
  protected:
    EditFixture() : state(new_collection(1920, 1080, 30, "Scene")) {
        scene = state.scenes.begin()->first;
        canvas = state.canvases.begin()->first;
    }

    TransactionResult edit(std::vector<Command> commands) {
        return apply_transaction(state, history, ui_transaction("Edit", std::move(commands)),
                                 clock);
    }

    // Applies the edit, which must commit; then one undo must bring back the state before it and
    // one redo the state after it. Answers the edit's events.
    std::vector<ChangeEvent> edit_undo_redo(std::vector<Command> commands) {
        const ModelState before = state;
        auto result = edit(std::move(commands));
        EXPECT_TRUE(committed(result));
        const ModelState after = state;
        EXPECT_TRUE(committed(undo_last(state, history, clock)));
        EXPECT_TRUE(same_content(state, before)) << "undo";
        EXPECT_TRUE(committed(redo_last(state, history, clock)));
        EXPECT_TRUE(same_content(state, after)) << "redo";
        return events_of(result);
    }

    CommandError refusal(std::vector<Command> commands) {
        const ModelState before = state;
        auto rejected = rejection_of(edit(std::move(commands)));
        EXPECT_TRUE(same_content(state, before));
        return rejected.error;
    }

    Uuid add_source(std::string name, std::string type = "tandra.color", PropertyBag props = {}) {
        const Uuid id = new_id();
        EXPECT_TRUE(committed(edit({commands::CreateSource{.id = id,
                                                           .type_id = std::move(type),
                                                           .name = std::move(name),
                                                           .props = std::move(props),
                                                           .audio = std::nullopt}})));
        return id;
    }

    const Source& source(const Uuid& id) const { return **state.sources.find(id); }
    const Scene& scene_record(const Uuid& id) const { return **state.scenes.find(id); }

    ModelState state;
    EditHistory history;
    ManualClock clock{1'700'000'000'000, std::chrono::seconds(1)};
    Uuid scene;
    Uuid canvas;
};

// The events without the committed event at the end.
inline std::vector<ChangeEvent> without_committed(std::vector<ChangeEvent> events) {
    if (!events.empty() && std::holds_alternative<CommittedEvent>(events.back())) {
        events.pop_back();
    }
    return events;
}

}  // namespace tandra::edit_testing
