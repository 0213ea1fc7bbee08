#include "plugin/schema.h"

namespace tandra::plugin {

std::expected<Schema, json::ReadError> read_schema(std::string_view text) {
    return json::read_text<Schema>(text);
}

std::expected<Schema, json::ReadError> read_schema_value(const json::Value& value) {
    return json::read_value<Schema>(value);
}

std::expected<Prop, json::ReadError> read_prop(const json::Value& object) {
    return json::read_value<Prop>(object);
}

std::expected<PropKind, json::ReadError> read_prop_kind(const json::Value& object) {
    return json::read_value<PropKind>(object);
}

Result<std::string> write_schema(const Schema& schema) {
    return json::to_compact(schema);
}

Result<json::Value> schema_document(const Schema& schema) {
    return json::to_document(schema);
}

}  // namespace tandra::plugin
