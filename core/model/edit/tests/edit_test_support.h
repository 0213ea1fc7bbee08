#pragma once
// Shared pieces of the edit command bus tests: comparing two model states by content (records
// are shared pointers, so an undone edit holds equal records at new addresses), and running a
// front-end transaction.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/clock.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/new_id.h"
#include "model/state/model_state.h"

namespace tandra::edit_testing {

// Everything but the revision, which every commit raises, undo and redo included. Compiled once
// (edit_test_support.cpp): it compares every record the model holds.
bool same_content(const ModelState& a, const ModelState& b);

// The helpers below are compiled once (edit_test_support.cpp): each made, copied or compared
// transactions, results and events, which instantiated those records' members in every test file.
Transaction ui_transaction(std::string label, std::vector<Command> commands,
                           std::optional<std::string> coalesce = std::nullopt);

bool committed(const TransactionResult& result);

const std::vector<ChangeEvent>& events_of(const TransactionResult& result);

// The refusal, or a Rejected with index SIZE_MAX when the result is not a refusal.
transaction_results::Rejected rejection_of(const TransactionResult& result);

// A new collection (one canvas "Main", one scene "Scene"), its history and a clock that stands
// still, with helpers that send front-end edits.
class EditFixture : public ::testing::Test {
  protected:
    EditFixture();
    ~EditFixture() override;

    TransactionResult edit(std::vector<Command> commands);

    // Applies the edit, which must commit; then one undo must bring back the state before it and
    // one redo the state after it. Answers the edit's events.
    std::vector<ChangeEvent> edit_undo_redo(std::vector<Command> commands);

    CommandError refusal(std::vector<Command> commands);

    Uuid add_source(std::string name, std::string type = "tandra.color", PropertyBag props = {});

    const Source& source(const Uuid& id) const { return **state.sources.find(id); }
    const Scene& scene_record(const Uuid& id) const { return **state.scenes.find(id); }

    ModelState state;
    EditHistory history;
    ManualClock clock{1'700'000'000'000, std::chrono::seconds(1)};
    Uuid scene;
    Uuid canvas;
};

// The events without the committed event at the end.
std::vector<ChangeEvent> without_committed(std::vector<ChangeEvent> events);

}  // namespace tandra::edit_testing
