#pragma once
// The splitting filters of a collection: for each source with sound, the plug-in filter that
// decides how its sound is split, as the plug-in host is asked to run it.

#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra {

struct SplitPort {
    std::string plugin;
    std::string kind;
    std::string settings;  // the filter's property values, one compact object, members sorted
    Uuid source;
    Uuid filter;
    friend bool operator==(const SplitPort&, const SplitPort&) = default;
};

// One port per source of its own (no owner) with sound whose last enabled plug-in filter has a
// plug-in and a filter type; ordered by filter id.
std::vector<SplitPort> list_split_ports(const ModelState& state);

// The port of one source, none when it has none; it reads the record alone.
std::optional<SplitPort> split_port_of(const Uuid& id, const Source& source);

// The ports of the sources that have one, in any order, ordered as `list_split_ports` orders them.
void order_split_ports(std::vector<SplitPort>& ports);

}  // namespace tandra
