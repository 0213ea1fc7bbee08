#include "model/devices/capture_settings.h"

#include <vector>

#include "base/unicode.h"
#include "capture/targets/window_spec.h"

namespace tandra {
namespace {

using namespace capture_identities;

std::optional<std::string_view> own_or_imported(const PropertyBag& bag, std::string_view key,
                                                std::string_view member) {
    if (auto own = text_setting(bag, key)) {
        return own;
    }
    return imported_setting_text(bag, member);
}

std::optional<CaptureIdentity> window_identity(std::optional<std::string_view> text) {
    if (!text) {
        return std::nullopt;
    }
    if (auto window = window_identity_from_text(*text)) {
        return CaptureIdentity{std::move(*window)};
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string_view> text_setting(const PropertyBag& bag, std::string_view key) {
    const Value* value = find_property(bag, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    std::string_view text;
    if (const auto* e = value_if<ValueKind::enum_>(*value)) {
        text = e->text;
    } else if (const auto* t = value_if<ValueKind::text>(*value)) {
        text = t->text;
    } else if (const auto* p = value_if<ValueKind::path>(*value)) {
        text = p->text;
    } else {
        return std::nullopt;
    }
    text = trim_white_space(text);
    return text.empty() ? std::nullopt : std::optional(text);
}

std::optional<std::string_view> imported_setting_text(const PropertyBag& bag,
                                                      std::string_view member) {
    const auto* imported = property_if<ValueKind::opaque>(bag, "obs_settings");
    if (imported == nullptr) {
        return std::nullopt;
    }
    const json::Value* found = imported->value.is_object() ? imported->value.find(member) : nullptr;
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string_view trimmed = trim_white_space(*text);
    return trimmed.empty() ? std::nullopt : std::optional(trimmed);
}

std::optional<CaptureIdentity> capture_identity(std::string_view type_id, const PropertyBag& bag) {
    if (type_id == "tandra.camera") {
        // A camera's path is its own; an imported device id names a device of the other program.
        std::optional<std::string_view> device = text_setting(bag, "device_path");
        if (!device) {
            device = text_setting(bag, "device");
        }
        if (!device) {
            return std::nullopt;
        }
        return Camera{to_lower(*device)};
    }
    if (type_id == "tandra.audio_input") {
        if (auto device = own_or_imported(bag, "device", "device_id")) {
            return AudioInput{std::string(*device)};
        }
        return std::nullopt;
    }
    if (type_id == "tandra.game_capture") {
        const std::optional<std::string_view> mode =
            own_or_imported(bag, "capture_mode", "capture_mode");
        if (mode == "any_fullscreen") {
            return AnyFullscreen{};
        }
        return window_identity(own_or_imported(bag, "window", "window"));
    }
    if (type_id == "tandra.window_capture") {
        return window_identity(own_or_imported(bag, "window", "window"));
    }
    if (type_id == "tandra.display_capture") {
        std::optional<std::string_view> display = text_setting(bag, "display");
        if (!display) {
            // The other program's placeholder for "no monitor chosen yet".
            display = imported_setting_text(bag, "monitor_id");
            if (display == "DUMMY") {
                display.reset();
            }
        }
        if (!display) {
            display = imported_setting_text(bag, "monitor");
        }
        if (!display) {
            return std::nullopt;
        }
        return Display{std::string(*display)};
    }
    return std::nullopt;
}

std::optional<std::string> window_text_executable(std::string_view text) {
    const std::optional<capture::WindowSpec> spec = capture::parse_saved_window_spec(text, 0);
    if (!spec) {
        return std::nullopt;
    }
    std::string executable(trim_white_space(spec->exe));
    if (executable.empty()) {
        return std::nullopt;
    }
    return executable;
}

std::optional<capture_identities::Window> window_identity_from_text(std::string_view text) {
    const std::optional<std::string> executable = window_text_executable(text);
    if (!executable) {
        return std::nullopt;
    }
    std::string_view file = *executable;
    if (const size_t slash = file.find_last_of("/\\"); slash != std::string_view::npos) {
        file.remove_prefix(slash + 1);
    }
    const std::string title = capture::saved_window_title(text);
    return Window{case_fold_capture_text(trim_white_space(file)),
                  case_fold_capture_text(trim_white_space(title))};
}

std::string case_fold_capture_text(std::string_view text) {
    return to_lower(to_upper(text));
}

}  // namespace tandra
