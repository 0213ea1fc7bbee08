// Reconnecting a camera, capture card or audio device source to the present device that matches
// the one it records. The match is written onto the source through one transaction, so it can be
// undone like any edit and a refused edit changes nothing; only a committed (or already
// recorded) match is answered as the device.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.h"
#include "capture/device_identities/present_devices.h"
#include "ffi/capture/source_reconnect.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/plan_answer.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/write.h"
#include "model/collection/model_handle.h"
#include "model/commands/command.h"
#include "model/commands/command_error.h"
#include "model/commands/origin.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_identity_property.h"
#include "model/devices/device_match.h"
#include "model/devices/device_match_rules.h"
#include "model/devices/device_session.h"
#include "model/devices/device_status.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "services/core_services.h"

namespace tandra {
namespace {

inline constexpr std::string_view reconnect_label = "Reconnect device";

// The device class a source of the type holds, or none for sources that reconnect nothing.
std::optional<std::string_view> device_class_of(std::string_view type_id) {
    if (type_id == "tandra.camera") {
        return "video";
    }
    if (type_id == "tandra.audio_input") {
        return "audio_input";
    }
    if (type_id == "tandra.audio_output") {
        return "audio_output";
    }
    return std::nullopt;
}

const std::string* device_text(const Source& source) {
    const Value* value = find_property(source.props, "device");
    const auto* text = value != nullptr ? value_if<ValueKind::text>(*value) : nullptr;
    return text != nullptr && !text->text.empty() ? &text->text : nullptr;
}

// What the source records of its device: the stored identity, else the present device its
// device id names, else the bare device id. A stored identity that knows only the id is
// completed from the present device of that id as well: left as it is, no present device would
// match it, and the source would stop counting as the holder of the device it opens. A source on
// the system's default has no device of its own to reconnect.
Result<DeviceIdentity> recorded_device(const Source& source, std::string_view device_class,
                                       const std::vector<DeviceIdentity>& present) {
    if (const std::string* id = device_text(source); id != nullptr && *id == "default") {
        return fail("Choose a device for it first");
    }
    std::optional<DeviceIdentity> stored = TRY(source_device_identity(source));
    if (stored && !knows_only_its_id(*stored)) {
        return std::move(*stored);
    }
    const std::string* text = device_text(source);
    if (!stored && text == nullptr) {
        return fail("Choose a device for it first");
    }
    const std::string* id = stored ? &stored->id : text;
    for (const DeviceIdentity& listed : present) {
        if (listed.id == *id && (!stored || class_compatible(*stored, listed))) {
            return listed;
        }
    }
    if (stored) {
        return std::move(*stored);
    }
    DeviceIdentity identity;
    identity.device_class = std::string(device_class);
    identity.id = *id;
    return identity;
}

// A present device another source of the same type already refers to, so the match leaves it
// theirs.
struct TakenDevice {
    Uuid source;
    std::string device;
};

std::vector<TakenDevice> devices_taken(const ModelState& state, const Source& source,
                                       std::string_view device_class,
                                       const std::vector<DeviceIdentity>& present) {
    std::vector<TakenDevice> taken;
    for (const auto& [id, other] : state.sources) {
        if (id == source.id || other->type_id != source.type_id) {
            continue;
        }
        Result<DeviceIdentity> reference = recorded_device(*other, device_class, present);
        if (!reference) {
            continue;
        }
        const DeviceMatchOutcome outcome = match_identity(*reference, present, {});
        if ((outcome.match == DeviceMatch::Exact || outcome.match == DeviceMatch::Moved) &&
            outcome.index) {
            taken.push_back(TakenDevice{id, present[*outcome.index].id});
        }
    }
    return taken;
}

// A refusal because another source holds the device names that source, and the scene it is seen
// in, when the device it holds is the one the reference finds.
std::optional<std::string> held_by_text(const ModelState& state, const DeviceIdentity& reference,
                                        const std::vector<DeviceIdentity>& present,
                                        const std::vector<TakenDevice>& taken,
                                        const std::vector<std::string>& taken_ids) {
    if (match_identity(reference, present, taken_ids).match != DeviceMatch::InUse) {
        return std::nullopt;
    }
    const DeviceMatchOutcome free = match_identity(reference, present, {});
    if (!free.index) {
        return std::nullopt;
    }
    const std::string& wanted = present[*free.index].id;
    for (const TakenDevice& holder : taken) {
        if (holder.device != wanted) {
            continue;
        }
        const Shared<Source>* other = state.sources.find(holder.source);
        if (other == nullptr) {
            return std::nullopt;
        }
        const std::optional<std::string> scene = scene_showing_source(state, holder.source);
        return in_use_text(reference, (*other)->name.text(),
                           scene ? std::optional<std::string_view>(*scene) : std::nullopt);
    }
    return std::nullopt;
}

Result<std::vector<DeviceIdentity>> present_of_class(const PresentDevices& present,
                                                     std::string_view device_class) {
    std::vector<DeviceIdentity> listed =
        TRY(device_class == "video" ? present.capture_devices() : present.audio_devices());
    std::erase_if(listed, [&](const DeviceIdentity& d) { return d.device_class != device_class; });
    return listed;
}

Transaction reconnect_transaction(const Uuid& source, const DeviceIdentity& device) {
    Transaction transaction;
    transaction.label = std::string(reconnect_label);
    transaction.origin = origins::Ui{};
    transaction.commands.push_back(
        commands::SetProperty{source, "device", Value(PropertyText{device.id})});
    if (device.device_class == "video") {
        // The device's system path, which a capture by path opens.
        constexpr std::string_view pnp = "@device_pnp_";
        const std::string path = device.id.starts_with(pnp) ? device.id.substr(pnp.size()) : "";
        transaction.commands.push_back(
            commands::SetProperty{source, "device_path", Value(PropertyText{path})});
    }
    transaction.commands.push_back(commands::SetProperty{
        source, "device_identity", Value(PropertyOpaque{identity_to_json(device)})});
    return transaction;
}

// The name of the device now recorded on the source, or the refusal's text.
Result<std::string> reconnect_device_source(TandraCore& core, const Uuid& source_id) {
    std::shared_ptr<const ModelState> snapshot = model_snapshot(*core.model);
    const Shared<Source>* found = snapshot->sources.find(source_id);
    if (found == nullptr) {
        return fail("That source isn't in the collection any more");
    }
    const Source& source = **found;
    std::optional<std::string_view> device_class = device_class_of(source.type_id);
    if (!device_class) {
        return fail("Only a capture card, camera or audio device reconnects");
    }
    // Whether a device was chosen at all is told before the devices are listed.
    TRY(recorded_device(source, *device_class, {}));
    std::vector<DeviceIdentity> present = TRY(present_of_class(*core.devices, *device_class));
    DeviceIdentity recorded = TRY(recorded_device(source, *device_class, present));
    const std::vector<TakenDevice> taken = devices_taken(*snapshot, source, *device_class, present);
    std::vector<std::string> taken_ids;
    for (const TakenDevice& holder : taken) {
        taken_ids.push_back(holder.device);
    }
    Result<size_t> index = resolve_source_device(source_id, recorded, present, taken_ids);
    if (!index) {
        if (std::optional<std::string> held =
                held_by_text(*snapshot, recorded, present, taken, taken_ids)) {
            return fail(std::move(*held));
        }
        return std::unexpected(std::move(index.error()));
    }
    const DeviceIdentity& device = present[*index];

    TransactionResult outcome =
        submit_transaction(*core.model, reconnect_transaction(source_id, device));
    std::string name = TRY(reconnect_result(outcome, std::string(identity_label(device))));
    device_session_remember(source_id, device);
    return name;
}

}  // namespace

Result<std::string> reconnect_result(const TransactionResult& outcome, std::string device_name) {
    if (const auto* rejected = std::get_if<transaction_results::Rejected>(&outcome)) {
        return fail(command_error_text(rejected->error));
    }
    return device_name;
}
}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_source_reconnect(TandraCore* core, const char* source_id) {
    return guarded_entry("core_source_reconnect", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core_text);
        }
        std::optional<Uuid> source = id_argument(source_id);
        if (!source) {
            return error_reply("not a source id");
        }
        Result<std::string> device = reconnect_device_source(*core, *source);
        if (!device) {
            return error_reply(device.error().message);
        }
        // The audio side reopens its devices.
        wake_audio_bridge(core->audio_bridge);
        std::string answer = R"({"device":)";
        json::append_string(answer, *device);
        answer += '}';
        return reply_to_c_string(answer);
    });
}

}  // extern "C"
