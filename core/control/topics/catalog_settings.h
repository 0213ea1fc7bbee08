#pragma once
// The settings schemas of the remote-control catalog: those of the effects and of the studio's
// own source types, which never change, and those of the plug-ins' source types, which
// "catalog.list" reads from the running plug-ins each time it answers.

#include "control/controller/control_host.h"
#include "json/value.h"

namespace tandra::control {

// By plug-in type id, in the host's list order: {"title": its type name, "type": "object",
// "properties": one schema per automatable setting by key, "additionalProperties": false,
// "x-plugin": {"id", "name", "version"}}. A listed type whose id names no plug-in's source is
// left out; of two listings of one type id the first is kept (the one a source's settings are
// read by), of two settings of one key the later.
json::Value plugin_source_type_schemas(ControlHost& host);

// Adds the catalog document's settings members: "filter_settings", "source_settings", an empty
// "plugin_settings", and the state schema under "topics".
void add_catalog_settings(json::Object& document);

// What "catalog.list" answers: the document with "plugin_settings" set to the running plug-ins'
// schemas (replacing what it held). A document that is not an object is answered unchanged.
json::Value catalog_list_answer(json::Value document, ControlHost& host);

}  // namespace tandra::control
