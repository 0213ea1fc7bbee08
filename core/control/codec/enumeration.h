#pragma once
// The model's enumerations and records as remote clients send them, read from values the
// request's parser has made: tagged ones by their tag member or as an array led by the tag,
// tag-and-content ones, plain names and names with a value. Remote clients send them only inside
// a command, so they are read by the model's own descriptions exactly as a command's members are:
// under the command protocol's rules and from buffered content (an index may stand for a tag, a
// too long array is counted "in sequence"), so a value reads alike from a remote client, the front
// end and the collection file.

#include "json/record_io.h"
#include "json/value.h"
#include "model/commands/command_read_options.h"

namespace tandra::control {

template <typename Enumeration>
json::Read<Enumeration> read_enumeration(const json::Value& value) {
    return json::read_buffered_value<Enumeration>(value, command_read_options);
}

}  // namespace tandra::control
