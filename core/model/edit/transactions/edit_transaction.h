#pragma once
// Transactions: a list of edit commands applied to a model state all or none, with the undo and
// redo history kept beside the state. Edits of one sender that carry the same coalesce key and
// follow each other within half a second merge into one undo step (a slider drag); the edits of
// one press-to-release gesture merge however long the hand pauses.

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/clock.h"
#include "json/record.h"
#include "model/commands/change_event.h"
#include "model/commands/command.h"
#include "model/commands/command_error.h"
#include "model/state/model_state.h"
#include "model/commands/origin.h"

namespace tandra {

struct Transaction {
    std::string label;  // shown in the undo history and copied into the committed event
    Origin origin;
    std::vector<Command> commands;
    std::optional<std::string> coalesce;
    friend bool operator==(const Transaction&, const Transaction&) = default;
};
template <std::same_as<Transaction> Self>
constexpr auto describe(json::As<Self>) {
    using T = Self;
    return json::record(
        "Transaction", json::required("label", &T::label), json::required("origin", &T::origin),
        json::required("commands", &T::commands),
        json::optional_defaulted("coalesce", &T::coalesce).omit_when(json::when_none));
}

struct UndoEntry {
    std::string label;              // of the transaction that made it, without "Undo "/"Redo "
    std::vector<Command> commands;  // applied in order, they reverse the edit
    std::optional<std::string> coalesce;  // none for entries made by undo or redo
    std::chrono::nanoseconds at{};        // monotonic clock: made or last merged into
};

inline constexpr size_t max_undo_entries = 200;
// How long after an undo entry was last touched an edit with its coalesce key still merges in.
inline constexpr std::chrono::nanoseconds coalesce_window = std::chrono::milliseconds(500);
// A coalesce key that starts with this names one gesture of the front end ("gesture:<n>:<what>",
// a fresh n per press): its edits join the newest entry of the same key whatever the pauses, so a
// slider held still for a second mid-drag is still one undo step.
inline constexpr std::string_view gesture_key_prefix = "gesture:";

// Lives beside its state and is never saved. Both lists run oldest first.
struct EditHistory {
    std::vector<UndoEntry> undo;  // at most max_undo_entries
    std::vector<UndoEntry> redo;
};

namespace transaction_results {
struct Committed {
    uint64_t rev = 0;
    std::vector<ChangeEvent> events;  // the committed event last
    friend bool operator==(const Committed&, const Committed&) = default;
};
struct Rejected {
    size_t index = 0;  // of the refused command in the list applied
    CommandError error;
    friend bool operator==(const Rejected&, const Rejected&) = default;
};
// There was nothing to apply.
struct Nothing {
    friend bool operator==(const Nothing&, const Nothing&) = default;
};
}  // namespace transaction_results

using TransactionResult = std::variant<transaction_results::Committed,
                                       transaction_results::Rejected, transaction_results::Nothing>;

struct CommandListApplied {
    std::vector<Command> inverse;  // reverses the whole list
    std::vector<ChangeEvent> events;
};
struct CommandListRefused {
    size_t index = 0;
    CommandError error;
};

// Applies every command to a working copy and installs it only when all were applied; then the
// revision is one higher and the events end with `committed` carrying `label`. Untrusted lists
// may not hold internal commands, nor those only the front end may send (apply_transaction lets
// its own through). On a refusal the state is exactly as before.
std::expected<CommandListApplied, CommandListRefused> apply_command_list(
    ModelState& state, std::string_view label, std::vector<Command> commands, bool trusted,
    const Clock& clock);
std::expected<CommandListApplied, CommandListRefused> apply_command_list(
    ModelState& state, std::string_view label, std::vector<Command> commands, bool trusted);

// A sender's edit. Records an undo step for the front end's edits and imports unless every
// command is a live one; clears the redo list when it does.
TransactionResult apply_transaction(ModelState& state, EditHistory& history,
                                    Transaction transaction, const Clock& clock);
TransactionResult apply_transaction(ModelState& state, EditHistory& history,
                                    Transaction transaction);

// Reverses the newest undo entry and moves it to the redo list. A refused undo loses its entry,
// except when another node holds a name or id the entry puts back: then state and history stay.
TransactionResult undo_last(ModelState& state, EditHistory& history, const Clock& clock);
TransactionResult undo_last(ModelState& state, EditHistory& history);

// The mirror of undo_last.
TransactionResult redo_last(ModelState& state, EditHistory& history, const Clock& clock);
TransactionResult redo_last(ModelState& state, EditHistory& history);

// The captions of the Undo and Redo actions: the labels of the newest entries.
struct HistoryLabels {
    std::optional<std::string> undo;
    std::optional<std::string> redo;
    friend bool operator==(const HistoryLabels&, const HistoryLabels&) = default;
};
HistoryLabels history_labels(const EditHistory& history);

}  // namespace tandra
