#include "capture/devices/capture_device_answers.h"

#include <cstdio>
#include <utility>

#include "answers/capture_answers.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "media/capture_device_choice.h"
#include "media/capture_mode_json.h"
#include "media/modes/mode_choice.h"

namespace tandra {

std::string capture_device_about(const CaptureDevice& device) {
    std::vector<std::string> parts;
    if (device.facts.model && !device.facts.model->empty()) {
        parts.push_back(*device.facts.model);
    }
    if (device.facts.vendor_id && device.facts.product_id) {
        char ids[16];
        std::snprintf(ids, sizeof ids, "%04x:%04x", *device.facts.vendor_id,
                      *device.facts.product_id);
        const std::string bus = device.facts.bus == "usb"   ? "USB "
                                : device.facts.bus == "pci" ? "PCI "
                                                            : "";
        parts.push_back(bus + ids);
    }
    if (device.facts.serial && !device.facts.serial->empty()) {
        parts.push_back("serial " + *device.facts.serial);
    }
    std::string about;
    for (const std::string& part : parts) {
        about += (about.empty() ? "" : ", ") + part;
    }
    return about;
}

json::Value capture_device_entries(const std::vector<CaptureDevice>& devices) {
    json::Array out;
    out.reserve(devices.size());
    for (const CaptureDevice& device : devices) {
        const CaptureDeviceKind kind = capture_device_kind(device);
        json::Object entry;
        entry.emplace("about", capture_device_about(device));
        entry.emplace("id", device.path);
        // An identity always converts; a failure would leave the member null, not the list.
        Result<json::Value> identity = json::to_document(capture_device_identity(device));
        entry.emplace("identity", identity ? std::move(*identity) : json::Value());
        entry.emplace("instance",
                      kind.instance ? json::Value(uint64_t{*kind.instance}) : json::Value());
        entry.emplace("kind", kind.label);
        entry.emplace("name", device.name);
        out.push_back(json::Value(std::move(entry)));
    }
    return json::Value(std::move(out));
}

json::Value capture_device_mode_entries(std::optional<std::string_view> name,
                                        std::optional<std::string_view> path,
                                        const std::vector<CaptureDevice>& devices,
                                        const DeviceModesFor& modes_for) {
    json::Array out;
    if (!name) {
        return json::Value(std::move(out));
    }
    const std::optional<std::string> found = resolve_device_path(*name, path, devices);
    if (!found) {
        return json::Value(std::move(out));
    }
    for (const CaptureMode& mode : modes_for(*found)) {
        out.push_back(capture_mode_to_json(mode));
    }
    return json::Value(std::move(out));
}

json::Value capture_rate_option_entries(std::optional<std::string_view> modes_json,
                                        std::optional<std::string_view> resolution) {
    std::vector<CaptureMode> modes;
    if (modes_json) {
        if (auto parsed = json::parse_json_value(*modes_json)) {
            if (const auto* list = std::get_if<json::Array>(&parsed->data)) {
                for (const json::Value& element : *list) {
                    modes.push_back(capture_mode_from_json(element));
                }
            }
        }
    }
    const WantedMode chosen = parse_wanted_mode(resolution.value_or(""), "");
    const std::vector<RateChoice> choices = rate_choices(modes, chosen.size);
    return rate_choice_entries(choices);
}

}  // namespace tandra
