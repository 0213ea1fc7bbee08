#include "capture/device_identities/device_identities.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "capture/device_identities/present_devices.h"
#include "json/value.h"
#include "model/collection/edit_devices.h"
#include "model/commands/command.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_identity_property.h"
#include "model/devices/device_session.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"

namespace tandra {
namespace {

const commands::SetProperty* property_setting(const Command& command, std::string_view key) {
    const auto* set = std::get_if<commands::SetProperty>(&command);
    return set != nullptr && set->key == key ? set : nullptr;
}

bool concerns_devices(const Command& command) {
    return std::holds_alternative<commands::CreateSource>(command) ||
           property_setting(command, "device") != nullptr ||
           property_setting(command, "audio_device") != nullptr;
}

const std::string* text_value(const Value* value) {
    const auto* text = value != nullptr ? value_if<ValueKind::text>(*value) : nullptr;
    return text != nullptr ? &text->text : nullptr;
}

const DeviceIdentity* listed(const std::vector<DeviceIdentity>& devices, std::string_view kind,
                             std::string_view id) {
    auto it = std::ranges::find_if(
        devices, [&](const DeviceIdentity& d) { return d.device_class == kind && d.id == id; });
    return it != devices.end() ? &*it : nullptr;
}

Value device_identity_value(const DeviceIdentity& identity) {
    return Value(PropertyOpaque{identity_to_json(identity)});
}

}  // namespace

std::vector<DeviceInUse> attach_device_identities(Transaction& transaction,
                                                  const ModelState& snapshot,
                                                  const PresentDevices& present) {
    std::vector<Command>& commands = transaction.commands;
    if (std::ranges::none_of(commands, concerns_devices)) {
        return {};
    }

    std::map<Uuid, std::string> types;  // the source's type id, by source id
    for (const auto& [id, source] : snapshot.sources) {
        types.insert_or_assign(id, source->type_id);
    }
    for (const Command& command : commands) {
        if (const auto* create = std::get_if<commands::CreateSource>(&command)) {
            types.insert_or_assign(create->id, create->type_id);
        }
    }
    auto has_type = [&](std::string_view type) {
        return std::ranges::any_of(types, [&](const auto& entry) { return entry.second == type; });
    };

    std::vector<DeviceIdentity> devices;
    auto add_listed = [&](Result<std::vector<DeviceIdentity>> list) {
        if (list) {
            std::ranges::move(*list, std::back_inserter(devices));
        }  // a failed listing only leaves its devices out
    };
    if (has_type("tandra.camera")) {
        add_listed(present.capture_devices());
    }
    const bool sets_audio_device = std::ranges::any_of(
        commands, [](const Command& c) { return property_setting(c, "audio_device") != nullptr; });
    if (sets_audio_device || has_type("tandra.audio_input") || has_type("tandra.audio_output")) {
        add_listed(present.audio_devices());
    }

    std::vector<DeviceInUse> in_use;
    std::vector<Command> appended;
    for (const Command& command : commands) {
        Uuid source;
        const Value* device = nullptr;
        if (const auto* create = std::get_if<commands::CreateSource>(&command)) {
            source = create->id;
            device = find_property(create->props, "device");
        } else if (const auto* set = property_setting(command, "device")) {
            source = set->node;
            device = set->value ? &*set->value : nullptr;
        } else {
            continue;
        }
        auto type = types.find(source);
        std::optional<std::string_view> kind =
            type != types.end() ? source_device_class(type->second) : std::nullopt;
        if (!kind) {
            continue;
        }
        const std::string* device_id = text_value(device);
        const DeviceIdentity* found =
            device_id != nullptr ? listed(devices, *kind, *device_id) : nullptr;
        // No present device: whatever identity the source kept belongs to another device.
        appended.push_back(commands::SetProperty{
            source, "device_identity",
            found != nullptr ? std::optional(device_identity_value(*found)) : std::nullopt});
        if (found != nullptr) {
            in_use.push_back(DeviceInUse{source, *found});
        }
    }
    std::ranges::move(appended, std::back_inserter(commands));

    appended.clear();
    for (const Command& command : commands) {
        const auto* set = property_setting(command, "audio_device");
        const std::string* device_id =
            set != nullptr && set->value ? text_value(&*set->value) : nullptr;
        if (device_id == nullptr || devices.empty() || *device_id == "auto" ||
            *device_id == "none") {
            continue;
        }
        if (const DeviceIdentity* found = listed(devices, "audio_input", *device_id)) {
            appended.push_back(
                commands::SetProperty{set->node, "audio_identity", device_identity_value(*found)});
        }
    }
    std::ranges::move(appended, std::back_inserter(commands));
    return in_use;
}

EditDevices edit_devices(std::function<std::shared_ptr<const PresentDevices>()> present,
                         std::function<void()> learned) {
    return EditDevices{
        [present = std::move(present)](Transaction& transaction, const ModelState& snapshot) {
            const std::shared_ptr<const PresentDevices> devices = present();
            return devices ? attach_device_identities(transaction, snapshot, *devices)
                           : std::vector<DeviceInUse>{};
        },
        std::move(learned)};
}

}  // namespace tandra
