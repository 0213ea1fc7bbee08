// The studio host's operations on process-wide services: the updater, the plug-ins' source types
// and triggers, and the avatars' lip-sync pairings.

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

std::vector<Pairing> pairings_of(const json::Value& status) {
    std::vector<Pairing> pairings;
    const json::Value* list = status.find("pairings");
    if (list == nullptr || list->if_array() == nullptr) {
        return pairings;
    }
    for (const json::Value& entry : *list->if_array()) {
        if (auto pairing = json::read_value<Pairing>(entry)) {
            pairings.push_back(std::move(*pairing));
        }
    }
    return pairings;
}

bool feature_on(const json::Value& status) {
    const json::Value* feature = status.find("feature");
    return feature != nullptr && feature->if_bool() != nullptr && *feature->if_bool();
}

}  // namespace

json::Object avatar_items(const json::Value& status, const json::Value& running) {
    json::Object items;
    if (!feature_on(status)) {
        return items;
    }
    const json::Array* live = running.if_array();
    const json::Value* list = status.find("pairings");
    for (const Pairing& pairing : pairings_of(status)) {
        const json::Value* heard = nullptr;
        if (live != nullptr) {
            for (const json::Value& record : *live) {
                if (member_text(record, "id") == pairing.id) {
                    heard = &record;
                    break;
                }
            }
        }
        std::string protocol = "vmc";
        if (list != nullptr) {
            for (const json::Value& entry : *list->if_array()) {
                if (member_text(entry, "id") == pairing.id && !member_text(entry, "protocol").empty()) {
                    protocol = member_text(entry, "protocol");
                }
            }
        }
        const json::Value* source = heard != nullptr ? heard->find("source") : nullptr;
        const std::string state = heard != nullptr ? member_text(*heard, "state") : std::string();
        items.insert_or_assign(
            pairing.id,
            json::Object{{"enabled", pairing.enabled},
                         {"name", pairing.name},
                         {"protocol", protocol},
                         {"source", source != nullptr && source->is_string() ? *source
                                                                             : json::Value()},
                         {"source_name", pairing.source_name},
                         {"state", state.empty() ? std::string("off") : state},
                         {"target", pairing.host + ":" + std::to_string(pairing.port)}});
    }
    return items;
}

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
    return {{"feature", feature_on(status)}, {"items", avatar_items(status, running)}};
}

HostAnswer StudioControlHost::set_lipsync(const std::string& key, control::SwitchState mode) {
    const json::Value status = parsed_text(avatar::avatar_status_text());
    if (!feature_on(status)) {
        return refuse("Avatars is turned off (Settings › Advanced › Avatars)");
    }
    std::vector<Pairing> pairings = pairings_of(status);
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
