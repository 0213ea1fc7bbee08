#include "render/sources/browser_settings/browser_settings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

#include "model/records/values/property_bag.h"

namespace tandra::render {

namespace {

const json::Object* kept_settings(const Source& source) {
    const Value* kept = find_property(source.props, "obs_settings");
    const auto* opaque = kept != nullptr ? std::get_if<PropertyOpaque>(kept) : nullptr;
    return opaque != nullptr ? opaque->value.if_object() : nullptr;
}

const json::Value* kept_member(const json::Object* kept, std::string_view key) {
    if (kept == nullptr) {
        return nullptr;
    }
    const auto found = kept->find(key);
    return found != kept->end() ? &found->second : nullptr;
}

std::optional<bool> kept_bool(const json::Object* kept, std::string_view key) {
    const json::Value* value = kept_member(kept, key);
    const bool* b = value != nullptr ? value->if_bool() : nullptr;
    return b != nullptr ? std::optional(*b) : std::nullopt;
}

const std::string* kept_string(const json::Object* kept, std::string_view key) {
    const json::Value* value = kept_member(kept, key);
    return value != nullptr ? value->if_string() : nullptr;
}

std::optional<double> kept_number(const json::Object* kept, std::string_view key) {
    const json::Value* value = kept_member(kept, key);
    if (value == nullptr || !value->is_number()) {
        return std::nullopt;
    }
    return std::visit(
        [](const auto& n) -> std::optional<double> {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(n)>> &&
                          !std::is_same_v<std::decay_t<decltype(n)>, bool>) {
                return static_cast<double>(n);
            } else {
                return std::nullopt;
            }
        },
        value->data);
}

std::optional<bool> own_bool(const Source& source, std::string_view key) {
    const Value* value = find_property(source.props, key);
    const bool* b = value != nullptr ? std::get_if<bool>(value) : nullptr;
    return b != nullptr ? std::optional(*b) : std::nullopt;
}

// A text, path or url property's text.
const std::string* own_text(const Source& source, std::string_view key) {
    const Value* value = find_property(source.props, key);
    if (value == nullptr) {
        return nullptr;
    }
    if (const auto* t = std::get_if<PropertyText>(value)) {
        return &t->text;
    }
    if (const auto* p = std::get_if<PropertyPath>(value)) {
        return &p->text;
    }
    if (const auto* u = std::get_if<PropertyUrl>(value)) {
        return &u->text;
    }
    return nullptr;
}

std::optional<double> own_number(const Source& source, std::string_view key) {
    const Value* value = find_property(source.props, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* i = std::get_if<int64_t>(value)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(value)) {
        return *d;
    }
    return std::nullopt;
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t\n\r\f\v") == std::string_view::npos;
}

// Clamped, then cut to a whole number; a NaN takes the lower end.
uint32_t side(std::optional<double> value, double fallback, double largest) {
    const double v = value.value_or(fallback);
    return static_cast<uint32_t>(std::isnan(v) ? 16.0 : std::clamp(v, 16.0, largest));
}

}  // namespace

std::expected<BrowserSettings, std::string> read_browser_settings(const Source& source) {
    const json::Object* kept = kept_settings(source);
    BrowserSettings settings;

    const std::string* own_url = own_text(source, "url");
    if (own_url != nullptr && !blank(*own_url)) {
        settings.url = *own_url;
    } else {
        const bool local = kept_bool(kept, "is_local_file").value_or(false);
        const std::string* kept_url = kept_string(kept, local ? "local_file" : "url");
        if (kept_url == nullptr || blank(*kept_url)) {
            return std::unexpected(std::string("No web address"));
        }
        settings.url = *kept_url;
    }

    if (const std::string* css = own_text(source, "css")) {
        settings.css = *css;
    } else if (const std::string* css = kept_string(kept, "css")) {
        settings.css = *css;
    } else {
        settings.css = default_page_css;
    }

    settings.allow_media = own_bool(source, "allow_media").value_or(false);
    settings.allow_local_apps = own_bool(source, "allow_local_apps").value_or(false);
    std::optional<double> width = own_number(source, "width");
    std::optional<double> height = own_number(source, "height");
    settings.width = side(width ? width : kept_number(kept, "width"), 800, 7680);
    settings.height = side(height ? height : kept_number(kept, "height"), 600, 4320);
    settings.audio = source.audio.has_value() &&
                     (std::holds_alternative<audio_presences::Unknown>(source.audio_presence) ||
                      std::holds_alternative<audio_presences::Present>(source.audio_presence));
    return settings;
}

HiddenPolicy hidden_policy(const Source& source) {
    const json::Object* kept = kept_settings(source);
    if (own_bool(source, "keep_running_hidden") == true) {
        return HiddenPolicy::KeepRunning;
    }
    const std::optional<bool> refresh = own_bool(source, "refresh_when_shown");
    if (refresh == true) {
        return HiddenPolicy::ShutDown;
    }
    if (!refresh && kept_bool(kept, "restart_when_active") == true) {
        return HiddenPolicy::ShutDown;
    }
    if (const std::optional<bool> shut = own_bool(source, "shut_down_when_hidden")) {
        return *shut ? HiddenPolicy::ShutDown : HiddenPolicy::Normal;
    }
    if (const std::optional<bool> shut = kept_bool(kept, "shutdown")) {
        return *shut ? HiddenPolicy::ShutDown : HiddenPolicy::Normal;
    }
    return HiddenPolicy::Normal;
}

PagePace read_page_pace(const Source& source) {
    const json::Object* kept = kept_settings(source);
    PagePace pace;
    const std::optional<bool> custom = own_bool(source, "fps_custom");
    pace.custom = custom ? *custom : kept_bool(kept, "fps_custom").value_or(false);
    const std::optional<double> fps = own_number(source, "fps");
    pace.fps = fps ? *fps : kept_number(kept, "fps").value_or(0);
    return pace;
}

namespace {

bool own_else_kept(const Source& source, std::string_view own, std::string_view kept_key) {
    if (const std::optional<bool> value = own_bool(source, own)) {
        return *value;
    }
    return kept_bool(kept_settings(source), kept_key).value_or(false);
}

}  // namespace

bool page_keeps_running_hidden(const Source& source) {
    return own_bool(source, "keep_running_hidden").value_or(false);
}

bool page_shuts_down_when_hidden(const Source& source) {
    return own_else_kept(source, "shut_down_when_hidden", "shutdown");
}

bool page_refreshes_when_shown(const Source& source) {
    return own_else_kept(source, "refresh_when_shown", "restart_when_active");
}

bool media_clears_when_done(const Source& source) {
    if (const std::optional<bool> own = own_bool(source, "clear_when_done")) {
        return *own;
    }
    return kept_bool(kept_settings(source), "clear_on_media_end").value_or(true);
}

}  // namespace tandra::render
