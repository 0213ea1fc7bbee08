#include "model/devices/duplicate_keys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/unicode.h"
#include "model/devices/capture_keys.h"
#include "model/devices/capture_settings.h"

namespace tandra {
namespace {

using namespace capture_identities;

// The settings that say what a source of a non-capture type plays, the first present one wins;
// then the settings kept from an OBS import, read as the first own key (so an imported file and
// a file chosen here compare alike).
struct ContentKeys {
    std::string_view type_id;
    std::array<std::string_view, 2> keys;
    std::array<std::string_view, 2> imported{};
};
constexpr ContentKeys content_keys[] = {
    {"tandra.media", {"file", "files"}, {"local_file", "input"}},
    {"tandra.image", {"file", "files"}, {"local_file", "input"}},
    {"tandra.slideshow", {"files", "folder"}},
    {"tandra.browser", {"url", {}}, {"url", "local_file"}},
    {"tandra.ndi", {"ndi_name", {}}},
    {"tandra.spout", {"sender", {}}},
    {"tandra.clip_wall", {"folder", "files"}},
    {"tandra.mirror", {"source", {}}},
    {"tandra.audio_output", {"device_path", "device"}, {"window", "device_id"}},
    {"tandra.audio_application", {"application", {}}},
};

// What else tells NDI receivers of one sender apart: its audio channels and its bandwidth.
std::string ndi_receiving(const Source& source) {
    const auto text = [&](std::string_view key, std::string_view otherwise) {
        std::optional<std::string> value = property_text(find_property(source.props, key));
        return value ? *value : std::string(otherwise);
    };
    return "|" + text("audio_channels", "1-2") + "|" + text("bandwidth", "highest");
}

std::string identity_text(const CaptureIdentity& identity) {
    struct Texts {
        std::string operator()(const Display& d) const { return "display:" + d.id; }
        // No file name holds "|", so the two fields cannot run into each other.
        std::string operator()(const Window& w) const {
            return "window:" + w.executable + "|" + w.title;
        }
        std::string operator()(const AnyFullscreen&) const { return "any_fullscreen"; }
        std::string operator()(const Camera& c) const { return "camera:" + c.device; }
        std::string operator()(const AudioInput& a) const { return "audio_input:" + a.device; }
    };
    return std::visit(Texts{}, identity);
}

std::optional<std::string_view> plain_text(const Value& value) {
    if (const auto* t = value_if<ValueKind::text>(value)) {
        return t->text;
    }
    if (const auto* p = value_if<ValueKind::path>(value)) {
        return p->text;
    }
    if (const auto* u = value_if<ValueKind::url>(value)) {
        return u->text;
    }
    return std::nullopt;
}

bool is_blank(const Value& value) {
    if (const auto* e = value_if<ValueKind::enum_>(value)) {
        return trim_white_space(e->text).empty();
    }
    if (std::optional<std::string_view> text = plain_text(value)) {
        return trim_white_space(*text).empty();
    }
    if (const auto* ref = value_if<ValueKind::node_ref>(value)) {
        return !ref->node;
    }
    if (const auto* opaque = value_if<ValueKind::opaque>(value)) {
        const json::Value& v = opaque->value;
        return v.is_null() || (v.is_array() && v.if_array()->empty()) ||
               (v.is_string() && trim_white_space(*v.if_string()).empty());
    }
    return false;
}

bool ends_with_copy_marker(std::string_view text) {
    return text.ends_with(" copy") || text.ends_with("-copy") || text.ends_with("_copy");
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_number_separator(char c) {
    return c == ' ' || c == '#' || c == '-' || c == '_';
}

std::string_view trim_end(std::string_view text) {
    const std::string_view trimmed = trim_white_space(text);
    return text.substr(0, static_cast<size_t>(trimmed.data() - text.data()) + trimmed.size());
}

// One pass of the cuts; gives the text unchanged when none applies.
std::string_view cut_once(std::string_view text) {
    if (ends_with_copy_marker(text)) {
        text = trim_end(text.substr(0, text.size() - 5));
    }
    if (text.ends_with(')')) {
        const size_t open = text.rfind('(');
        const std::string_view inside = open == std::string_view::npos
                                            ? std::string_view{}
                                            : text.substr(open + 1, text.size() - open - 2);
        if (!inside.empty() && std::ranges::all_of(inside, is_digit)) {
            text = trim_end(text.substr(0, open));
        }
    }
    size_t digits = text.size();
    while (digits > 0 && is_digit(text[digits - 1])) {
        --digits;
    }
    if (digits < text.size()) {
        size_t start = digits;
        while (start > 0 && is_number_separator(text[start - 1])) {
            --start;
        }
        if (start < digits) {
            text = text.substr(0, start);
        }
    }
    return text;
}

}  // namespace

std::optional<std::string> source_content_key(const Source& source) {
    if (std::optional<CaptureIdentity> identity = capture_identity(source.type_id, source.props)) {
        return identity_text(*identity);
    }
    const auto row = std::ranges::find(content_keys, source.type_id, &ContentKeys::type_id);
    if (row == std::end(content_keys)) {
        return std::nullopt;
    }
    const std::string suffix = source.type_id == "tandra.ndi" ? ndi_receiving(source) : "";
    for (std::string_view key : row->keys) {
        const Value* value = key.empty() ? nullptr : find_property(source.props, key);
        if (value == nullptr || is_blank(*value)) {
            continue;
        }
        // A device chosen from a list (an enum) and one typed in name the same thing alike.
        const auto* chosen = value_if<ValueKind::enum_>(*value);
        const Value as_text = chosen != nullptr ? Value(PropertyText{chosen->text}) : *value;
        std::string text = *value_compare_key(&as_text);
        if (plain_text(as_text)) {
            text = std::string(trim_white_space(text));
        }
        return std::string(key) + ":" + text + suffix;
    }
    const Value* kept = find_property(source.props, "obs_settings");
    for (std::string_view key : row->imported) {
        std::optional<std::string> text = key.empty() ? std::nullopt : obs_setting_text(kept, key);
        if (text) {
            const Value as_text = PropertyText{*text};
            return std::string(row->keys.front()) + ":" +
                   std::string(trim_white_space(*value_compare_key(&as_text))) + suffix;
        }
    }
    return std::nullopt;
}

std::string base_name_key(std::string_view name) {
    const std::string lowered = to_lower(trim_white_space(name));
    std::string_view base = lowered;
    while (true) {
        const std::string_view cut = cut_once(base);
        if (cut.size() == base.size()) {
            return std::string(base);
        }
        base = cut;
    }
}

std::optional<std::string> value_compare_key(const Value* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    if (std::optional<std::string_view> text = plain_text(*value)) {
        std::string slashed(*text);
        std::ranges::replace(slashed, '\\', '/');
        return to_lower(slashed);
    }
    // Writing fails only beyond the nesting limit; such a value then compares by its kind alone.
    return json::to_compact(*value).value_or(std::string(kind_word(kind_of(*value))));
}

bool setting_differs(std::span<const Source* const> members, std::string_view name) {
    if (members.empty()) {
        return false;
    }
    const std::optional<std::string> first =
        value_compare_key(find_property(members[0]->props, name));
    return std::ranges::any_of(members.subspan(1), [&](const Source* member) {
        return value_compare_key(find_property(member->props, name)) != first;
    });
}

}  // namespace tandra
