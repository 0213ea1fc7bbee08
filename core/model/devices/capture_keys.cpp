#include "model/devices/capture_keys.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "base/unicode.h"
#include "base/uuid.h"
#include "model/devices/capture_settings.h"
#include "model/records/values/property_bag.h"

namespace tandra {
namespace {

std::optional<std::string> trimmed_text(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

// One place a key may come from: the source's own property, or a member of its imported settings.
struct From {
    bool imported = false;
    std::string_view name;
};
constexpr From own(std::string_view name) {
    return {false, name};
}
constexpr From imported(std::string_view name) {
    return {true, name};
}

std::optional<std::string> read(const Source& source, From from) {
    if (from.imported) {
        return obs_setting_text(find_property(source.props, "obs_settings"), from.name);
    }
    return property_text(find_property(source.props, from.name));
}

std::optional<std::string> first_of(const Source& source, std::initializer_list<From> places) {
    for (const From& from : places) {
        if (std::optional<std::string> text = read(source, from)) {
            return text;
        }
    }
    return std::nullopt;
}

std::optional<std::string> as_path(std::optional<std::string> text) {
    return text ? std::optional(path_key(*text)) : std::nullopt;
}

// The capture target of a window or game capture, as the same-capture checks read it.
std::optional<std::string> capture_target(const Source& source) {
    using namespace capture_identities;
    const std::optional<CaptureIdentity> identity =
        capture_identity(source.type_id, source.props);
    if (!identity) {
        return std::nullopt;
    }
    if (std::holds_alternative<AnyFullscreen>(*identity)) {
        return "whichever game is in front";
    }
    if (const auto* window = std::get_if<Window>(&*identity)) {
        return window->executable + " (" + window->title + ")";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> property_text(const Value* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* e = value_if<ValueKind::enum_>(*value)) {
        return trimmed_text(e->text);
    }
    if (const auto* t = value_if<ValueKind::text>(*value)) {
        return trimmed_text(t->text);
    }
    if (const auto* p = value_if<ValueKind::path>(*value)) {
        return trimmed_text(p->text);
    }
    if (const auto* u = value_if<ValueKind::url>(*value)) {
        return trimmed_text(u->text);
    }
    if (const auto* ref = value_if<ValueKind::node_ref>(*value)) {
        return ref->node ? std::optional(uuid_text(*ref->node)) : std::nullopt;
    }
    if (const auto* opaque = value_if<ValueKind::opaque>(*value)) {
        if (opaque->value.is_null()) {
            return std::nullopt;
        }
        return json::to_compact_text(opaque->value);
    }
    return std::nullopt;
}

std::optional<std::string> obs_setting_text(const Value* obs_settings, std::string_view member) {
    const auto* opaque = obs_settings != nullptr ? value_if<ValueKind::opaque>(*obs_settings)
                                                 : nullptr;
    if (opaque == nullptr || !opaque->value.is_object()) {
        return std::nullopt;
    }
    const json::Value* found = opaque->value.find(member);
    const std::string* text = found != nullptr ? found->if_string() : nullptr;
    return text != nullptr ? trimmed_text(*text) : std::nullopt;
}

std::string path_key(std::string_view text) {
    std::string slashed(text);
    std::ranges::replace(slashed, '\\', '/');
    return to_lower(slashed);
}

std::optional<std::string> capture_key(const Source& source) {
    const std::string_view type = source.type_id;
    if (type == "tandra.ndi") {
        std::optional<std::string> name = read(source, own("ndi_name"));
        if (!name) {
            return std::nullopt;
        }
        return *name + "|" + read(source, own("audio_channels")).value_or("1-2") + "|" +
               read(source, own("bandwidth")).value_or("highest");
    }
    if (type == "tandra.media" || type == "tandra.image") {
        return as_path(first_of(source, {own("file"), imported("local_file"), imported("input")}));
    }
    if (type == "tandra.spout") {
        return read(source, own("sender"));
    }
    if (type == "tandra.camera") {
        std::optional<std::string> device = first_of(source, {own("device_path"), own("device")});
        return device ? std::optional(to_lower(*device)) : std::nullopt;
    }
    if (type == "tandra.mirror") {
        return read(source, own("source"));
    }
    if (type == "tandra.browser") {
        if (std::optional<std::string> url = first_of(source, {own("url"), imported("url")})) {
            return url;
        }
        return as_path(read(source, imported("local_file")));
    }
    if (type == "tandra.slideshow") {
        return as_path(read(source, own("files")));
    }
    if (type == "tandra.clip_wall") {
        return as_path(read(source, own("folder")));
    }
    if (type == "tandra.audio_input") {
        return first_of(source, {own("device"), imported("device_id")});
    }
    if (type == "tandra.audio_output") {
        return first_of(source, {imported("window"), imported("device_id"), own("device")});
    }
    if (type == "tandra.game_capture" || type == "tandra.window_capture") {
        return capture_target(source);
    }
    if (type == "tandra.display_capture") {
        return first_of(source, {own("display"), imported("monitor_id"), imported("monitor")});
    }
    return std::nullopt;
}

}  // namespace tandra
