#pragma once
// The schema a plug-in declares through the host's declaration services while its schema
// function runs: each declaration checked at once, groups kept open on a stack of at most eight,
// presets and outputs collected, and at the end the whole schema assembled and checked as the
// studio checks it. The first refused declaration's text becomes the schema's failure.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/error.h"
#include "json/value.h"
#include "plugin/schema.h"
#include "tandra_plugin.h"

namespace tandra::plugin_host {

inline constexpr size_t max_schema_keys = 4096;
inline constexpr size_t max_open_groups = 8;
inline constexpr size_t max_outputs = 3;
inline constexpr size_t max_presets_text = 1048576;

struct SchemaBuilder {
    std::vector<plugin::Prop> props;
    std::vector<plugin::Prop> open_groups;
    std::vector<std::pair<std::string, json::Object>> presets;
    std::vector<plugin::Output> outputs;
    std::unordered_set<std::string> keys;
    std::optional<std::string> first_error;
};

// Each gives the refusal's text, or nothing.
std::optional<std::string> check_declaration(SchemaBuilder& builder, std::string_view key,
                                             std::string_view label);
std::optional<std::string> add_prop(SchemaBuilder& builder, plugin::Prop prop);
std::optional<std::string> open_group(SchemaBuilder& builder, plugin::Prop group);
std::optional<std::string> end_group(SchemaBuilder& builder);
std::optional<std::string> set_presets(SchemaBuilder& builder, std::string_view key,
                                       std::string_view json_text);
std::optional<std::string> add_output(SchemaBuilder& builder, plugin::Output output);
Result<std::vector<plugin::NodeKind>> node_kinds_from_bits(uint32_t bits);
Result<plugin::Schema> finish_schema(SchemaBuilder builder);

// Runs a plug-in's schema function once on a fresh builder: the recorded refusal, whatever the
// function returned; else "get_schema returned <code> (<name>)" for a non-zero code; else the
// finished schema.
Result<plugin::Schema> run_schema_call(TandraSchemaFn schema_function);

// Whether the text, trimmed of white space in the Unicode sense, is empty.
bool is_blank_text(std::string_view text);
// Whether the bytes are UTF-8.
bool is_utf8(std::string_view text);
// The text of a view: empty for a null pointer whatever the length.
inline std::string_view view_text(const TandraStr& text) {
    return text.ptr == nullptr ? std::string_view() : std::string_view(text.ptr, text.len);
}

// The declaration services of the services table.
namespace declare {
int32_t schema_bool(void* builder, const TandraPropCommon* common, int32_t default_value);
int32_t schema_int(void* builder, const TandraPropCommon* common, int64_t default_value,
                   int64_t min, int64_t max, int64_t step, uint32_t unit);
int32_t schema_float(void* builder, const TandraPropCommon* common, double default_value,
                     double min, double max, double step, uint32_t unit);
int32_t schema_string(void* builder, const TandraPropCommon* common,
                      const TandraStr* default_value, uint32_t string_kind);
int32_t schema_enum(void* builder, const TandraPropCommon* common, const TandraStr* default_value,
                    const TandraEnumOption* options, size_t count);
int32_t schema_color(void* builder, const TandraPropCommon* common,
                     const TandraRgba* default_value);
int32_t schema_path(void* builder, const TandraPropCommon* common, const TandraStr* default_value,
                    uint32_t path_kind, const TandraStr* filter);
int32_t schema_button(void* builder, const TandraPropCommon* common);
int32_t schema_group_begin(void* builder, const TandraPropCommon* common);
int32_t schema_group_end(void* builder);
int32_t schema_noderef(void* builder, const TandraPropCommon* common, uint32_t kinds);
int32_t schema_deviceref(void* builder, const TandraPropCommon* common, uint32_t device);
int32_t schema_list(void* builder, const TandraPropCommon* common, uint32_t item,
                    uint32_t max_items);
int32_t schema_secret(void* builder, const TandraPropCommon* common);
int32_t schema_button_icon(void* builder, const TandraPropCommon* common, const TandraStr* icon);
int32_t schema_preview(void* builder, const TandraPropCommon* common);
int32_t schema_readout(void* builder, const TandraPropCommon* common);
int32_t schema_enum_presets(void* builder, const TandraStr* key, const TandraStr* presets);
int32_t schema_output(void* builder, const TandraPropCommon* common, uint32_t flags,
                      const TandraStr* when);
}  // namespace declare

}  // namespace tandra::plugin_host
