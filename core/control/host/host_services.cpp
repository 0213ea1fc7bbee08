// The studio host's operations on process-wide services: the update service (its status, a check
// that waits for its end, an install that may restart the studio into the update once it is
// downloaded), the plug-ins' source types and triggers, and the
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
#include "control/host/update_restart.h"
#include "ffi/plugin/plugin_glue.h"
#include "ffi/update/update_slot.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "plugin/requests/plugin_requests.h"

namespace tandra {
namespace {

using control::HostAnswer;
using namespace host_calls;

constexpr std::string_view no_updater = "updates aren't set up yet";

// An update command's answer: the service's status, or the refusal's text.
HostAnswer update_answer(json::Value answer) {
    const json::Value* refused = answer.find("refused");
    const bool was_refused =
        refused != nullptr && refused->if_bool() != nullptr && *refused->if_bool();
    if (was_refused || !answer.is_object() || answer.find("state") == nullptr) {
        std::string text = member_text(answer, "error");
        return refuse(text.empty() ? std::string(no_updater) : std::move(text));
    }
    return answer;
}

json::Value parsed_text(const std::string& text) {
    auto value = json::parse_json_value(text);
    return value ? std::move(*value) : json::Value();
}

}  // namespace

std::optional<json::Object> StudioControlHost::update_status() {
    if (!update_service_slot()) {
        return std::nullopt;
    }
    json::Value status = run_update_command("status", "");
    if (json::Object* object = status.if_object(); object && object->contains("state")) {
        return std::move(*object);
    }
    return std::nullopt;
}

// The check goes on in the service when it takes longer than the wait: the status then shows it
// running.
HostAnswer StudioControlHost::check_for_update() {
    if (!update_service_slot()) {
        return refuse(std::string(no_updater));
    }
    return update_answer(run_update_command("check_wait", ""));
}

// A busy studio keeps the install pending until it is free; the restart waits for the download.
HostAnswer StudioControlHost::install_update(bool restart) {
    std::shared_ptr<update::UpdateService> service = update_service_slot();
    if (!service) {
        return refuse(std::string(no_updater));
    }
    HostAnswer answer = update_answer(run_update_command("install", ""));
    if (answer && restart) {
        (void)start_update_restart_waiter(std::move(service), remote_server());
    }
    return answer;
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
