#include "model/scans/source_lookups.h"

#include "base/fatal.h"
#include "json/record_io.h"
#include "model/records/values/property_bag.h"

namespace tandra {

std::vector<WantedNdiSender> wanted_ndi_senders(const ModelState& state,
                                                std::string_view name_prefix) {
    std::vector<WantedNdiSender> senders;
    for (const auto& [id, source] : state.sources) {
        const NdiSendMode mode = ndi_send_enabled(source->type_id, source->props);
        if (mode == NdiSendMode::off) {
            continue;
        }
        senders.push_back(WantedNdiSender{
            ndi_sender_name(source->props, name_prefix, source->name.text()), id, mode,
            ndi_sends_on_air_sound(source->props)});
    }
    return senders;
}

std::optional<SourcePluginFilter> source_plugin_filter(const Source& source) {
    constexpr std::string_view prefix = "plugin.";
    for (auto it = source.filters.rbegin(); it != source.filters.rend(); ++it) {
        if (!it->enabled || !it->type_id.starts_with(prefix)) {
            continue;
        }
        const std::string_view rest = std::string_view(it->type_id).substr(prefix.size());
        const size_t slash = rest.rfind('/');
        if (slash == std::string_view::npos || slash == 0 || slash + 1 == rest.size()) {
            return std::nullopt;
        }
        Result<std::string> settings = json::to_compact(it->props);
        if (!settings) {
            fatal("source_plugin_filter: " + settings.error().message);
        }
        return SourcePluginFilter{source.id, it->id, std::string(rest.substr(0, slash)),
                                  std::string(rest.substr(slash + 1)), std::move(*settings)};
    }
    return std::nullopt;
}

}  // namespace tandra
