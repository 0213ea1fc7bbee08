// Automation rules and picture detectors: each is checked in full before it is stored, so that
// what the engine reads names only nodes that exist and values in range.

#include <memory>
#include <utility>

#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_rules.h"
#include "model/edit/checks/detector_check.h"
#include "model/state/model_queries.h"
#include "model/edit/checks/rule_check.h"

namespace tandra::command_handlers {
namespace {

// What differs between the two families; the commands follow the same course.
struct RuleFamily {
    using Record = Rule;
    using Create = commands::CreateRule;
    using Update = commands::UpdateRule;
    using Delete = commands::DeleteRule;
    static IdMap<Rule>& map(ModelState& state) { return state.rules; }
    static std::expected<void, CommandError> check(const ModelState& state, const Rule& rule) {
        return check_rule(state, rule);
    }
    static ChangeEvent changed(const Uuid& id) { return RuleChangedEvent{.id = id}; }
};

struct DetectorFamily {
    using Record = Detector;
    using Create = commands::CreateDetector;
    using Update = commands::UpdateDetector;
    using Delete = commands::DeleteDetector;
    static IdMap<Detector>& map(ModelState& state) { return state.detectors; }
    static std::expected<void, CommandError> check(const ModelState& state,
                                                   const Detector& detector) {
        return check_detector(state, detector);
    }
    static ChangeEvent changed(const Uuid& id) { return DetectorChangedEvent{.id = id}; }
};

CommandApplied changed_with(ChangeEvent event, Command inverse) {
    CommandApplied applied;
    applied.events.push_back(std::move(event));
    applied.inverse.push_back(std::move(inverse));
    return applied;
}

template <typename F>
CommandOutcome create(ModelState& state, typename F::Record record) {
    // Any kind of node holding the id would be shadowed by, or shadow, the new record.
    if (node_kind(state, record.id) != NodeKind::none) {
        return std::unexpected(command_errors::DuplicateId{record.id});
    }
    TRY(F::check(state, record));
    const Uuid id = record.id;
    F::map(state).insert_or_assign(id, std::make_shared<const typename F::Record>(std::move(record)));
    return changed_with(F::changed(id), typename F::Delete{.id = id});
}

template <typename F>
CommandOutcome update(ModelState& state, typename F::Record record) {
    const Shared<typename F::Record>* held = F::map(state).find(record.id);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{record.id});
    }
    Shared<typename F::Record> old = *held;
    TRY(F::check(state, record));
    const Uuid id = record.id;
    F::map(state).insert_or_assign(id, std::make_shared<const typename F::Record>(std::move(record)));
    return changed_with(F::changed(id), typename F::Update{*old});
}

template <typename F>
CommandOutcome remove(ModelState& state, const Uuid& id) {
    const Shared<typename F::Record>* held = F::map(state).find(id);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    Shared<typename F::Record> old = *held;
    F::map(state).remove(id);
    // Undo goes through the create command, which checks the record again against what the
    // collection holds by then.
    return changed_with(F::changed(id), typename F::Create{*old});
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::CreateRule&& command, const Clock&) {
    return create<RuleFamily>(state, std::move(command.rule));
}

CommandOutcome apply(ModelState& state, commands::UpdateRule&& command, const Clock&) {
    return update<RuleFamily>(state, std::move(command.rule));
}

CommandOutcome apply(ModelState& state, commands::DeleteRule&& command, const Clock&) {
    return remove<RuleFamily>(state, command.id);
}

CommandOutcome apply(ModelState& state, commands::SetRuleEnabled&& command, const Clock&) {
    Rule* rule = edit_record(state.rules, command.id);
    if (rule == nullptr) {
        return std::unexpected(command_errors::UnknownNode{command.id});
    }
    const bool old = std::exchange(rule->enabled, command.enabled);
    return changed_with(RuleChangedEvent{.id = command.id},
                        commands::SetRuleEnabled{.id = command.id, .enabled = old});
}

CommandOutcome apply(ModelState& state, commands::CreateDetector&& command, const Clock&) {
    return create<DetectorFamily>(state, std::move(command.detector));
}

CommandOutcome apply(ModelState& state, commands::UpdateDetector&& command, const Clock&) {
    return update<DetectorFamily>(state, std::move(command.detector));
}

CommandOutcome apply(ModelState& state, commands::DeleteDetector&& command, const Clock&) {
    return remove<DetectorFamily>(state, command.id);
}

}  // namespace tandra::command_handlers
