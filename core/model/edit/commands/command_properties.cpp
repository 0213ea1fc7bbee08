// One source's settings: set_property, set_source_raw (the inverse of every change of a source's
// settings) and the typing of a text layer's words.

#include <set>

#include "base/unicode.h"
#include "model/edit/commands/command_handlers.h"
#include "model/commands/command_names.h"
#include "model/commands/command_rules.h"
#include "model/edit/checks/library_value_check.h"

namespace tandra::command_handlers {

namespace {

constexpr uint32_t max_typing_ms = 3'600'000;

bool same_value(const Value* a, const Value* b) {
    if (a == nullptr || b == nullptr) {
        return a == b;
    }
    return *a == *b;  // a NaN float equals nothing, itself included
}

std::vector<std::string> property_names_of_both(const PropertyBag& a, const PropertyBag& b) {
    std::set<std::string, std::less<>> names;
    for (const auto& [name, _] : a.values) {
        names.insert(name);
    }
    for (const auto& [name, _] : b.values) {
        names.insert(name);
    }
    return {names.begin(), names.end()};
}

Command source_raw(Source source) {
    return commands::SetSourceRaw{.source = std::move(source)};
}

// The checks some keys get on some source types before the value is stored.
std::expected<void, CommandError> check_special_key(ModelState& state,
                                                    const commands::SetProperty& command) {
    const Shared<Source>* held = state.sources.find(command.node);
    if (held == nullptr) {
        return {};
    }
    const std::string& type = (*held)->type_id;
    const std::string& key = command.key;
    if (type == "tandra.switcher" &&
        (key == "mode" || key == "start" || key == "order" || key == "sources")) {
        // The switcher starts over from its settings.
        state.switcher_anchors.remove(command.node);
    }
    if (type == "tandra.dynamic" && key == "library") {
        TRY(check_library_value(state, command.node, command.value ? &*command.value : nullptr));
    }
    if (key == "source" && is_link_type(type)) {
        return source_link_check(state, command.node,
                                 command.value ? &*command.value : nullptr);
    }
    return {};
}

}  // namespace

CommandOutcome apply(ModelState& state, commands::SetProperty&& command, const Clock&) {
    TRY(check_special_key(state, command));
    const Shared<Source>* held = state.sources.find(command.node);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{command.node});
    }
    Source before = **held;
    Source* source = TRY(source_mut(state, command.node));
    const std::string& key = command.key;
    const bool changes =
        !same_value(find_property(source->props, key), command.value ? &*command.value : nullptr);
    if (key == "text") {
        state.typing.remove(command.node);
    }
    if (key == "device" && changes) {
        source->props.values.erase("device_identity");
    }
    if (key == "audio_device" && changes) {
        source->props.values.erase("audio_identity");
        source->props.values.erase("audio_carried_by");
    }
    if (command.value) {
        source->props.values.insert_or_assign(key, std::move(*command.value));
    } else {
        source->props.values.erase(key);
    }

    CommandApplied applied;
    const bool file_changed = changes && (key == "file" || key == "files");
    if (file_changed && (std::holds_alternative<audio_presences::Present>(source->audio_presence) ||
                         std::holds_alternative<audio_presences::DetectedSilent>(
                             source->audio_presence))) {
        source->audio_presence = audio_presences::Unknown{};
        applied.events.emplace_back(AudioChangedEvent{.source = command.node});
    }
    applied.events.emplace_back(PropertiesChangedEvent{.node = command.node, .keys = {key}});
    applied.inverse.push_back(source_raw(std::move(before)));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::SetSourceRaw&& command, const Clock&) {
    const Uuid id = command.source.id;
    const Shared<Source>* held = state.sources.find(id);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{id});
    }
    Source before = **held;
    if (!same_value(find_property(before.props, "text"),
                    find_property(command.source.props, "text"))) {
        state.typing.remove(id);
    }
    CommandApplied applied;
    applied.events.emplace_back(PropertiesChangedEvent{
        .node = id, .keys = property_names_of_both(before.props, command.source.props)});
    applied.events.emplace_back(AudioChangedEvent{.source = id});
    state.sources.insert_or_assign(id, share(std::move(command.source)));
    applied.inverse.push_back(source_raw(std::move(before)));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::TypeText&& command, const Clock& clock) {
    if (command.duration_ms > max_typing_ms) {
        return std::unexpected(
            command_errors::ValueOutOfRange{"typing can take at most an hour"});
    }
    const Shared<Source>* held = state.sources.find(command.source);
    if (held == nullptr) {
        return std::unexpected(command_errors::UnknownNode{command.source});
    }
    if ((*held)->type_id != "tandra.text") {
        return std::unexpected(
            command_errors::ValueOutOfRange{"only a text layer's words can be typed"});
    }
    Source before = **held;
    Source* source = TRY(source_mut(state, command.source));
    const size_t length = count_scalars(command.text);
    source->props.values.insert_or_assign("text", Value(PropertyText{command.text}));
    if (command.duration_ms == 0 || command.shown >= length) {
        state.typing.remove(command.source);
    } else {
        const int64_t started = command.started_ms.value_or(unix_millis_now(clock));
        state.typing.insert_or_assign(command.source,
                                      Typing{.text = std::move(command.text),
                                             .started_ms = started,
                                             .from_index = command.shown,
                                             .length_ms = command.duration_ms});
    }
    CommandApplied applied;
    applied.events.emplace_back(PropertiesChangedEvent{.node = command.source, .keys = {"text"}});
    applied.inverse.push_back(source_raw(std::move(before)));
    return applied;
}

CommandOutcome apply(ModelState& state, commands::FinishTyping&& command, const Clock&) {
    if (!state.sources.contains(command.source)) {
        return std::unexpected(command_errors::UnknownNode{command.source});
    }
    const Typing* typing = state.typing.find(command.source);
    CommandApplied applied;
    if (typing == nullptr ||
        (command.started_ms && *command.started_ms != typing->started_ms)) {
        return applied;
    }
    state.typing.remove(command.source);
    applied.events.emplace_back(PropertiesChangedEvent{.node = command.source, .keys = {"text"}});
    return applied;
}

}  // namespace tandra::command_handlers
