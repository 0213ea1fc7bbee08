#pragma once
// A plug-in's property schema: its props, nesting through groups, and the extra outputs it
// declares. The plug-in host writes it, the main program reads it back from plug-in messages.
//
//     {"props":[...prop objects...],"outputs":[{"key":"clean","label":"Clean feed"}]}
//
// Schema, Output and EnumOption also read from the positional form, an array of their members
// in order (members with a default may be left off the end); a prop is always an object.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"
#include "plugin/prop.h"
#include "plugin/schema_read_options.h"

namespace tandra::plugin {

// An extra output of a plug-in filter.
struct Output {
    std::string key;
    std::string label;
    std::string description;
    bool live_only = false;
    std::string when;  // the key of a bool property that turns the output on; empty: always

    friend bool operator==(const Output&, const Output&) = default;
};

constexpr auto describe(json::As<Output>) {
    return json::record(
               "Output", json::required("key", &Output::key),
               json::required("label", &Output::label),
               json::defaulted("description", &Output::description).omit_when(json::when_empty),
               json::defaulted("live_only", &Output::live_only).omit_when(json::when_false),
               json::defaulted("when", &Output::when).omit_when(json::when_empty))
        .with_options(schema_read_options);
}

struct Schema {
    std::vector<Prop> props;
    std::vector<Output> outputs;

    friend bool operator==(const Schema&, const Schema&) = default;
};

constexpr auto describe(json::As<Schema>) {
    return json::record("Schema", json::required("props", &Schema::props),
                        json::defaulted("outputs", &Schema::outputs).omit_when(json::when_empty))
        .with_options(schema_read_options);
}

// Reads stop at the first fault; its message is the text to show (a read from text also has
// the fault's position). Nesting through groups is bounded only by the JSON nesting limit.
std::expected<Schema, json::ReadError> read_schema(std::string_view text);
std::expected<Schema, json::ReadError> read_schema_value(const json::Value& value);
// One element of a "props" array.
std::expected<Prop, json::ReadError> read_prop(const json::Value& object);
// The members of a prop object the prop does not take itself ("type" and the kind's members).
std::expected<PropKind, json::ReadError> read_prop_kind(const json::Value& object);

// Compact JSON in the members' order, each left out where its default goes without saying.
// Fails only for a schema nested beyond the JSON nesting limit.
Result<std::string> write_schema(const Schema& schema);
// The same as a document value (its objects' members in byte order of their names).
Result<json::Value> schema_document(const Schema& schema);

}  // namespace tandra::plugin
