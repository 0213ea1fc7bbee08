#include "services/values.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "json/write.h"
#include "plugin/schema_checks.h"
#include "services/schema_builder.h"

namespace tandra::plugin_host {

using namespace plugin;

namespace {

std::optional<double> number_in(const json::Value& v) {
    if (const auto* u = std::get_if<uint64_t>(&v.data)) {
        return static_cast<double>(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&v.data)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&v.data)) {
        return *d;
    }
    return std::nullopt;
}

const json::Value* member(const json::Object& object, std::string_view name) {
    auto found = object.find(name);
    return found == object.end() ? nullptr : &found->second;
}

json::Value typed(std::string_view t, json::Value v) {
    json::Object object;
    object.emplace("t", std::string(t));
    object.emplace("v", std::move(v));
    return object;
}

json::Value finite_or_null(double v) {
    return std::isfinite(v) ? json::Value(v) : json::Value(nullptr);
}

}  // namespace

std::optional<PropValue> decode_prop_value(const json::Value& given) {
    const json::Object* object = std::get_if<json::Object>(&given.data);
    if (object == nullptr) {
        return std::nullopt;
    }
    const json::Value* t = member(*object, "t");
    const json::Value* v = member(*object, "v");
    if (t == nullptr || v == nullptr || !t->is_string()) {
        return std::nullopt;
    }
    const std::string& kind = std::get<std::string>(t->data);
    if (kind == "bool") {
        if (const auto* b = std::get_if<bool>(&v->data)) {
            return value::Bool{*b};
        }
    } else if (kind == "int") {
        if (const auto* u = std::get_if<uint64_t>(&v->data)) {
            if (*u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                return value::Int{static_cast<int64_t>(*u)};
            }
        } else if (const auto* i = std::get_if<int64_t>(&v->data)) {
            return value::Int{*i};
        }
    } else if (kind == "float") {
        if (auto n = number_in(*v)) {
            return value::Float{*n};
        }
    } else if (kind == "text" || kind == "enum" || kind == "path" || kind == "url") {
        if (v->is_string()) {
            return value::Text{std::get<std::string>(v->data)};
        }
    } else if (kind == "color") {
        const json::Object* channels = std::get_if<json::Object>(&v->data);
        if (channels == nullptr) {
            return std::nullopt;
        }
        value::Color color;
        const char* names[] = {"r", "g", "b", "a"};
        for (size_t i = 0; i < 4; ++i) {
            const json::Value* channel = member(*channels, names[i]);
            auto n = channel == nullptr ? std::nullopt : number_in(*channel);
            if (!n) {
                return std::nullopt;
            }
            color.v[i] = static_cast<float>(*n);
        }
        return color;
    } else if (kind == "node_ref") {
        if (!v->is_string()) {
            return value::NoNode{};
        }
        value::Node node{std::get<std::string>(v->data), "", "source"};
        if (const json::Value* name = member(*object, "name"); name && name->is_string()) {
            node.name = std::get<std::string>(name->data);
        }
        if (const json::Value* k = member(*object, "kind"); k && k->is_string()) {
            node.kind = std::get<std::string>(k->data);
        }
        return node;
    } else if (kind == "opaque") {
        const json::Array* items = std::get_if<json::Array>(&v->data);
        if (items == nullptr) {
            return std::nullopt;
        }
        value::List list;
        for (const json::Value& item : *items) {
            if (!item.is_string()) {
                return std::nullopt;
            }
            list.items.push_back(std::get<std::string>(item.data));
        }
        return list;
    }
    return std::nullopt;
}

std::optional<json::Value> prop_default(const Prop& prop) {
    return std::visit(
        [](const auto& kind) -> std::optional<json::Value> {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, plugin::Bool>) {
                return typed("bool", kind.default_value);
            } else if constexpr (std::is_same_v<K, plugin::Int>) {
                return typed("int", kind.default_value);
            } else if constexpr (std::is_same_v<K, plugin::Float>) {
                return typed("float", finite_or_null(kind.default_value));
            } else if constexpr (std::is_same_v<K, String> || std::is_same_v<K, TextMultiline> ||
                                 std::is_same_v<K, Font>) {
                return typed("text", kind.default_value);
            } else if constexpr (std::is_same_v<K, Url>) {
                return typed("url", kind.default_value);
            } else if constexpr (std::is_same_v<K, Enum>) {
                return typed("enum", kind.default_value);
            } else if constexpr (std::is_same_v<K, plugin::Color>) {
                json::Object channels;
                const char* names[] = {"r", "g", "b", "a"};
                for (size_t i = 0; i < 4; ++i) {
                    channels.emplace(names[i],
                                     finite_or_null(static_cast<double>(kind.default_value[i])));
                }
                return typed("color", std::move(channels));
            } else if constexpr (std::is_same_v<K, Path>) {
                return typed("path", kind.default_value);
            } else if constexpr (std::is_same_v<K, Noderef>) {
                return typed("node_ref", nullptr);
            } else if constexpr (std::is_same_v<K, Deviceref>) {
                return typed("text", "");
            } else if constexpr (std::is_same_v<K, plugin::List>) {
                return typed("opaque", json::Array{});
            } else {
                return std::nullopt;
            }
        },
        static_cast<const PropKind::variant&>(prop.kind));
}

json::Object schema_defaults(const Schema& schema) {
    json::Object defaults;
    for (const Prop* prop : all_props(schema)) {
        if (auto value = prop_default(*prop)) {
            defaults.insert_or_assign(prop->key, std::move(*value));
        }
    }
    return defaults;
}

PropStore build_prop_store(const Schema* schema, const json::Object& given) {
    PropStore store;
    if (schema != nullptr) {
        for (const auto& [key, value] : schema_defaults(*schema)) {
            if (auto decoded = decode_prop_value(value)) {
                store.typed.insert_or_assign(key, std::move(*decoded));
            }
        }
    }
    json::Object plain;
    for (const auto& [key, value] : given) {
        if (auto decoded = decode_prop_value(value)) {
            store.typed.insert_or_assign(key, std::move(*decoded));
        }
        const json::Object* object = std::get_if<json::Object>(&value.data);
        const json::Value* t = object ? member(*object, "t") : nullptr;
        const json::Value* v = object ? member(*object, "v") : nullptr;
        if (t != nullptr && t->is_string() && std::get<std::string>(t->data) == "opaque" &&
            v != nullptr && v->is_object()) {
            store.opaque.emplace(key, value);
        } else {
            plain.emplace(key, value);
        }
    }
    store.values_text = json::to_compact_text(plain);
    return store;
}

std::optional<json::Value> encode_prop_value(const PropStore& store, const Prop& prop) {
    if (std::holds_alternative<plugin::Secret>(prop.kind)) {
        auto found = store.opaque.find(prop.key);
        if (found == store.opaque.end()) {
            return std::nullopt;
        }
        return found->second;
    }
    auto found = store.typed.find(prop.key);
    if (found == store.typed.end()) {
        return std::nullopt;
    }
    return std::visit(
        [&](const auto& v) -> std::optional<json::Value> {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, value::Bool>) {
                return typed("bool", v.v);
            } else if constexpr (std::is_same_v<V, value::Int>) {
                return typed("int", v.v);
            } else if constexpr (std::is_same_v<V, value::Float>) {
                return typed("float", finite_or_null(v.v));
            } else if constexpr (std::is_same_v<V, value::Text>) {
                auto fallback = prop_default(prop);
                const json::Object* object =
                    fallback ? std::get_if<json::Object>(&fallback->data) : nullptr;
                const json::Value* t = object ? member(*object, "t") : nullptr;
                if (t == nullptr || !t->is_string()) {
                    return std::nullopt;
                }
                return typed(std::get<std::string>(t->data), v.v);
            } else if constexpr (std::is_same_v<V, value::Color>) {
                json::Object channels;
                const char* names[] = {"r", "g", "b", "a"};
                for (size_t i = 0; i < 4; ++i) {
                    channels.emplace(names[i], finite_or_null(static_cast<double>(v.v[i])));
                }
                return typed("color", std::move(channels));
            } else if constexpr (std::is_same_v<V, value::Node>) {
                json::Object object;
                object.emplace("t", "node_ref");
                object.emplace("v", v.id);
                object.emplace("name", v.name);
                object.emplace("kind", v.kind);
                return json::Value(std::move(object));
            } else if constexpr (std::is_same_v<V, value::NoNode>) {
                return typed("node_ref", nullptr);
            } else {
                json::Array items(v.items.begin(), v.items.end());
                return typed("opaque", std::move(items));
            }
        },
        found->second);
}

const void* new_value_set(PropStore store) {
    auto* set = new ValueSet;
    set->store = std::move(store);
    return set;
}

void retain_value_set(const void* set) {
    if (set == nullptr) {
        return;
    }
    auto* values = const_cast<ValueSet*>(static_cast<const ValueSet*>(set));
    if (values->references.fetch_add(1) < 0) {
        std::abort();  // the count overflowed
    }
}

void release_value_set(const void* set) {
    if (set == nullptr) {
        return;
    }
    auto* values = const_cast<ValueSet*>(static_cast<const ValueSet*>(set));
    if (values->references.fetch_sub(1) == 1) {
        delete values;
    }
}

const PropStore& value_set_store(const void* set) {
    return static_cast<const ValueSet*>(set)->store;
}

namespace read {

namespace {

constexpr int32_t invalid = TANDRA_STATUS_INVALID_PARAMS;
constexpr int32_t not_found = TANDRA_STATUS_NOT_FOUND;

// The value under the key, or the status to answer.
std::variant<const PropValue*, int32_t> look_up(const void* set, const TandraStr* key,
                                                 const void* out) {
    if (set == nullptr || out == nullptr || key == nullptr) {
        return invalid;
    }
    const std::string_view name = view_text(*key);
    if (!is_utf8(name)) {
        return invalid;
    }
    const PropStore& store = value_set_store(set);
    auto found = store.typed.find(std::string(name));
    if (found == store.typed.end()) {
        return not_found;
    }
    return &found->second;
}

template <typename V>
const V* as(const PropValue* value) {
    return std::get_if<V>(value);
}

TandraStr view_of(const std::string& text) { return {text.data(), text.size()}; }

}  // namespace

#define TANDRA_LOOK_UP(out)                                   \
    auto looked = look_up(set, key, out);                    \
    if (auto* status = std::get_if<int32_t>(&looked)) {      \
        return *status;                                      \
    }                                                        \
    const PropValue* found = std::get<const PropValue*>(looked)

int32_t value_bool(const void* set, const TandraStr* key, int32_t* out) {
    TANDRA_LOOK_UP(out);
    const auto* b = as<value::Bool>(found);
    if (b == nullptr) {
        return not_found;
    }
    *out = b->v ? 1 : 0;
    return 0;
}

int32_t value_int(const void* set, const TandraStr* key, int64_t* out) {
    TANDRA_LOOK_UP(out);
    if (const auto* i = as<value::Int>(found)) {
        *out = i->v;
        return 0;
    }
    const auto* f = as<value::Float>(found);
    if (f == nullptr || !std::isfinite(f->v) || f->v != std::trunc(f->v)) {
        return not_found;
    }
    if (f->v >= 9223372036854775808.0) {
        *out = std::numeric_limits<int64_t>::max();
    } else if (f->v < -9223372036854775808.0) {
        *out = std::numeric_limits<int64_t>::min();
    } else {
        *out = static_cast<int64_t>(f->v);
    }
    return 0;
}

int32_t value_float(const void* set, const TandraStr* key, double* out) {
    TANDRA_LOOK_UP(out);
    if (const auto* i = as<value::Int>(found)) {
        *out = static_cast<double>(i->v);
        return 0;
    }
    if (const auto* f = as<value::Float>(found)) {
        *out = f->v;
        return 0;
    }
    return not_found;
}

int32_t value_text(const void* set, const TandraStr* key, TandraStr* out) {
    TANDRA_LOOK_UP(out);
    const auto* t = as<value::Text>(found);
    if (t == nullptr) {
        return not_found;
    }
    *out = view_of(t->v);
    return 0;
}

int32_t value_color(const void* set, const TandraStr* key, TandraRgba* out) {
    TANDRA_LOOK_UP(out);
    const auto* c = as<value::Color>(found);
    if (c == nullptr) {
        return not_found;
    }
    *out = TandraRgba{c->v[0], c->v[1], c->v[2], c->v[3]};
    return 0;
}

int32_t value_node_ref(const void* set, const TandraStr* key, TandraNodeRef* out) {
    if (set == nullptr || key == nullptr || !is_utf8(view_text(*key))) {
        return invalid;
    }
    const PropStore& store = value_set_store(set);
    auto entry = store.typed.find(std::string(view_text(*key)));
    if (entry == store.typed.end()) {
        return not_found;
    }
    TandraNodeRef answer{};
    answer.struct_size = sizeof(TandraNodeRef);
    if (const auto* node = as<value::Node>(&entry->second)) {
        answer.kind = node->kind == "scene" ? 2 : 1;
        answer.id = view_of(node->id);
        answer.name = view_of(node->name);
    } else if (as<value::NoNode>(&entry->second) == nullptr) {
        return not_found;
    }
    if (out == nullptr || out->struct_size < 8) {
        return invalid;
    }
    const uint32_t size = std::min<uint32_t>(out->struct_size, sizeof(TandraNodeRef));
    answer.struct_size = size;
    std::memcpy(out, &answer, size);
    return 0;
}

int32_t value_list_len(const void* set, const TandraStr* key, size_t* out) {
    TANDRA_LOOK_UP(out);
    const auto* l = as<value::List>(found);
    if (l == nullptr) {
        return not_found;
    }
    *out = l->items.size();
    return 0;
}

int32_t value_list_item(const void* set, const TandraStr* key, size_t index, TandraStr* out) {
    TANDRA_LOOK_UP(out);
    const auto* l = as<value::List>(found);
    if (l == nullptr) {
        return not_found;
    }
    if (index >= l->items.size()) {
        return invalid;
    }
    *out = view_of(l->items[index]);
    return 0;
}

#undef TANDRA_LOOK_UP

int32_t values_json(const void* set, TandraStr* out) {
    if (set == nullptr || out == nullptr) {
        return invalid;
    }
    const std::string& text = value_set_store(set).values_text;
    *out = text.empty() ? TandraStr{"{}", 2} : view_of(text);
    return 0;
}

void values_retain(const void* set) { retain_value_set(set); }
void values_release(const void* set) { release_value_set(set); }

}  // namespace read

}  // namespace tandra::plugin_host
