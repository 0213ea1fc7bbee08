#pragma once
// Per-source look-ups the NDI glue and the audio mixer run over the model's sources: the NDI
// senders the model wants, and the plug-in filter that processes a source's sound.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"
#include "model/sources/node_settings.h"
#include "model/state/model_state.h"

namespace tandra {

struct WantedNdiSender {
    std::string send_name;
    Uuid source_id;
    NdiSendMode mode = NdiSendMode::off;  // never off in a wanted sender
    bool sound_on_air_only = false;
    friend bool operator==(const WantedNdiSender&, const WantedNdiSender&) = default;
};

// One entry per source that sends, in the model's order; names without their own use
// "<prefix> - <source name>".
std::vector<WantedNdiSender> wanted_ndi_senders(const ModelState& state,
                                                std::string_view name_prefix);

struct SourcePluginFilter {
    Uuid source;
    Uuid filter;
    std::string plugin;  // may itself hold "/"
    std::string kind;
    std::string settings_json;  // compact
    friend bool operator==(const SourcePluginFilter&, const SourcePluginFilter&) = default;
};

// The last enabled filter whose type is "plugin.<plug-in>/<kind>" decides; when its type id is
// not of that form the source has none (an earlier one is not looked at).
std::optional<SourcePluginFilter> source_plugin_filter(const Source& source);

}  // namespace tandra
