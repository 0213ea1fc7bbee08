#include "services/schema_builder.h"

#include <fmt/format.h>

#include "base/unicode.h"
#include "json/text_reader.h"
#include "load/status.h"
#include "plugin/schema_checks.h"

namespace tandra::plugin_host {

using namespace plugin;

namespace {

std::string quoted(std::string_view text) { return fmt::format("\"{}\"", text); }

bool is_key_text(std::string_view key) {
    if (key.empty() || key.size() > 64) {
        return false;
    }
    for (char c : key) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
            return false;
        }
    }
    return true;
}

// The group's or the schema's own checks on one property, without the keys it shares.
std::optional<std::string> prop_fault(const Prop& prop) {
    Schema alone;
    alone.props.push_back(prop);
    if (auto checked = check_schema(alone); !checked) {
        return checked.error().message;
    }
    return std::nullopt;
}

}  // namespace

bool is_blank_text(std::string_view text) { return trim_white_space(text).empty(); }

bool is_utf8(std::string_view text) { return is_valid_utf8(text); }

std::optional<std::string> check_declaration(SchemaBuilder& builder, std::string_view key,
                                             std::string_view label) {
    if (!is_key_text(key)) {
        return quoted(key) + " isn't a property key ([a-z0-9_], 1 to 64 characters)";
    }
    if (label.size() > 512 || is_blank_text(label)) {
        return quoted(key) + " has no label";
    }
    if (builder.keys.size() >= max_schema_keys) {
        return "invalid or duplicate property declaration";
    }
    if (!builder.keys.emplace(key).second) {
        return quoted(key) + " is declared twice";
    }
    return std::nullopt;
}

std::optional<std::string> add_prop(SchemaBuilder& builder, Prop prop) {
    if (auto fault = prop_fault(prop)) {
        return fault;
    }
    if (!builder.open_groups.empty()) {
        std::get<Group>(builder.open_groups.back().kind).props.push_back(std::move(prop));
    } else {
        builder.props.push_back(std::move(prop));
    }
    return std::nullopt;
}

std::optional<std::string> open_group(SchemaBuilder& builder, Prop group) {
    if (builder.open_groups.size() >= max_open_groups) {
        return "groups are at most eight levels deep";
    }
    builder.open_groups.push_back(std::move(group));
    return std::nullopt;
}

std::optional<std::string> end_group(SchemaBuilder& builder) {
    if (builder.open_groups.empty()) {
        return "schema_group_end without a group";
    }
    Prop group = std::move(builder.open_groups.back());
    builder.open_groups.pop_back();
    return add_prop(builder, std::move(group));
}

std::optional<std::string> set_presets(SchemaBuilder& builder, std::string_view key,
                                       std::string_view json_text) {
    if (json_text.size() > max_presets_text) {
        return quoted(key) + ": its presets are too large";
    }
    if (!builder.keys.contains(std::string(key))) {
        return quoted(key) + ": presets for a property not declared yet";
    }
    for (const auto& [given, presets] : builder.presets) {
        if (given == key) {
            return quoted(key) + ": presets given twice";
        }
    }
    auto parsed = json::parse_json_value(json_text);
    if (!parsed) {
        return fmt::format("{}: presets aren't a JSON object ({})", quoted(key),
                           parsed.error().text());
    }
    json::Object* object = std::get_if<json::Object>(&parsed->data);
    if (object == nullptr) {
        return fmt::format("{}: presets aren't a JSON object (not an object)", quoted(key));
    }
    builder.presets.emplace_back(std::string(key), std::move(*object));
    return std::nullopt;
}

std::optional<std::string> add_output(SchemaBuilder& builder, Output output) {
    if (!is_key_text(output.key)) {
        return quoted(output.key) + " isn't an output key ([a-z0-9_], 1 to 64 characters)";
    }
    if (is_blank_text(output.label) || output.label.size() > 64) {
        return "output " + quoted(output.key) + " has no label (or one over 64 bytes)";
    }
    for (const Output& earlier : builder.outputs) {
        if (earlier.key == output.key) {
            return "output " + quoted(output.key) + " is declared twice";
        }
    }
    if (builder.outputs.size() >= max_outputs) {
        return fmt::format("a filter has at most {} outputs past its source's own", max_outputs);
    }
    builder.outputs.push_back(std::move(output));
    return std::nullopt;
}

Result<std::vector<NodeKind>> node_kinds_from_bits(uint32_t bits) {
    if (bits < 1 || bits > 7) {
        return fail(fmt::format("node kinds {:#x} aren't TANDRA_NODE_* bits", bits));
    }
    std::vector<NodeKind> kinds;
    if ((bits & TANDRA_NODE_SOURCE) != 0) {
        kinds.push_back(NodeKind::source);
    }
    if ((bits & TANDRA_NODE_SCENE) != 0) {
        kinds.push_back(NodeKind::scene);
    }
    if ((bits & TANDRA_NODE_AUDIO_SOURCE) != 0) {
        kinds.push_back(NodeKind::audio_source);
    }
    return kinds;
}

namespace {

Prop* find_declared(std::vector<Prop>& props, std::string_view key) {
    for (Prop& prop : props) {
        if (prop.key == key) {
            return &prop;
        }
        if (auto* group = std::get_if<Group>(&prop.kind)) {
            if (Prop* inner = find_declared(group->props, key)) {
                return inner;
            }
        }
    }
    return nullptr;
}

}  // namespace

Result<Schema> finish_schema(SchemaBuilder builder) {
    if (!builder.open_groups.empty()) {
        if (auto fault = end_group(builder)) {
            return fail(*fault);
        }
        return fail("a group was never ended");
    }
    for (auto& [key, presets] : builder.presets) {
        Prop* prop = find_declared(builder.props, key);
        if (prop == nullptr) {
            return fail(quoted(key) + ": presets for a property that isn't there");
        }
        prop->presets = std::move(presets);
    }
    Schema schema{std::move(builder.props), std::move(builder.outputs)};
    if (auto checked = check_schema(schema); !checked) {
        return std::unexpected(checked.error());
    }
    return schema;
}

Result<Schema> run_schema_call(TandraSchemaFn schema_function) {
    SchemaBuilder builder;
    const int32_t status = schema_function(&builder);
    if (builder.first_error) {
        return fail(*builder.first_error);
    }
    if (status != 0) {
        return fail(status_text("get_schema returned ", status));
    }
    return finish_schema(std::move(builder));
}

namespace declare {

namespace {

constexpr int32_t invalid = TANDRA_STATUS_INVALID_PARAMS;

// A refusal that is about the common part replaces what was recorded; others fill it only when
// it is empty.
int32_t refuse(SchemaBuilder& builder, std::string text, bool common_part,
               int32_t status = invalid) {
    if (common_part || !builder.first_error) {
        builder.first_error = std::move(text);
    }
    return status;
}

struct Declared {
    SchemaBuilder* builder = nullptr;
    Prop prop;
    int32_t status = 0;  // non-zero: refused, already recorded
};

// The steps every property declaration shares: the builder, the common part, its texts and the
// builder's key check.
Declared begin(void* handle, const TandraPropCommon* common) {
    Declared declared;
    declared.builder = static_cast<SchemaBuilder*>(handle);
    if (declared.builder == nullptr) {
        declared.status = invalid;
        return declared;
    }
    SchemaBuilder& builder = *declared.builder;
    if (common == nullptr) {
        declared.status = refuse(builder, "a property was declared without its common part", true);
        return declared;
    }
    if (common->struct_size < sizeof(TandraPropCommon)) {
        declared.status = refuse(builder, "TandraPropCommon.struct_size is too small", true);
        return declared;
    }
    const std::string_view key = view_text(common->key);
    const std::string_view label = view_text(common->label);
    const std::string_view description = view_text(common->description);
    if (!is_utf8(key) || !is_utf8(label) || !is_utf8(description)) {
        declared.status = refuse(builder, "a property's text isn't UTF-8", true);
        return declared;
    }
    if (auto fault = check_declaration(builder, key, label)) {
        declared.status = refuse(builder, std::move(*fault), false);
        return declared;
    }
    const uint8_t flags = static_cast<uint8_t>(common->flags & 0xFF);
    declared.prop.key = std::string(key);
    declared.prop.label = std::string(label);
    declared.prop.description = std::string(description);
    declared.prop.animatable = (flags & TANDRA_PROP_ANIMATABLE) != 0;
    declared.prop.automatable = (flags & TANDRA_PROP_AUTOMATABLE) != 0;
    declared.prop.audio_feed = (flags & TANDRA_PROP_AUDIO_FEED) != 0;
    declared.prop.look = (flags & TANDRA_PROP_LOOK) != 0;
    return declared;
}

int32_t finish(Declared& declared, PropKind kind) {
    declared.prop.kind = std::move(kind);
    if (auto fault = add_prop(*declared.builder, std::move(declared.prop))) {
        return refuse(*declared.builder, std::move(*fault), false);
    }
    return 0;
}

std::optional<std::string_view> utf8_or_none(const TandraStr* text) {
    if (text == nullptr) {
        return std::string_view();
    }
    const std::string_view view = view_text(*text);
    if (!is_utf8(view)) {
        return std::nullopt;
    }
    return view;
}

}  // namespace

int32_t schema_bool(void* builder, const TandraPropCommon* common, int32_t default_value) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    return finish(declared, Bool{default_value != 0});
}

int32_t schema_int(void* builder, const TandraPropCommon* common, int64_t default_value,
                   int64_t min, int64_t max, int64_t step, uint32_t unit) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    if (unit > 10) {
        return refuse(*declared.builder, fmt::format("unit {} isn't a unit", unit), false);
    }
    return finish(declared, Int{default_value, min, max, step, static_cast<Unit>(unit)});
}

int32_t schema_float(void* builder, const TandraPropCommon* common, double default_value,
                     double min, double max, double step, uint32_t unit) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    if (unit > 10) {
        return refuse(*declared.builder, fmt::format("unit {} isn't a unit", unit), false);
    }
    return finish(declared, Float{default_value, min, max, step, static_cast<Unit>(unit)});
}

int32_t schema_string(void* builder, const TandraPropCommon* common,
                      const TandraStr* default_value, uint32_t string_kind) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    const auto text = utf8_or_none(default_value);
    if (!text) {
        return refuse(*declared.builder, "a default isn't UTF-8", false);
    }
    std::string value(*text);
    switch (string_kind) {
        case 0: return finish(declared, String{std::move(value)});
        case 1: return finish(declared, TextMultiline{std::move(value)});
        case 2: return finish(declared, Url{std::move(value)});
        case 3: return finish(declared, Font{std::move(value)});
        default:
            return refuse(*declared.builder, fmt::format("string kind {} isn't one", string_kind),
                          false);
    }
}

int32_t schema_enum(void* builder, const TandraPropCommon* common, const TandraStr* default_value,
                    const TandraEnumOption* options, size_t count) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    const auto text = utf8_or_none(default_value);
    if (!text) {
        return refuse(*declared.builder, "a default isn't UTF-8", false);
    }
    Enum kind{std::string(*text), {}};
    bool usable = options != nullptr && count >= 1 && count <= 1000;
    for (size_t i = 0; usable && i < count; ++i) {
        const std::string_view value = view_text(options[i].value);
        const std::string_view label = view_text(options[i].label);
        usable = is_utf8(value) && is_utf8(label);
        kind.options.push_back({std::string(value), std::string(label)});
    }
    if (!usable) {
        return refuse(*declared.builder, "its options are missing or not UTF-8", false);
    }
    return finish(declared, std::move(kind));
}

int32_t schema_color(void* builder, const TandraPropCommon* common,
                     const TandraRgba* default_value) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    if (default_value == nullptr) {
        return refuse(*declared.builder, "a color's default is missing", false);
    }
    return finish(declared, Color{{default_value->r, default_value->g, default_value->b,
                                   default_value->a}});
}

int32_t schema_path(void* builder, const TandraPropCommon* common, const TandraStr* default_value,
                    uint32_t path_kind, const TandraStr* filter) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    if (path_kind > 2) {
        return refuse(*declared.builder, fmt::format("path kind {} isn't one", path_kind), false);
    }
    const auto text = utf8_or_none(default_value);
    if (!text) {
        return refuse(*declared.builder, "a default isn't UTF-8", false);
    }
    const auto filter_text = utf8_or_none(filter);
    if (!filter_text) {
        return refuse(*declared.builder, "a filter isn't UTF-8", false);
    }
    return finish(declared, Path{std::string(*text), static_cast<PathKind>(path_kind),
                                 std::string(*filter_text)});
}

int32_t schema_button(void* builder, const TandraPropCommon* common) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    return finish(declared, Button{});
}

int32_t schema_button_icon(void* builder, const TandraPropCommon* common, const TandraStr* icon) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    const auto text = utf8_or_none(icon);
    if (!text) {
        return refuse(*declared.builder, "icon is not UTF-8", false);
    }
    return finish(declared, Button{std::string(*text)});
}

int32_t schema_group_begin(void* builder, const TandraPropCommon* common) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    declared.prop.kind = Group{};
    if (auto fault = open_group(*declared.builder, std::move(declared.prop))) {
        return refuse(*declared.builder, std::move(*fault), false);
    }
    return 0;
}

int32_t schema_group_end(void* handle) {
    auto* builder = static_cast<SchemaBuilder*>(handle);
    if (builder == nullptr) {
        return invalid;
    }
    if (auto fault = end_group(*builder)) {
        return refuse(*builder, std::move(*fault), false, TANDRA_STATUS_INVALID_STATE);
    }
    return 0;
}

int32_t schema_noderef(void* builder, const TandraPropCommon* common, uint32_t kinds) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    auto converted = node_kinds_from_bits(kinds);
    if (!converted) {
        return refuse(*declared.builder, converted.error().message, false);
    }
    return finish(declared, Noderef{std::move(*converted)});
}

int32_t schema_deviceref(void* builder, const TandraPropCommon* common, uint32_t device) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    if (device != 1) {
        return refuse(*declared.builder, fmt::format("device kind {} isn't one", device), false);
    }
    return finish(declared, Deviceref{DeviceKind::audio_input});
}

int32_t schema_list(void* builder, const TandraPropCommon* common, uint32_t item,
                    uint32_t max_items) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    if (item > 2) {
        return refuse(*declared.builder, fmt::format("list item kind {} isn't one", item), false);
    }
    return finish(declared, List{static_cast<ListItem>(item), max_items});
}

int32_t schema_secret(void* builder, const TandraPropCommon* common) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    return finish(declared, Secret{});
}

int32_t schema_preview(void* builder, const TandraPropCommon* common) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    return finish(declared, Preview{});
}

int32_t schema_readout(void* builder, const TandraPropCommon* common) {
    Declared declared = begin(builder, common);
    if (declared.status != 0) {
        return declared.status;
    }
    return finish(declared, Readout{});
}

int32_t schema_enum_presets(void* handle, const TandraStr* key, const TandraStr* presets) {
    auto* builder = static_cast<SchemaBuilder*>(handle);
    if (builder == nullptr) {
        return invalid;
    }
    const auto key_text = utf8_or_none(key);
    const auto presets_text = utf8_or_none(presets);
    if (!key_text || !presets_text) {
        return refuse(*builder, "enum presets aren't UTF-8", false);
    }
    if (auto fault = set_presets(*builder, *key_text, *presets_text)) {
        return refuse(*builder, std::move(*fault), false);
    }
    return 0;
}

int32_t schema_output(void* handle, const TandraPropCommon* common, uint32_t flags,
                      const TandraStr* when) {
    auto* builder = static_cast<SchemaBuilder*>(handle);
    if (builder == nullptr) {
        return invalid;
    }
    if (common == nullptr || common->struct_size < sizeof(TandraPropCommon)) {
        return refuse(*builder, "an output was declared without its common part", false);
    }
    const std::string_view key = view_text(common->key);
    const std::string_view label = view_text(common->label);
    const std::string_view description = view_text(common->description);
    const auto when_text = utf8_or_none(when);
    if (!is_utf8(key) || !is_utf8(label) || !is_utf8(description) || !when_text) {
        return refuse(*builder, "an output's strings aren't UTF-8", false);
    }
    if (flags > 1) {
        return refuse(*builder,
                      fmt::format("output {}: flags {:#x} aren't ones", quoted(key), flags), false);
    }
    Output output{std::string(key), std::string(label), std::string(description), flags == 1,
                  std::string(*when_text)};
    if (auto fault = add_output(*builder, std::move(output))) {
        return refuse(*builder, std::move(*fault), false);
    }
    return 0;
}

}  // namespace declare

}  // namespace tandra::plugin_host
