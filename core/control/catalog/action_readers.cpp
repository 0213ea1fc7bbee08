#include "control/catalog/action_readers.h"

#include "base/ascii.h"
#include "base/unicode.h"
#include "control/codec/references.h"
#include "control/controller/session/controller.h"

namespace tandra::control {

namespace {

ActionError failure(int32_t code, std::string message) {
    return ActionError{.message = std::move(message), .code = code};
}

ActionError no_collection() {
    return failure(action_code::not_now, "no collection is open");
}

std::string_view text_member(const json::Value& entry, std::string_view key) {
    const json::Value* member = entry.find(key);
    return member != nullptr && member->if_string() != nullptr
               ? std::string_view(*member->if_string())
               : std::string_view();
}

}  // namespace

std::shared_ptr<const ModelState> action_model_snapshot(ActionContext& context) {
    if (context.controller == nullptr) {
        return nullptr;
    }
    return current_model_snapshot(*context.controller);
}

std::expected<AudioInput, ActionError> resolve_audio_input(const ModelState& state,
                                                           const json::Value& params) {
    const std::string input = param_text(params, "input").value_or("");
    const std::expected<Uuid, std::string> source = resolve_source_ref(state, input, false);
    if (!source) {
        return std::unexpected(failure(action_code::not_found, source.error()));
    }
    const auto* record = state.sources.find(*source);
    if (record == nullptr || !(*record)->audio) {
        return std::unexpected(failure(action_code::invalid_params, "that source has no sound"));
    }
    return AudioInput{.source = *source, .audio = *(*record)->audio};
}

std::expected<AudioInput, ActionError> resolve_audio_input(ActionContext& context,
                                                           const json::Value& params) {
    const std::shared_ptr<const ModelState> state = action_model_snapshot(context);
    if (state == nullptr) {
        return std::unexpected(no_collection());
    }
    return resolve_audio_input(*state, params);
}

std::expected<Uuid, ActionError> resolve_audio_bus(const ModelState& state, std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    if (std::optional<Uuid> id = parse_uuid_opt(trimmed); id && state.audio_groups.contains(*id)) {
        return *id;
    }
    for (const auto& [id, group] : state.audio_groups) {
        if (equal_ignoring_ascii_case(group->name, trimmed)) {
            return id;
        }
    }
    return std::unexpected(
        failure(action_code::not_found, "no audio folder or send \"" + std::string(text) + "\""));
}

std::expected<Uuid, ActionError> resolve_audio_bus(ActionContext& context, std::string_view text) {
    const std::shared_ptr<const ModelState> state = action_model_snapshot(context);
    if (state == nullptr) {
        return std::unexpected(no_collection());
    }
    return resolve_audio_bus(*state, text);
}

std::expected<std::string, ActionError> resolve_destination(ActionContext& context,
                                                            std::string_view text) {
    const json::Array destinations =
        context.host != nullptr ? context.host->list_destinations() : json::Array{};
    for (const json::Value& entry : destinations) {
        if (entry.find("id") != nullptr && text_member(entry, "id") == text) {
            return std::string(text);
        }
    }
    const std::string_view trimmed = trim_white_space(text);
    for (const json::Value& entry : destinations) {
        if (entry.find("name") != nullptr &&
            equal_ignoring_ascii_case(text_member(entry, "name"), trimmed)) {
            return std::string(text_member(entry, "id"));
        }
    }
    return std::unexpected(failure(
        action_code::not_found,
        "no destination \"" + std::string(text) + "\" (the destinations topic lists them)"));
}

std::optional<AudioVisibility> parse_send_visibility(std::string_view word) {
    if (word == "public") {
        return AudioVisibility::public_;
    }
    if (word == "public_drop_vod") {
        return AudioVisibility::public_drop_vod;
    }
    if (word == "hidden_keep_vod") {
        return AudioVisibility::hidden_keep_vod;
    }
    if (word == "hidden_drop_vod") {
        return AudioVisibility::hidden_drop_vod;
    }
    if (word == "not_sent") {
        return AudioVisibility::not_sent;
    }
    return std::nullopt;
}

Command set_property_command(const Uuid& node, std::string key, Value value) {
    return commands::SetProperty{.node = node, .key = std::move(key), .value = std::move(value)};
}

std::string neon_color_mode_name(const PaletteRef& mode, const std::vector<NeonPalette>& palettes) {
    if (const Uuid* id = std::get_if<Uuid>(&mode)) {
        for (const NeonPalette& palette : palettes) {
            if (palette.id == *id) {
                return palette.name;
            }
        }
        return uuid_text(*id);
    }
    switch (std::get<BuiltinPalette>(mode)) {
        case BuiltinPalette::spectrum:
            return "spectrum";
        case BuiltinPalette::main_accent:
            return "main_accent";
        case BuiltinPalette::synthwave:
            return "synthwave";
        case BuiltinPalette::ocean:
            return "ocean";
        case BuiltinPalette::fire:
            return "fire";
    }
    return "spectrum";
}

}  // namespace tandra::control
