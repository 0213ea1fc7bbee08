#pragma once
// Property values as the host keeps them for a plug-in: typed values from the studio's JSON
// ({"t": kind, "v": value}), the defaults of a schema, the store an instance's values are built
// into (defaults first, the given values over them), and the reference-counted value set whose
// address the plug-in reads through the services table.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "json/value.h"
#include "plugin/schema.h"
#include "tandra_plugin.h"

namespace tandra::plugin_host {

namespace value {
struct Bool {
    bool v = false;
};
struct Int {
    int64_t v = 0;
};
struct Float {
    double v = 0;
};
struct Text {
    std::string v;
};
struct Color {
    std::array<float, 4> v{};
};
struct Node {
    std::string id, name, kind;
};
struct NoNode {};
struct List {
    std::vector<std::string> items;
};
}  // namespace value
using PropValue = std::variant<value::Bool, value::Int, value::Float, value::Text, value::Color,
                               value::Node, value::NoNode, value::List>;

std::optional<PropValue> decode_prop_value(const json::Value& typed);
// The typed default of a property; nothing for buttons, previews, groups, secrets, readouts.
std::optional<json::Value> prop_default(const plugin::Prop& prop);
// Every leaf property's default, by key.
json::Object schema_defaults(const plugin::Schema& schema);

struct PropStore {
    std::string values_text;  // the given values but the opaque objects, compact, in key order
    std::unordered_map<std::string, PropValue> typed;
    std::map<std::string, json::Value, std::less<>> opaque;
};
PropStore build_prop_store(const plugin::Schema* schema, const json::Object& given);

// The typed value of a declared property from the store, as the studio would read it back.
std::optional<json::Value> encode_prop_value(const PropStore& store, const plugin::Prop& prop);

// A store shared with the plug-in by address: created with one reference.
struct ValueSet {
    std::atomic<int64_t> references{1};
    PropStore store;
};
const void* new_value_set(PropStore store);
// The host's own references.
void retain_value_set(const void* set);
void release_value_set(const void* set);
const PropStore& value_set_store(const void* set);

// The value readers of the services table.
namespace read {
int32_t value_bool(const void* set, const TandraStr* key, int32_t* out);
int32_t value_int(const void* set, const TandraStr* key, int64_t* out);
int32_t value_float(const void* set, const TandraStr* key, double* out);
int32_t value_text(const void* set, const TandraStr* key, TandraStr* out);
int32_t value_color(const void* set, const TandraStr* key, TandraRgba* out);
int32_t value_node_ref(const void* set, const TandraStr* key, TandraNodeRef* out);
int32_t value_list_len(const void* set, const TandraStr* key, size_t* out);
int32_t value_list_item(const void* set, const TandraStr* key, size_t index, TandraStr* out);
int32_t values_json(const void* set, TandraStr* out);
void values_retain(const void* set);
void values_release(const void* set);
}  // namespace read

}  // namespace tandra::plugin_host
