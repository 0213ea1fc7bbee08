#include "control/schema/setting_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>
#include <utility>

#include "base/uuid.h"

namespace tandra::control {

namespace {

constexpr std::string_view color_pattern = "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$";

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<double> as_double(const json::Value& value) {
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

// The shortest plain decimal that reads back as the number, without exponent.
std::string plain_number(double value) {
    char text[64];
    for (int digits = 0; digits < 20; ++digits) {
        std::snprintf(text, sizeof text, "%.*f", digits, value);
        if (std::strtod(text, nullptr) == value) {
            return text;
        }
    }
    return text;
}

json::Value bound(double value) {
    return std::isfinite(value) ? json::Value(value) : json::Value();
}

const std::string* text_of(const Value& value) {
    if (const auto* e = value_if<ValueKind::enum_>(value)) {
        return &e->text;
    }
    if (const auto* t = value_if<ValueKind::text>(value)) {
        return &t->text;
    }
    return nullptr;
}

size_t scalar_count(std::string_view text) {
    size_t count = 0;
    for (char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

std::vector<std::string> comma_parts(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string_view part = trimmed(text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (!part.empty()) {
            parts.emplace_back(part);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return parts;
}

struct SchemaOf {
    const SettingDef& def;
    json::Object operator()(const setting_kinds::Number& n) const {
        json::Object out{
            {"type", "number"}, {"minimum", bound(n.minimum)}, {"maximum", bound(n.maximum)}};
        if (n.unit) {
            out.emplace("x-unit", *n.unit);
        }
        return out;
    }
    json::Object operator()(const setting_kinds::Toggle&) const { return {{"type", "boolean"}}; }
    json::Object operator()(const setting_kinds::Color&) const {
        return {{"type", "string"}, {"pattern", color_pattern}, {"x-kind", "color"}};
    }
    json::Object operator()(const setting_kinds::Choice& c) const {
        json::Array options;
        for (const std::string& option : c.options) {
            options.emplace_back(option);
        }
        return {{"type", "string"}, {"enum", std::move(options)}};
    }
    json::Object operator()(const setting_kinds::Path&) const {
        return {{"type", "string"}, {"minLength", 1}, {"x-kind", "path"}};
    }
    json::Object operator()(const setting_kinds::Text& t) const {
        return {{"type", "string"}, {"maxLength", t.max_length}};
    }
    json::Object operator()(const setting_kinds::Sources&) const {
        return {{"type", "array"},
                {"items", json::Object{{"type", "string"}}},
                {"uniqueItems", true},
                {"x-kind", "sources"}};
    }
    json::Object operator()(const setting_kinds::Integer& i) const {
        return {{"type", "integer"}, {"minimum", i.minimum}, {"maximum", i.maximum}};
    }
    json::Object operator()(const setting_kinds::Colors& c) const {
        return {{"type", "array"},
                {"minItems", c.minimum},
                {"maxItems", c.maximum},
                {"items", json::Object{{"type", "string"}, {"pattern", "^#[0-9a-fA-F]{6}$"}}},
                {"x-kind", "colors"}};
    }
};

using Checked = std::expected<Value, std::string>;

std::unexpected<std::string> refused(std::string text) {
    return std::unexpected(std::move(text));
}

struct FromJson {
    const std::string& key;
    const json::Value& value;

    Checked operator()(const setting_kinds::Number& n) const {
        const std::optional<double> number = as_double(value);
        if (!number || !(*number >= n.minimum && *number <= n.maximum)) {
            return refused(key + " is a number from " + plain_number(n.minimum) + " to " +
                           plain_number(n.maximum));
        }
        return Value(*number);
    }
    Checked operator()(const setting_kinds::Toggle&) const {
        if (const bool* flag = value.if_bool()) {
            return Value(*flag);
        }
        return refused(key + " is true or false");
    }
    Checked operator()(const setting_kinds::Color&) const {
        if (const std::string* text = value.if_string()) {
            if (const std::optional<Rgba> color = parse_setting_color(*text)) {
                return Value(*color);
            }
        }
        return refused(key + " is a color, \"#rrggbb\" or \"#rrggbbaa\"");
    }
    Checked operator()(const setting_kinds::Choice& c) const {
        if (const std::string* text = value.if_string()) {
            if (std::find(c.options.begin(), c.options.end(), *text) != c.options.end()) {
                return Value(PropertyEnum{*text});
            }
        }
        std::string options;
        for (const std::string& option : c.options) {
            options += (options.empty() ? "" : ", ") + option;
        }
        return refused(key + " is one of " + options);
    }
    Checked operator()(const setting_kinds::Path&) const {
        if (const std::string* text = value.if_string()) {
            const std::string_view path = trimmed(*text);
            if (!path.empty() && path.front() == '/') {
                return Value(PropertyPath{std::string(path)});
            }
        }
        return refused(key + " is a full path to a file");
    }
    Checked operator()(const setting_kinds::Text& t) const {
        if (const std::string* text = value.if_string()) {
            const std::string_view kept = trimmed(*text);
            if (scalar_count(kept) <= t.max_length) {
                return Value(PropertyText{std::string(kept)});
            }
        }
        return refused(key + " is text of at most " + std::to_string(t.max_length) + " characters");
    }
    Checked operator()(const setting_kinds::Sources&) const {
        json::Array listed;
        if (value.is_string()) {
            listed.push_back(value);
        } else if (const json::Array* array = value.if_array()) {
            listed = *array;
        } else {
            return refused(key + " is a list of sources");
        }
        std::vector<std::string> ids;
        std::set<std::string> seen;
        for (const json::Value& element : listed) {
            const std::string* text = element.if_string();
            const std::optional<Uuid> id =
                text != nullptr ? parse_uuid_opt(trimmed(*text)) : std::nullopt;
            if (!id) {
                return refused(key + " takes sources by id");
            }
            std::string written = uuid_text(*id);
            if (seen.insert(written).second) {
                ids.push_back(std::move(written));
            }
        }
        std::string joined;
        for (const std::string& id : ids) {
            joined += (joined.empty() ? "" : ",") + id;
        }
        return Value(PropertyText{std::move(joined)});
    }
    Checked operator()(const setting_kinds::Integer& i) const {
        const std::optional<double> number = as_double(value);
        if (!number || std::trunc(*number) != *number || *number < double(i.minimum) ||
            *number > double(i.maximum)) {
            return refused(key + " is a whole number from " + std::to_string(i.minimum) + " to " +
                           std::to_string(i.maximum));
        }
        return Value(*number);
    }
    Checked operator()(const setting_kinds::Colors& c) const {
        const json::Array* array = value.if_array();
        if (array == nullptr || array->size() < c.minimum || array->size() > c.maximum) {
            return refused(key + " is a list of " + std::to_string(c.minimum) + " to " +
                           std::to_string(c.maximum) + " colors");
        }
        json::Array colors;
        for (const json::Value& element : *array) {
            const std::string* text = element.if_string();
            const std::optional<Rgba> color =
                text != nullptr ? parse_setting_color(*text) : std::nullopt;
            if (!color) {
                return refused("each of " + key + " is a color, \"#rrggbb\"");
            }
            Rgba opaque = *color;
            opaque.a = 1.0f;
            colors.emplace_back(color_to_hex(opaque));
        }
        return Value(PropertyOpaque{json::Value(std::move(colors))});
    }
};

}  // namespace

json::Value setting_def_schema(const SettingDef& def) {
    json::Object schema = std::visit(SchemaOf{def}, def.kind);
    schema.insert_or_assign("title", def.label);
    schema.insert_or_assign("description", def.description);
    if (!def.default_value.is_null()) {
        schema.insert_or_assign("default", def.default_value);
    }
    return schema;
}

json::Value setting_field_properties(const std::vector<SettingDef>& fields) {
    json::Object properties;
    for (const SettingDef& def : fields) {
        properties.insert_or_assign(def.key, setting_def_schema(def));
    }
    return properties;
}

json::Value filter_settings_schemas() {
    json::Object out;
    for (const FilterType& type : filter_types()) {
        out.insert_or_assign(
            std::string(type.type_id),
            json::Object{
                {"title", std::string(type.name)},
                {"type", "object"},
                {"properties", setting_field_properties(filter_catalogue_form(type.type_id))},
                {"additionalProperties", type.type_id == "tandra.filter.shader"}});
    }
    return out;
}

std::optional<std::vector<SettingDef>> effect_setting_defs(std::string_view type_id,
                                                           const PropertyBag& props) {
    std::string variant;
    const Value* stored = nullptr;
    if (type_id == "tandra.filter.effect") {
        stored = find_property(props, "effect");
        const std::string* look = stored != nullptr ? text_of(*stored) : nullptr;
        variant = look != nullptr ? *look : std::string("bw");
    } else if (type_id == "tandra.filter.shader") {
        stored = find_property(props, "shader");
        const std::string* shader = stored != nullptr ? text_of(*stored) : nullptr;
        if (shader == nullptr) {
            variant = "rounded_rect";
        } else if (*shader == "file") {
            const PropertyPath* file = property_if<ValueKind::path>(props, "file");
            variant = "file:" + (file != nullptr ? file->text : std::string());
        } else {
            variant = *shader;
        }
    }
    const bool* box = property_if<ValueKind::bool_>(props, "absolute");
    return filter_setting_defs(type_id, variant, box != nullptr && *box);
}

json::Value effect_setting_values(std::string_view type_id, const PropertyBag& props) {
    json::Object values;
    for (const SettingDef& def :
         effect_setting_defs(type_id, props).value_or(std::vector<SettingDef>{})) {
        json::Value value = def.default_value;
        if (const Value* stored = find_property(props, def.key)) {
            const auto* text = value_if<ValueKind::text>(*stored);
            if (std::holds_alternative<setting_kinds::Sources>(def.kind) && text != nullptr) {
                json::Array ids;
                for (std::string& part : comma_parts(text->text)) {
                    ids.emplace_back(std::move(part));
                }
                value = std::move(ids);
            } else if (std::optional<json::Value> converted = setting_value_to_json(*stored)) {
                value = std::move(*converted);
            }
        }
        values.insert_or_assign(def.key, std::move(value));
    }
    for (const auto& [name, stored] : props.values) {
        if (values.contains(name)) {
            continue;
        }
        if (std::optional<json::Value> converted = setting_value_to_json(stored)) {
            values.emplace(name, std::move(*converted));
        }
    }
    return values;
}

std::optional<json::Value> setting_value_to_json(const Value& value) {
    if (const bool* flag = value_if<ValueKind::bool_>(value)) {
        return json::Value(*flag);
    }
    if (const int64_t* number = value_if<ValueKind::int_>(value)) {
        return json::Value(*number);
    }
    if (const double* number = value_if<ValueKind::float_>(value)) {
        return std::isfinite(*number) ? std::optional<json::Value>(*number) : std::nullopt;
    }
    if (const Rgba* color = value_if<ValueKind::color>(value)) {
        return json::Value(color_to_hex(*color));
    }
    if (const std::string* text = text_of(value)) {
        return json::Value(*text);
    }
    if (const auto* path = value_if<ValueKind::path>(value)) {
        return json::Value(path->text);
    }
    if (const auto* url = value_if<ValueKind::url>(value)) {
        return json::Value(url->text);
    }
    return std::nullopt;
}

std::expected<Value, std::string> setting_value_from_json(const SettingDef& def,
                                                          const json::Value& value) {
    return std::visit(FromJson{def.key, value}, def.kind);
}

std::optional<Rgba> parse_setting_color(std::string_view text) {
    text = trimmed(text);
    if ((text.size() != 7 && text.size() != 9) || text.front() != '#') {
        return std::nullopt;
    }
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned pair = 0;
        const char* first = text.data() + 1 + i * 2;
        const auto [end, error] = std::from_chars(first, first + 2, pair, 16);
        if (error != std::errc() || end != first + 2) {
            return std::nullopt;
        }
        channels[i] = static_cast<float>(pair) / 255.0f;
    }
    return Rgba{channels[0], channels[1], channels[2], channels[3]};
}

std::string color_to_hex(const Rgba& color) {
    const auto channel = [](float value) {
        const double clamped = std::clamp(static_cast<double>(value), 0.0, 1.0);
        return static_cast<unsigned>(std::clamp(std::round(clamped * 255.0), 0.0, 255.0));
    };
    char text[10];
    const unsigned alpha = channel(color.a);
    if (alpha == 255) {
        std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(color.r), channel(color.g),
                      channel(color.b));
    } else {
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", channel(color.r), channel(color.g),
                      channel(color.b), alpha);
    }
    return text;
}

}  // namespace tandra::control
