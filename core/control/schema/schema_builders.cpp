#include "control/schema/schema_builders.h"

#include <algorithm>
#include <utility>

namespace tandra::control {

namespace {

json::Array texts(const std::vector<std::string>& words) {
    json::Array out;
    out.reserve(words.size());
    for (const std::string& word : words) {
        out.emplace_back(word);
    }
    return out;
}

json::Value with_member(std::string_view key, std::string_view text, json::Value schema) {
    if (!schema.is_object()) {
        schema = json::Object{};
    }
    schema.if_object()->insert_or_assign(std::string(key), json::Value(text));
    return schema;
}

}  // namespace

json::Value string_schema() { return json::Object{{"type", "string"}}; }
json::Value boolean_schema() { return json::Object{{"type", "boolean"}}; }
json::Value integer_schema() { return json::Object{{"type", "integer"}}; }
json::Value number_schema() { return json::Object{{"type", "number"}}; }
json::Value uuid_schema() { return json::Object{{"format", "uuid"}, {"type", "string"}}; }

json::Value scalar_schema() {
    return json::Object{{"type", json::Array{"number", "boolean", "string"}}};
}

json::Value array_schema(json::Value items) {
    return json::Object{{"items", std::move(items)}, {"type", "array"}};
}

json::Value object_schema(json::Object properties, const std::vector<std::string>& required) {
    return json::Object{{"additionalProperties", false},
                        {"properties", std::move(properties)},
                        {"required", texts(required)},
                        {"type", "object"}};
}

json::Value map_schema(json::Value values) {
    return json::Object{{"additionalProperties", std::move(values)}, {"type", "object"}};
}

json::Value string_enum_schema(const std::vector<std::string>& words) {
    return json::Object{{"enum", texts(words)}, {"type", "string"}};
}

json::Value nullable_schema(json::Value schema) {
    json::Object* object = schema.if_object();
    if (object == nullptr) {
        return schema;
    }
    if (auto found = object->find("enum"); found != object->end()) {
        if (json::Array* words = found->second.if_array()) {
            if (std::ranges::none_of(*words, [](const json::Value& w) { return w.is_null(); })) {
                words->emplace_back(nullptr);
            }
        }
    }
    if (auto found = object->find("type"); found != object->end() && found->second.is_string()) {
        found->second = json::Array{found->second, "null"};
    }
    return schema;
}

json::Value schema_with_title(std::string_view title, json::Value schema) {
    return with_member("title", title, std::move(schema));
}

json::Value schema_with_description(std::string_view description, json::Value schema) {
    return with_member("description", description, std::move(schema));
}

}  // namespace tandra::control
