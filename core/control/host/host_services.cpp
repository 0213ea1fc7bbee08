// The studio host's operations on process-wide services: the updater (this studio has none, so
// its operations say updates aren't set up), the plug-ins' source types and triggers, and the
// avatars' lip-sync pairings. A pairing is switched by reading the avatar settings and applying
// the changed list: a change the avatars dialog makes in between is not merged.

#include <string>
#include <utility>
#include <vector>

#include "avatar/service/avatar_service.h"
#include "avatar/settings/avatar_settings.h"
#include "control/host/host_calls.h"
#include "control/host/host_forms.h"
#include "control/host/studio_control_host.h"
#include "ffi/plugin/plugin_glue.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "plugin/requests/plugin_requests.h"

namespace tandra {
namespace {

using control::HostAnswer;
using namespace host_calls;

constexpr std::string_view no_updater = "updates aren't set up yet";

json::Value parsed_text(const std::string& text) {
    auto value = json::parse_json_value(text);
    return value ? std::move(*value) : json::Value();
}

}  // namespace

std::optional<json::Object> StudioControlHost::update_status() {
    return std::nullopt;
}

HostAnswer StudioControlHost::check_for_update() {
    return refuse(std::string(no_updater));
}

HostAnswer StudioControlHost::install_update(bool) {
    return refuse(std::string(no_updater));
}

json::Array StudioControlHost::plugin_source_kinds() {
    json::Array kinds;
    for (plugin::requests::PluginSourceType& type :
         plugin::requests::plugin_source_types(plugin_manager().get())) {
        kinds.push_back(json::Object{{"plugin_id", std::move(type.plugin_id)},
                                     {"plugin_name", std::move(type.plugin_name)},
                                     {"plugin_version", std::move(type.plugin_version)},
                                     {"settings_schema", std::move(type.schema)},
                                     {"type_id", std::move(type.type_id)},
                                     {"type_name", std::move(type.name)}});
    }
    return kinds;
}

HostAnswer StudioControlHost::fire_plugin_trigger(const Uuid& source, const std::string& trigger) {
    const Result<void> pressed =
        plugin::requests::press_plugin_button(plugin_manager().get(), uuid_text(source), trigger);
    if (!pressed) {
        return refuse(pressed.error().message);
    }
    return json::Value();
}

json::Object StudioControlHost::avatars_state() {
    const json::Value status = parsed_text(avatar::avatar_status_text());
    const json::Value running = parsed_text(avatar::lipsync_status_text());
    return {{"feature", avatar_feature_on(status)}, {"items", avatar_items(status, running)}};
}

HostAnswer StudioControlHost::set_lipsync(const std::string& key, control::SwitchState mode) {
    const json::Value status = parsed_text(avatar::avatar_status_text());
    if (!avatar_feature_on(status)) {
        return refuse("Avatars is turned off (Settings › Advanced › Avatars)");
    }
    std::vector<Pairing> pairings = avatar_status_pairings(status);
    const std::optional<size_t> found = avatar::find_pairing(pairings, key);
    if (!found) {
        return refuse("there's no lip-sync pairing \"" + key + "\"");
    }
    Pairing& pairing = pairings[*found];
    const bool current = pairing.enabled;
    const bool target =
        mode == control::SwitchState::Toggle ? !current : mode == control::SwitchState::On;
    if (target) {
        if (const std::optional<std::string> problem = avatar::check_pairing(pairing)) {
            return refuse("\"" + pairing.name + "\" can't run: " + *problem);
        }
    }
    if (target != current) {
        pairing.enabled = target;
        json::Array list;
        for (const Pairing& each : pairings) {
            auto written = json::to_document(each);
            if (written) {
                list.push_back(std::move(*written));
            }
        }
        const std::string request =
            json::to_compact_text(json::Object{{"pairings", std::move(list)}});
        const HostAnswer applied =
            entry_result(parsed_text(avatar::configure_avatars_text(request)));
        if (!applied) {
            return applied;
        }
    }
    return json::Value(json::Object{{"changed", target != current},
                                    {"enabled", target},
                                    {"name", pairing.name},
                                    {"pairing", pairing.id}});
}

}  // namespace tandra
