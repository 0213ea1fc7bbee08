#pragma once
// A preset document added to the open collection: every node it brings named so that no name of
// the collection is taken (a note for each renamed one), and the edit commands that create it all
// in a safe order, proved by applying them to a private copy of the collection. The collection
// itself is never changed here: the caller applies the commands as one undoable transaction.

#include <expected>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "bundle/package/package_error.h"
#include "json/value.h"
#include "model/commands/command.h"
#include "model/state/model_state.h"

namespace tandra::bundle {

struct AddedPreset {
    std::string label;  // Add preset “name”
    std::vector<Command> commands;
    Uuid root;
    std::vector<std::string> notes;
};

// document: the "preset.json" value with its ids already renewed; canvas: the collection's main
// canvas; scene: where the preset's layer goes, if anywhere.
std::expected<AddedPreset, PackageError> add_preset(const ModelState& state,
                                                    const json::Value& document, const Uuid& canvas,
                                                    const std::optional<Uuid>& scene);

// Every string equal to a key of the table, and every member name equal to one, becomes the
// mapped text, at any depth.
void rename_in_json(json::Value& value, const std::map<std::string, std::string>& table);

// The source, else the scene, whose name has the name's key; nothing for a name the rules refuse.
std::optional<Uuid> find_node_by_name(const ModelState& state, std::string_view name);

// A candidate is free when the name rules accept it, no source or scene of the collection has its
// name key, and its lower-case form was not handed out yet in this call (`taken`).
bool preset_name_is_free(const ModelState& state, const std::set<std::string>& taken,
                         std::string_view candidate);

// The trimmed name ("Preset" for nothing), else it followed by " 2", " 3"...: the first free one,
// recorded in `taken`. A name whose numbered forms can never pass the name rules (too long, or
// holding a control character) is refused.
std::expected<std::string, PackageError> make_unique_node_name(const ModelState& state,
                                                               std::set<std::string>& taken,
                                                               std::string_view wanted);

// Whether a rule of the collection has the name, ASCII letters compared without case.
bool rule_name_taken(const ModelState& state, std::string_view name);

}  // namespace tandra::bundle
