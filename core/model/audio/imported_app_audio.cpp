#include "model/audio/imported_app_audio.h"

#include <utility>

#include "base/unicode.h"
#include "model/records/values/property_bag.h"

namespace tandra {

namespace {

std::string replaced_all(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

bool ends_with_exe(std::string_view name) {
    static constexpr std::string_view exe = ".exe";
    if (name.size() < exe.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - exe.size());
    for (size_t i = 0; i < exe.size(); ++i) {
        const char c = tail[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != exe[i]) {
            return false;
        }
    }
    return true;
}

bool needs_identity(const Source& source) {
    if (source.type_id != "tandra.audio_output" || !is_obs_app_capture(source)) {
        return false;
    }
    // Any "application", even one that could not be read, is the user's and stays.
    return !source.props.values.contains("application") &&
           !source.props.unknown.contains("application");
}

}  // namespace

std::optional<std::string> obs_window_executable(std::string_view window) {
    const size_t first = window.find(':');
    const size_t second = first == std::string_view::npos ? first : window.find(':', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view rest = window.substr(second + 1);
    const std::string_view third = rest.substr(0, rest.find(':'));
    const std::string decoded =
        replaced_all(replaced_all(std::string(third), "#3A", ":"), "#22", "#");
    const std::string_view trimmed = trim_white_space(decoded);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

bool is_obs_app_capture(const Source& source) {
    const auto* obs_id = property_if<ValueKind::text>(source.props, "obs_id");
    return obs_id != nullptr && obs_id->text == obs_app_capture_id;
}

bool ignore_app_volume(const Source& source) {
    const auto* ignore = property_if<ValueKind::bool_>(source.props, "ignore_app_volume");
    return ignore != nullptr && *ignore;
}

std::optional<std::string> application_executable(const Source& source) {
    if (source.type_id != "tandra.audio_output") {
        return std::nullopt;
    }
    // An opaque "application" decides, even when it names nothing usable: the user's choice
    // is never second-guessed from the imported settings.
    if (const auto* application = property_if<ValueKind::opaque>(source.props, "application")) {
        const json::Value* executable =
            application->value.is_object() ? application->value.find("executable") : nullptr;
        const std::string* text = executable != nullptr ? executable->if_string() : nullptr;
        const std::string_view trimmed = text != nullptr ? trim_white_space(*text) : "";
        if (trimmed.empty()) {
            return std::nullopt;
        }
        return std::string(trimmed);
    }
    if (!is_obs_app_capture(source)) {
        return std::nullopt;
    }
    const auto* settings = property_if<ValueKind::opaque>(source.props, "obs_settings");
    const json::Value* window =
        settings != nullptr && settings->value.is_object() ? settings->value.find("window")
                                                           : nullptr;
    const std::string* text = window != nullptr ? window->if_string() : nullptr;
    return text != nullptr ? obs_window_executable(*text) : std::nullopt;
}

json::Value identity_from_executable(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    std::string_view shown = file;
    // A file called just ".exe" keeps its name: nothing would be left to show.
    if (ends_with_exe(file) && file.size() > 4) {
        shown = file.substr(0, file.size() - 4);
    }
    const ApplicationIdentity identity{std::string(file), std::nullopt, std::string(shown)};
    // Writing a record this flat cannot reach the nesting limit.
    return json::to_document(identity).value_or(json::Value(json::Object{}));
}

json::Value identity_from_obs_settings(const json::Value& obs_settings) {
    const json::Value* window = obs_settings.is_object() ? obs_settings.find("window") : nullptr;
    const std::string* text = window != nullptr ? window->if_string() : nullptr;
    if (text != nullptr) {
        if (std::optional<std::string> executable = obs_window_executable(*text)) {
            return identity_from_executable(*executable);
        }
    }
    return json::Value(json::Object{});
}

std::vector<Uuid> app_audio_from_imported_settings(ModelState& state) {
    std::vector<Uuid> changed;
    for (const auto& [id, source] : state.sources) {
        if (needs_identity(*source)) {
            changed.push_back(id);
        }
    }
    for (const Uuid& id : changed) {
        // A copy, so a published snapshot sharing the record never sees the change.
        Source source = **state.sources.find(id);
        const auto* settings = property_if<ValueKind::opaque>(source.props, "obs_settings");
        json::Value identity = settings != nullptr ? identity_from_obs_settings(settings->value)
                                                   : json::Value(json::Object{});
        source.props.values.emplace("application", Value{PropertyOpaque{std::move(identity)}});
        state.sources = std::move(state.sources).set(id, share(std::move(source)));
    }
    return changed;
}

}  // namespace tandra
