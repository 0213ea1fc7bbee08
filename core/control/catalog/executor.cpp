#include "base/ascii.h"
#include "base/joined.h"
#include "control/catalog/executor.h"

#include <array>
#include <charconv>
#include <cmath>
#include <variant>

#include "base/unicode.h"
#include "control/catalog/method_entry.h"
#include "control/window_requests.h"

namespace tandra::control {

namespace {

// The request members that set an encoder, in the order the guard looks for them.
constexpr std::array<std::string_view, 10> encoder_setting_keys = {
    "encode",  "lines",        "resolution", "fps",   "kbps",
    "bitrate", "bitrate_kbps", "encoder",    "codec", "ingest"};

// Without a decimal point when whole (0, 100), else the shortest text that reads back (0.5).
std::string bound_text(double value) {
    std::array<char, 64> text{};
    auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), written.ptr);
}

bool is_non_blank_text(const json::Value& value) {
    const std::string* text = value.if_string();
    return text != nullptr && !trim_white_space(*text).empty();
}

std::optional<int64_t> whole_number(const json::Value& value) {
    if (const auto* positive = std::get_if<uint64_t>(&value.data)) {
        if (*positive > static_cast<uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        return static_cast<int64_t>(*positive);
    }
    if (const auto* negative = std::get_if<int64_t>(&value.data)) {
        return *negative;
    }
    return std::nullopt;
}

std::optional<double> any_number(const json::Value& value) {
    if (const auto* positive = std::get_if<uint64_t>(&value.data)) {
        return static_cast<double>(*positive);
    }
    if (const auto* negative = std::get_if<int64_t>(&value.data)) {
        return static_cast<double>(*negative);
    }
    if (const auto* real = std::get_if<double>(&value.data)) {
        return *real;
    }
    return std::nullopt;
}

bool is_one_of(const json::Value& value, const std::vector<std::string_view>& options) {
    const std::string* text = value.if_string();
    if (text == nullptr) {
        return false;
    }
    for (std::string_view option : options) {
        if (*text == option) {
            return true;
        }
    }
    return false;
}

// None when the value fits the kind; otherwise what it must be.
std::optional<std::string> kind_mismatch(const ParamKind& kind, const json::Value& value) {
    namespace k = param_kinds;
    if (std::holds_alternative<k::Layer>(kind)) {
        if (is_non_blank_text(value)) {
            return std::nullopt;
        }
        if (std::optional<int64_t> number = whole_number(value); number && *number >= 1) {
            return std::nullopt;
        }
        return "a layer's id or name (a string) or its per-scene number";
    }
    if (names_studio_object(kind)) {
        if (is_non_blank_text(value)) {
            return std::nullopt;
        }
        return "an id or a name (a string)";
    }
    if (const auto* choice = std::get_if<k::Choice>(&kind)) {
        if (is_one_of(value, choice->options)) {
            return std::nullopt;
        }
        return "one of " + joined(choice->options, ", ");
    }
    if (const auto* list = std::get_if<k::ChoiceList>(&kind)) {
        const json::Array* items = value.if_array();
        bool fits = items != nullptr;
        for (size_t i = 0; fits && i < items->size(); ++i) {
            fits = is_one_of((*items)[i], list->options);
        }
        if (fits) {
            return std::nullopt;
        }
        return "a list of " + joined(list->options, ", ");
    }
    if (const auto* text = std::get_if<k::Text>(&kind)) {
        const std::string* given = value.if_string();
        if (given == nullptr) {
            return "text";
        }
        if (text->max_length && count_scalars(*given) > *text->max_length) {
            return "at most " + std::to_string(*text->max_length) + " characters";
        }
        return std::nullopt;
    }
    if (const auto* texts = std::get_if<k::TextList>(&kind)) {
        const json::Array* items = value.if_array();
        bool fits = items != nullptr;
        for (size_t i = 0; fits && i < items->size(); ++i) {
            fits = (*items)[i].is_string();
        }
        if (!fits) {
            return "a list of text";
        }
        if (texts->max_items && items->size() > *texts->max_items) {
            return "at most " + std::to_string(*texts->max_items) + " items";
        }
        return std::nullopt;
    }
    if (const auto* number = std::get_if<k::Number>(&kind)) {
        std::optional<double> given = any_number(value);
        if (given && number->min <= *given && *given <= number->max) {
            return std::nullopt;
        }
        return "a number from " + bound_text(number->min) + " to " + bound_text(number->max);
    }
    if (const auto* integer = std::get_if<k::Integer>(&kind)) {
        std::optional<int64_t> given = whole_number(value);
        if (given && integer->min <= *given && *given <= integer->max) {
            return std::nullopt;
        }
        return "a whole number from " + std::to_string(integer->min) + " to " +
               std::to_string(integer->max);
    }
    if (std::holds_alternative<k::Bool>(kind)) {
        if (value.if_bool() != nullptr) {
            return std::nullopt;
        }
        return "true or false";
    }
    return std::nullopt;  // any JSON value
}

// A request that names an encoder setting for a destination on the Orbisk service is refused
// before the catalog checks: Studio sets that service's encode itself.
std::optional<ActionError> encoder_settings_refusal(ControlHost* host, const json::Object& params) {
    std::optional<std::string_view> first;
    for (std::string_view key : encoder_setting_keys) {
        if (params.contains(key)) {
            first = key;
            break;
        }
    }
    if (!first || host == nullptr) {
        return std::nullopt;
    }
    const json::Array destinations = host->list_destinations();
    const json::Value* found = nullptr;
    const auto named = params.find("destination");
    const std::string* wanted = named != params.end() ? named->second.if_string() : nullptr;
    auto text_member = [](const json::Value& entry, std::string_view key) -> std::string_view {
        const json::Value* member = entry.find(key);
        return member != nullptr && member->if_string() != nullptr ? *member->if_string()
                                                                   : std::string_view();
    };
    if (wanted != nullptr) {
        for (const json::Value& entry : destinations) {
            if (entry.find("id") != nullptr && text_member(entry, "id") == *wanted) {
                found = &entry;
                break;
            }
        }
        const std::string_view trimmed = trim_white_space(*wanted);
        for (size_t i = 0; found == nullptr && i < destinations.size(); ++i) {
            if (destinations[i].find("name") != nullptr &&
                equal_ignoring_ascii_case(text_member(destinations[i], "name"), trimmed)) {
                found = &destinations[i];
            }
        }
    } else {
        for (const json::Value& entry : destinations) {
            const json::Value* selected = entry.find("selected");
            if (selected != nullptr && selected->if_bool() != nullptr && *selected->if_bool()) {
                found = &entry;
                break;
            }
        }
    }
    if (found == nullptr || text_member(*found, "kind") != "orbisk") {
        return std::nullopt;
    }
    return ActionError{
        .message = "\"" + std::string(*first) +
                   "\": Orbisk's encode is set by Studio and can't be overridden (no "
                   "resolution, frame rate, bitrate, encoder, codec or ingest)",
        .code = action_code::invalid_params};
}

std::string parameter_names(const MethodEntry& entry) {
    if (entry.params.empty()) {
        return "none";
    }
    std::vector<std::string_view> names;
    for (const ParamSpec& spec : entry.params) {
        names.push_back(spec.name);
    }
    return joined(names, ", ");
}

// The catalog's checks of the params object, in order; none when they pass.
std::optional<ActionError> params_refusal(const MethodEntry& entry, const json::Value& params) {
    static const json::Object no_members;
    if (!params.is_null() && !params.is_object()) {
        return ActionError{.message = "params must be an object",
                           .code = action_code::invalid_params};
    }
    const json::Object& members = params.is_object() ? *params.if_object() : no_members;
    for (const auto& [name, value] : members) {
        bool known = false;
        for (const ParamSpec& spec : entry.params) {
            known = known || spec.name == name;
        }
        if (!known) {
            return ActionError{.message = std::string(entry.id) + " has no parameter \"" + name +
                                          "\" (it takes: " + parameter_names(entry) + ")",
                               .code = action_code::invalid_params};
        }
    }
    for (const ParamSpec& spec : entry.params) {
        const auto member = members.find(spec.name);
        if (member == members.end() || member->second.is_null()) {
            if (spec.name == "confirm") {
                return ActionError{.message = std::string(entry.id) + " needs \"confirm\": true",
                                   .code = action_code::needs_confirm};
            }
            if (spec.required) {
                return ActionError{.message = std::string(entry.id) + " needs \"" +
                                              std::string(spec.name) +
                                              "\": " + std::string(spec.description),
                                   .code = action_code::invalid_params};
            }
            continue;
        }
        if (std::optional<std::string> what = kind_mismatch(spec.kind, member->second)) {
            return param_type_error(spec.name, *what).error();
        }
    }
    return std::nullopt;
}

}  // namespace

ActionResult action_error(int32_t code, std::string message) {
    return std::unexpected(ActionError{.message = std::move(message), .code = code});
}

ActionResult invalid_params_error(std::string message) {
    return action_error(action_code::invalid_params, std::move(message));
}

ActionResult not_now_error(std::string message) {
    return action_error(action_code::not_now, std::move(message));
}

ActionResult refused_error(std::string message) {
    // A window with every waiting place taken refused nothing: the request may come again.
    const int32_t code =
        message == window_busy_text ? action_code::not_now : action_code::studio_refused;
    return action_error(code, std::move(message));
}

ActionResult no_canvas_error() {
    return not_now_error("no canvas");
}

ActionResult still_needs_scene_error() {
    return invalid_params_error("a still of a scene needs scene");
}

ActionResult still_needs_picture_error() {
    return invalid_params_error("into picture needs picture");
}

ActionResult param_type_error(std::string_view parameter, std::string_view what) {
    return invalid_params_error("\"" + std::string(parameter) + "\" must be " + std::string(what));
}

std::optional<std::string> param_text(const json::Value& params, std::string_view name) {
    const json::Value* member = params.find(name);
    if (member == nullptr || member->if_string() == nullptr) {
        return std::nullopt;
    }
    return *member->if_string();
}

ActionResult execute_action(ActionContext& context, CallerRecord& caller, std::string_view method,
                            const json::Value& params) {
    const std::optional<MethodEntry> entry = find_method(method);
    if (!entry) {
        return action_error(action_code::unknown_action, "no action \"" + std::string(method) +
                                                             "\" (catalog.list has them all)");
    }
    if ((method == "stream.golive" || method == "destination.start") && params.is_object()) {
        if (std::optional<ActionError> refused =
                encoder_settings_refusal(context.host.get(), *params.if_object())) {
            return std::unexpected(std::move(*refused));
        }
    }
    if (std::optional<ActionError> refused = params_refusal(*entry, params)) {
        return std::unexpected(std::move(*refused));
    }
    const std::optional<std::string> mode_text = param_text(params, "mode");
    const std::string mode = mode_text ? *mode_text : "toggle";
    ActionBody body = action_of_method(method);
    if (body == nullptr) {
        return action_error(action_code::unknown_action,
                            "no action \"" + std::string(method) + "\"");
    }
    return body(ActionCall{
        .context = context, .caller = caller, .method = method, .params = params, .mode = mode});
}

}  // namespace tandra::control
