#pragma once
// The model's enumerations as remote clients send them, read from values the request's parser has
// made: tagged ones by their tag member or as an array led by the tag, tag-and-content ones,
// plain names and names with a value. They are read by the model's own descriptions under the
// command protocol's rules, exactly as inside a command, so a value reads alike from a remote
// client, the front end and the collection file. An index for a tag is taken only inside a
// command's members, never at the top of a read.

#include "json/record_io.h"
#include "json/value.h"
#include "model/commands/command_read_options.h"

namespace tandra::control {

template <typename Enumeration>
json::Read<Enumeration> read_enumeration(const json::Value& value) {
    return json::read_value<Enumeration>(value, command_read_options);
}

}  // namespace tandra::control
