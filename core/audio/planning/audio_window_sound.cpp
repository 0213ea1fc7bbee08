#include "audio/planning/audio_window_sound.h"

#include <algorithm>
#include <array>
#include <expected>
#include <utility>

#include "audio/application/application_match.h"
#include "audio/application/identity.h"
#include "audio/application/identity_json.h"
#include "base/unicode.h"
#include "model/devices/capture_settings.h"
#include "model/records/values/property_bag.h"

namespace tandra {
namespace {

audio::InputKind problem(std::string reason) {
    return audio::input_kind::CaptureProblem{std::move(reason)};
}

std::optional<std::string_view> own_or_imported(const PropertyBag& bag, std::string_view key) {
    if (auto own = text_setting(bag, key)) {
        return own;
    }
    return imported_setting_text(bag, key);
}

// One field of "title:class:executable", with its escapes undone.
std::string unescaped_field(std::string_view field) {
    std::string text;
    for (size_t at = 0; at < field.size();) {
        if (field.substr(at, 3) == "#3A") {
            text += ':';
            at += 3;
        } else if (field.substr(at, 3) == "#22") {
            text += '#';
            at += 3;
        } else {
            text += field[at++];
        }
    }
    return text;
}

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](unsigned char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
    });
    return lower;
}

// The whole text names a Wine loader, so the program it runs is elsewhere.
bool names_wine_loader(std::string_view executable) {
    static constexpr std::array<std::string_view, 4> loaders = {"wine", "wine64", "wine-preloader",
                                                                "wine64-preloader"};
    return std::ranges::find(loaders, ascii_lower(executable)) != loaders.end();
}

}  // namespace

bool game_capture_is_automatic(const Source& source) {
    if (source.type_id != "tandra.game_capture") {
        return false;
    }
    const std::optional<std::string_view> mode = own_or_imported(source.props, "capture_mode");
    return mode == "any_fullscreen";
}

std::variant<CapturedWindow, std::string> window_capture_target(const Source& source) {
    if (game_capture_is_automatic(source)) {
        return std::string("waiting for a game: start one, or bring it to the front");
    }
    const std::optional<std::string_view> text = own_or_imported(source.props, "window");
    if (!text) {
        return std::string("no window chosen");
    }
    std::array<std::string_view, 3> fields{};
    std::string_view rest = *text;
    for (size_t field = 0; field < 2; ++field) {
        const size_t colon = rest.find(':');
        if (colon == std::string_view::npos) {
            return std::string("the window doesn't name its program");
        }
        fields[field] = rest.substr(0, colon);
        rest.remove_prefix(colon + 1);
    }
    fields[2] = rest.substr(0, rest.find(':'));
    CapturedWindow window{unescaped_field(fields[0]), unescaped_field(fields[1]),
                          unescaped_field(fields[2])};
    if (trim_white_space(window.executable).empty()) {
        return std::string("the window doesn't name its program");
    }
    return window;
}

audio::InputKind source_sound_application(const Source& source,
                                          std::optional<std::string_view> recorded_executable) {
    if (const Value* value = find_property(source.props, "sound_application")) {
        const PropertyOpaque* opaque = value_if<ValueKind::opaque>(*value);
        if (opaque == nullptr) {
            return problem("invalid sound app: choose it again");
        }
        const json::Object* object = opaque->value.if_object();
        const bool absent = opaque->value.is_null() || (object != nullptr && object->empty());
        if (!absent) {
            auto identity = audio::read_application_identity(opaque->value);
            if (!identity) {
                return problem("invalid sound app: " + identity.error().text());
            }
            if (!audio::identity_is_usable(*identity)) {
                return problem("select an application to capture");
            }
            return audio::input_kind::Application{std::move(*identity)};
        }
    }
    auto target = window_capture_target(source);
    if (auto* reason = std::get_if<std::string>(&target)) {
        return problem(std::move(*reason));
    }
    const CapturedWindow& window = std::get<CapturedWindow>(target);
    const std::string_view window_class = trim_white_space(window.window_class);
    std::string executable(trim_white_space(window.executable));
    if (names_wine_loader(executable) && audio::is_steam_app_id(window_class)) {
        executable = std::string(window_class);
    }
    std::string name = executable;
    const std::string_view title = trim_white_space(window.title);
    if (audio::is_steam_app_id(executable) && !title.empty() && !recorded_executable &&
        !game_capture_is_automatic(source)) {
        name = std::string(title);
    }
    return audio::input_kind::Application{
        audio::ApplicationIdentity{std::move(executable), std::nullopt, std::move(name)}};
}

}  // namespace tandra
