#include "audio/splits/split_ports.h"

#include <algorithm>

#include "base/fatal.h"
#include "json/record_io.h"
#include "json/write.h"
#include "model/scans/source_lookups.h"
#include "model/sources/plugin_settings.h"

namespace tandra {

namespace {

// Plain JSON for the kinds that have a plain form; the others keep the collection's own tagged
// form, so that the host is handed every value.
std::string settings_object(const PropertyMap& values) {
    json::Object object;
    for (const auto& [key, value] : values) {
        if (std::optional<json::Value> plain = property_value_to_plain_json(value)) {
            object.emplace(key, std::move(*plain));
            continue;
        }
        Result<json::Value> tagged = json::to_document(value);
        if (!tagged) {
            fatal("list_split_ports: " + tagged.error().message);
        }
        object.emplace(key, std::move(*tagged));
    }
    return json::to_compact_text(json::Value(std::move(object)));
}

}  // namespace

std::optional<SplitPort> split_port_of(const Uuid& id, const Source& source) {
    if (source.owner || !source.audio) {
        return std::nullopt;
    }
    std::optional<SourcePluginFilter> found = source_plugin_filter(source);
    if (!found) {
        return std::nullopt;
    }
    const auto filter = std::ranges::find(source.filters, found->filter, &Filter::id);
    // The host is handed the values themselves, not the bag's record around them.
    return SplitPort{std::move(found->plugin), std::move(found->kind),
                     settings_object(filter->props.values), id, found->filter};
}

void order_split_ports(std::vector<SplitPort>& ports) {
    std::ranges::sort(ports, {}, &SplitPort::filter);
}

std::vector<SplitPort> list_split_ports(const ModelState& state) {
    std::vector<SplitPort> ports;
    for (const auto& [id, source] : state.sources) {
        if (std::optional<SplitPort> port = split_port_of(id, *source)) {
            ports.push_back(std::move(*port));
        }
    }
    order_split_ports(ports);
    return ports;
}

}  // namespace tandra
