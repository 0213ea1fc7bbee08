#pragma once
// A plug-in source's settings as its plug-in is given them: one JSON object text of the property
// values in key order, each in its typed form ({"t": kind, "v": value}); a node reference that is
// set also carries the "kind" ("scene" for a scene of the collection, else "source") and the
// "name" of what it names (empty when it names nothing there any more). The named sources and
// scenes are the ones the plug-in is fed the pictures of.

#include <string>
#include <vector>

#include "model/records/values/property_bag.h"
#include "model/state/model_state.h"
#include "plugin/manager/plugin_instances.h"

namespace tandra::render {

struct PluginSourceValues {
    std::string json;
    std::vector<PluginNodeFeed> nodes;  // in key order, one per reference to a node that exists
};

PluginSourceValues plugin_source_values(const PropertyBag& bag, const ModelState& state);

}  // namespace tandra::render
