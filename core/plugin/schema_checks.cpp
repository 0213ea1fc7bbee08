#include "plugin/schema_checks.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include <fmt/format.h>

#include "base/unicode.h"

namespace tandra::plugin {

namespace {

constexpr size_t max_props = 4096;
constexpr size_t max_depth = 8;
constexpr size_t max_value_text = 16384;
const char* const declaration_text = "invalid or duplicate property declaration";

bool is_blank(std::string_view text) {
    return trim_white_space(text).empty();
}

// Shortest decimal that reads back to the same number, never with an exponent.
std::string number_text(double value) {
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value,
                                      std::chars_format::fixed);
    if (error != std::errc()) {
        return fmt::format("{}", value);
    }
    return std::string(buffer, end);
}

std::string quoted(std::string_view text) {
    return fmt::format("\"{}\"", text);
}

void collect(const std::vector<Prop>& props, std::vector<const Prop*>& out) {
    for (const Prop& prop : props) {
        if (const auto* group = std::get_if<Group>(&prop.kind)) {
            collect(group->props, out);
        } else {
            out.push_back(&prop);
        }
    }
}

bool is_icon_name(std::string_view icon) {
    if (icon.size() > 64) {
        return false;
    }
    for (char c : icon) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-')) {
            return false;
        }
    }
    return true;
}

Result<void> check_kind(const Prop& prop) {
    const std::string key = quoted(prop.key);
    if (const auto* i = std::get_if<Int>(&prop.kind)) {
        if (!(i->min <= i->max && i->min <= i->default_value && i->default_value <= i->max)) {
            return fail(fmt::format("{}: its default {} isn't within {}..{}", key,
                                    i->default_value, i->min, i->max));
        }
        if (i->step <= 0) {
            return fail(key + ": its step must be above 0");
        }
    } else if (const auto* f = std::get_if<Float>(&prop.kind)) {
        if (!std::isfinite(f->default_value) || !std::isfinite(f->min) ||
            !std::isfinite(f->max) || !std::isfinite(f->step)) {
            return fail(key + ": its numbers must be finite");
        }
        if (!(f->default_value <= f->max && f->min <= f->default_value && f->min <= f->max)) {
            return fail(fmt::format("{}: its default {} isn't within {}..{}", key,
                                    number_text(f->default_value), number_text(f->min),
                                    number_text(f->max)));
        }
        if (!(f->step > 0)) {
            return fail(key + ": its step must be above 0");
        }
    } else if (const auto* e = std::get_if<Enum>(&prop.kind)) {
        if (e->options.empty() || e->options.size() > 1000) {
            return fail(key + " needs 1 to 1000 options");
        }
        std::set<std::string_view> values;
        for (const EnumOption& option : e->options) {
            if (option.value.empty() || !values.insert(option.value).second) {
                return fail(key + ": option values must be unique and not empty");
            }
        }
        if (!values.contains(e->default_value)) {
            return fail(fmt::format("{}: its default {} isn't one of its options", key,
                                    quoted(e->default_value)));
        }
    } else if (const auto* c = std::get_if<Color>(&prop.kind)) {
        for (float channel : c->default_value) {
            if (!(channel >= 0 && channel <= 1)) {
                return fail(key + ": color channels are 0..1");
            }
        }
    } else if (const auto* b = std::get_if<Button>(&prop.kind)) {
        if (!is_icon_name(b->icon)) {
            return fail("invalid Studio icon name");
        }
    } else if (const auto* n = std::get_if<Noderef>(&prop.kind)) {
        std::set<NodeKind> kinds(n->kinds.begin(), n->kinds.end());
        if (n->kinds.empty() || n->kinds.size() > 3 || kinds.size() != n->kinds.size()) {
            return fail(prop.key + ": node kinds must be nonempty and unique");
        }
    } else if (const auto* l = std::get_if<List>(&prop.kind)) {
        if (l->max_items < 1 || l->max_items > 1000) {
            return fail(key + ": a list holds 1 to 1000 items");
        }
    }
    return {};
}

Result<void> check_props(const std::vector<Prop>& props, size_t depth,
                         std::set<std::string_view>& keys) {
    if (depth > max_depth) {
        return fail("groups are too deep");
    }
    for (const Prop& prop : props) {
        if (keys.size() >= max_props || !is_prop_key(prop.key) || !keys.insert(prop.key).second ||
            is_blank(prop.label) || prop.label.size() > 512) {
            return fail(declaration_text);
        }
        if (prop.audio_feed) {
            const auto* node = std::get_if<Noderef>(&prop.kind);
            const bool feedable =
                std::holds_alternative<Deviceref>(prop.kind) ||
                (node != nullptr && node->kinds == std::vector{NodeKind::audio_source});
            if (!feedable) {
                return fail(quoted(prop.key) +
                            ": an audio feed is a noderef to audio sources only, or an "
                            "audio-input deviceref");
            }
        }
        if (prop.description.size() > 4096) {
            return fail(prop.key + ": description is too long");
        }
        TRY(check_kind(prop));
        if (const auto* group = std::get_if<Group>(&prop.kind)) {
            TRY(check_props(group->props, depth + 1, keys));
        }
    }
    return {};
}

Result<void> check_presets(const Schema& schema, const Prop& prop) {
    const std::string key = quoted(prop.key);
    const auto* e = std::get_if<Enum>(&prop.kind);
    if (e == nullptr) {
        return fail(key + ": only an enum has presets");
    }
    const json::Object& presets = *prop.presets;
    bool named_options = presets.size() + 1 == e->options.size();
    for (const auto& [name, preset] : presets) {
        bool found = false;
        for (const EnumOption& option : e->options) {
            found = found || option.value == name;
        }
        named_options = named_options && found;
    }
    if (!named_options) {
        return fail(key + ": presets are for its options, all but one (Custom)");
    }
    for (const auto& [name, preset] : presets) {
        const json::Object* sets = preset.if_object();
        if (sets == nullptr) {
            return fail(fmt::format("{}: preset {} isn't an object", key, quoted(name)));
        }
        if (sets->empty() || sets->size() > 256) {
            return fail(fmt::format("{}: preset {} sets 1 to 256 properties", key, quoted(name)));
        }
        for (const auto& [target_key, value] : *sets) {
            const Prop* target = find_prop(schema, target_key);
            if (target == nullptr || target == &prop ||
                std::holds_alternative<Noderef>(target->kind) ||
                std::holds_alternative<Secret>(target->kind) || !prop_accepts(*target, value)) {
                return fail(fmt::format("{}: preset {} sets {} to a value it can't hold", key,
                                        quoted(name), quoted(target_key)));
            }
        }
    }
    return {};
}

Result<void> check_outputs(const Schema& schema) {
    if (schema.outputs.size() > 3) {
        return fail("a filter has at most 3 outputs past its source's own");
    }
    std::set<std::string_view> keys;
    for (const Output& output : schema.outputs) {
        if (!is_prop_key(output.key) || !keys.insert(output.key).second ||
            is_blank(output.label) || output.label.size() > 64) {
            return fail(fmt::format("output {} is declared wrong", quoted(output.key)));
        }
        if (!output.when.empty()) {
            const Prop* when = find_prop(schema, output.when);
            if (when == nullptr || !std::holds_alternative<Bool>(when->kind)) {
                return fail(fmt::format("output {}: {} isn't a bool property", quoted(output.key),
                                        quoted(output.when)));
            }
        }
    }
    return {};
}

bool short_text(const json::Value& value) {
    const std::string* text = value.if_string();
    return text != nullptr && text->size() <= max_value_text;
}

// A JSON integer within the signed 64-bit range.
std::optional<int64_t> as_i64(const json::Value& value) {
    if (const auto* u = std::get_if<uint64_t>(&value.data)) {
        if (*u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            return static_cast<int64_t>(*u);
        }
        return std::nullopt;
    }
    if (const auto* i = std::get_if<int64_t>(&value.data)) {
        return *i;
    }
    return std::nullopt;
}

std::optional<double> as_f64(const json::Value& value) {
    if (const auto* u = std::get_if<uint64_t>(&value.data)) {
        return static_cast<double>(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&value.data)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&value.data)) {
        return *d;
    }
    return std::nullopt;
}

bool unit_number(const json::Value* value) {
    if (value == nullptr) {
        return false;
    }
    std::optional<double> number = as_f64(*value);
    return number && *number >= 0 && *number <= 1;
}

}  // namespace

bool is_prop_key(std::string_view text) {
    if (text.empty() || text.size() > 64) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '_')) {
            return false;
        }
    }
    return true;
}

bool is_uuid_text(std::string_view text) {
    if (text.size() != 36) {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') {
                return false;
            }
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::vector<const Prop*> all_props(const Schema& schema) {
    std::vector<const Prop*> props;
    collect(schema.props, props);
    return props;
}

const Prop* find_prop(const Schema& schema, std::string_view key) {
    for (const Prop* prop : all_props(schema)) {
        if (prop->key == key) {
            return prop;
        }
    }
    return nullptr;
}

Result<void> check_schema(const Schema& schema) {
    std::set<std::string_view> keys;
    TRY(check_props(schema.props, 0, keys));
    for (const Prop* prop : all_props(schema)) {
        if (prop->presets) {
            TRY(check_presets(schema, *prop));
        }
    }
    return check_outputs(schema);
}

bool secret_value_ok(const json::Value& value) {
    const json::Object* members = value.if_object();
    if (members == nullptr) {
        return false;
    }
    if (members->empty()) {
        return true;
    }
    if (members->size() > 2) {
        return false;
    }
    const json::Value* secret = value.find("secret");
    if (secret == nullptr || secret->if_string() == nullptr || !is_uuid_text(*secret->if_string())) {
        return false;
    }
    for (const auto& [key, member] : *members) {
        if (key == "changed") {
            if (!as_i64(member)) {
                return false;
            }
        } else if (key != "secret") {
            return false;
        }
    }
    return true;
}

bool prop_accepts(const Prop& prop, const json::Value& typed) {
    if (!typed.is_object()) {
        return false;
    }
    const json::Value* tag = typed.find("t");
    if (tag == nullptr || tag->if_string() == nullptr) {
        return false;
    }
    const std::string& t = *tag->if_string();
    static const json::Value null_value;
    const json::Value* found = typed.find("v");
    const json::Value& v = found != nullptr ? *found : null_value;
    return std::visit(
        [&](const auto& kind) -> bool {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, Bool>) {
                return t == "bool" && v.if_bool() != nullptr;
            } else if constexpr (std::is_same_v<K, Int>) {
                std::optional<int64_t> i = as_i64(v);
                return t == "int" && i && *i >= kind.min && *i <= kind.max;
            } else if constexpr (std::is_same_v<K, Float>) {
                std::optional<double> f = as_f64(v);
                return (t == "float" || t == "int") && f && std::isfinite(*f) && *f >= kind.min &&
                       *f <= kind.max;
            } else if constexpr (std::is_same_v<K, String> || std::is_same_v<K, TextMultiline> ||
                                 std::is_same_v<K, Font> || std::is_same_v<K, Deviceref>) {
                return t == "text" && short_text(v);
            } else if constexpr (std::is_same_v<K, Url>) {
                return t == "url" && short_text(v);
            } else if constexpr (std::is_same_v<K, Path>) {
                return t == "path" && short_text(v);
            } else if constexpr (std::is_same_v<K, Enum>) {
                const std::string* text = v.if_string();
                if (t != "enum" || text == nullptr) {
                    return false;
                }
                for (const EnumOption& option : kind.options) {
                    if (option.value == *text) {
                        return true;
                    }
                }
                return false;
            } else if constexpr (std::is_same_v<K, Color>) {
                return t == "color" && v.is_object() && unit_number(v.find("r")) &&
                       unit_number(v.find("g")) && unit_number(v.find("b")) &&
                       unit_number(v.find("a"));
            } else if constexpr (std::is_same_v<K, Noderef>) {
                return t == "node_ref" &&
                       (v.is_null() || (v.if_string() != nullptr && is_uuid_text(*v.if_string())));
            } else if constexpr (std::is_same_v<K, List>) {
                const json::Array* items = v.if_array();
                if (t != "opaque" || items == nullptr || items->size() > kind.max_items) {
                    return false;
                }
                for (const json::Value& item : *items) {
                    if (!short_text(item)) {
                        return false;
                    }
                }
                return true;
            } else if constexpr (std::is_same_v<K, Secret>) {
                return t == "opaque" && secret_value_ok(v);
            } else {
                return false;  // buttons, previews, groups and readouts hold no value
            }
        },
        static_cast<const PropKind::variant&>(prop.kind));
}

}  // namespace tandra::plugin
