#include "model/edit/transactions/edit_transaction.h"

#include <algorithm>
#include <iterator>

#include "model/edit/commands/command_apply.h"

namespace tandra {

namespace {

using transaction_results::Committed;
using transaction_results::Nothing;
using transaction_results::Rejected;

// Joins the per-command inverse lists last command first, each list kept in its own order.
std::vector<Command> join_reversed(std::vector<std::vector<Command>> per_command) {
    std::vector<Command> joined;
    for (auto it = per_command.rbegin(); it != per_command.rend(); ++it) {
        std::ranges::move(*it, std::back_inserter(joined));
    }
    return joined;
}

bool merges_into(const UndoEntry& newest, const std::optional<std::string>& key,
                 std::chrono::nanoseconds now) {
    if (!key || !newest.coalesce || *key != *newest.coalesce) {
        return false;
    }
    if (key->starts_with(gesture_key_prefix)) {
        return true;
    }
    const auto elapsed = std::max(now - newest.at, std::chrono::nanoseconds::zero());
    return elapsed <= coalesce_window;
}

void record_undo_step(EditHistory& history, const Transaction& transaction,
                      std::vector<Command> inverse, std::chrono::nanoseconds now) {
    history.redo.clear();
    if (!history.undo.empty() && merges_into(history.undo.back(), transaction.coalesce, now)) {
        UndoEntry& newest = history.undo.back();
        // The newest edit is undone first.
        std::ranges::move(newest.commands, std::back_inserter(inverse));
        newest.commands = std::move(inverse);
        newest.at = now;
        return;
    }
    if (history.undo.size() >= max_undo_entries) {
        history.undo.erase(history.undo.begin());
    }
    history.undo.push_back(UndoEntry{.label = transaction.label,
                                     .commands = std::move(inverse),
                                     .coalesce = transaction.coalesce,
                                     .at = now});
}

bool is_collision(const CommandError& error) {
    return std::holds_alternative<command_errors::NameTaken>(error) ||
           std::holds_alternative<command_errors::DuplicateId>(error);
}

// Undo and redo: takes the newest entry of `from`, applies it and pushes its inverse on `to`.
TransactionResult replay_entry(ModelState& state, std::vector<UndoEntry>& from,
                               std::vector<UndoEntry>& to, std::string_view prefix,
                               const Clock& clock) {
    if (from.empty()) {
        return Nothing{};
    }
    std::string label(prefix);
    label += from.back().label;
    auto applied = apply_command_list(state, label, from.back().commands, true, clock);
    if (!applied) {
        // A node that took the name or id since keeps the entry: once it is renamed or gone the
        // step can be replayed. Any other refusal is an entry that can never apply.
        if (!is_collision(applied.error().error)) {
            from.pop_back();
        }
        return Rejected{.index = applied.error().index, .error = std::move(applied.error().error)};
    }
    UndoEntry entry = std::move(from.back());
    from.pop_back();
    to.push_back(UndoEntry{.label = std::move(entry.label),
                           .commands = std::move(applied->inverse),
                           .coalesce = std::nullopt,
                           .at = clock.monotonic_ns()});
    return Committed{.rev = state.rev, .events = std::move(applied->events)};
}

// Whether the sender may send the command: undo and redo (`trusted`) send anything; no client
// sends an internal command, and only the front end the choices kept for the user's own hand.
std::optional<CommandError> sender_refusal(const Command& command, bool trusted, bool from_ui) {
    if (trusted) {
        return std::nullopt;
    }
    if (is_internal_command(command)) {
        return command_errors::Internal{};
    }
    if (!from_ui && is_ui_only_command(command)) {
        return command_errors::FrontEndOnly{};
    }
    return std::nullopt;
}

std::expected<CommandListApplied, CommandListRefused> apply_list(
    ModelState& state, std::string_view label, std::vector<Command> commands, bool trusted,
    bool from_ui, const Clock& clock) {
    // The maps are persistent, so this copy shares everything until a command writes.
    ModelState working = state;
    std::vector<std::vector<Command>> inverses;
    inverses.reserve(commands.size());
    std::vector<ChangeEvent> events;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (auto refusal = sender_refusal(commands[i], trusted, from_ui)) {
            return std::unexpected(CommandListRefused{.index = i, .error = std::move(*refusal)});
        }
        auto applied = apply_command(working, std::move(commands[i]), clock);
        if (!applied) {
            return std::unexpected(
                CommandListRefused{.index = i, .error = std::move(applied.error())});
        }
        inverses.push_back(std::move(applied->inverse));
        std::ranges::move(applied->events, std::back_inserter(events));
    }
    working.rev = state.rev + 1;
    events.emplace_back(CommittedEvent{.rev = working.rev, .label = std::string(label)});
    state = std::move(working);
    return CommandListApplied{.inverse = join_reversed(std::move(inverses)),
                              .events = std::move(events)};
}

}  // namespace

std::expected<CommandListApplied, CommandListRefused> apply_command_list(
    ModelState& state, std::string_view label, std::vector<Command> commands, bool trusted,
    const Clock& clock) {
    return apply_list(state, label, std::move(commands), trusted, false, clock);
}

std::expected<CommandListApplied, CommandListRefused> apply_command_list(
    ModelState& state, std::string_view label, std::vector<Command> commands, bool trusted) {
    return apply_command_list(state, label, std::move(commands), trusted, system_clock());
}

TransactionResult apply_transaction(ModelState& state, EditHistory& history,
                                    Transaction transaction, const Clock& clock) {
    if (transaction.commands.empty()) {
        return Nothing{};
    }
    const bool only_live = std::ranges::all_of(transaction.commands, is_live_command);
    const bool from_ui = std::holds_alternative<origins::Ui>(transaction.origin);
    auto applied = apply_list(state, transaction.label, std::move(transaction.commands), false,
                              from_ui, clock);
    if (!applied) {
        return Rejected{.index = applied.error().index, .error = std::move(applied.error().error)};
    }
    if (!only_live && origin_keeps_undo(transaction.origin)) {
        record_undo_step(history, transaction, std::move(applied->inverse), clock.monotonic_ns());
    }
    return Committed{.rev = state.rev, .events = std::move(applied->events)};
}

TransactionResult apply_transaction(ModelState& state, EditHistory& history,
                                    Transaction transaction) {
    return apply_transaction(state, history, std::move(transaction), system_clock());
}

TransactionResult undo_last(ModelState& state, EditHistory& history, const Clock& clock) {
    return replay_entry(state, history.undo, history.redo, "Undo ", clock);
}
TransactionResult undo_last(ModelState& state, EditHistory& history) {
    return undo_last(state, history, system_clock());
}

TransactionResult redo_last(ModelState& state, EditHistory& history, const Clock& clock) {
    return replay_entry(state, history.redo, history.undo, "Redo ", clock);
}
TransactionResult redo_last(ModelState& state, EditHistory& history) {
    return redo_last(state, history, system_clock());
}

HistoryLabels history_labels(const EditHistory& history) {
    HistoryLabels labels;
    if (!history.undo.empty()) {
        labels.undo = history.undo.back().label;
    }
    if (!history.redo.empty()) {
        labels.redo = history.redo.back().label;
    }
    return labels;
}

}  // namespace tandra
