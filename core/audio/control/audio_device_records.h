#pragma once
// The system's audio endpoints as the audio panels and the device tests read them: written only,
// every member always and in this order, an absent hint as null.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "json/record.h"
#include "model/devices/device_identity.h"

namespace tandra {

// What the system tells of an endpoint's form and place.
struct EndpointHints {
    std::optional<uint32_t> form_factor;  // the system's form factor number
    std::optional<std::string> jack;
    std::optional<uint32_t> order;
    std::optional<std::string> form;
    bool is_default = false;  // "default" on the wire
    friend bool operator==(const EndpointHints&, const EndpointHints&) = default;
};
template <std::same_as<EndpointHints> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("EndpointHints", json::optional("form_factor", &Self::form_factor),
                        json::optional("jack", &Self::jack), json::optional("order", &Self::order),
                        json::optional("form", &Self::form),
                        json::required("default", &Self::is_default));
}

// One audio endpoint: it records (`input`), plays (`output`) or both.
struct AudioDevice {
    std::string id;  // as the system gives it
    std::string name;
    bool input = false;
    bool output = false;
    DeviceIdentity identity;  // the hardware behind the endpoint
    EndpointHints hints;
    friend bool operator==(const AudioDevice&, const AudioDevice&) = default;
};
template <std::same_as<AudioDevice> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("AudioDevice", json::required("id", &Self::id),
                        json::required("name", &Self::name), json::required("input", &Self::input),
                        json::required("output", &Self::output),
                        json::required("identity", &Self::identity),
                        json::required("hints", &Self::hints));
}

// The list as a JSON array in list order.
Result<std::string> audio_devices_text(const std::vector<AudioDevice>& devices);

}  // namespace tandra
