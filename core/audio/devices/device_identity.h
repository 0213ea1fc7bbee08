#pragma once
// How a listed audio endpoint becomes a `DeviceIdentity` that recognises the device again after
// it was re-plugged: the id text's host word, and the serial, USB numbers, bus place, model,
// instance and container that the device's description carries.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/application/identity.h"

namespace tandra::audio {

// What the system says about one endpoint besides its id.
struct DeviceDescription {
    std::string name;
    std::optional<std::string> address;
    bool usb = false;
    std::vector<std::string> properties;  // "key=value"
};

// The identity with the fields the camera pairing and device lists read besides it.
struct AudioDeviceIdentity {
    DeviceIdentity identity;
    std::optional<std::string> jack;
    std::optional<std::string> form_factor_text;  // only when the form factor is not a number
    std::optional<uint32_t> form_factor;
    std::optional<uint32_t> endpoint_order;
    bool is_default = false;  // set by the caller
};

// The four given fields; stable_id is the id unless that is empty, a "/dev/" path or a decimal
// number, which name a place rather than a device.
DeviceIdentity new_device_identity(std::string device_class, std::string backend, std::string id,
                                   std::string name);

// One physical device's container: the trimmed, lower-cased container GUID unless it is empty or
// one of the two null GUIDs, else "function:" and the trimmed, upper-cased function text.
std::optional<std::string> device_container_key(const std::optional<std::string>& container,
                                                const std::optional<std::string>& function);

// Property lines by key; the keys and values are views of the lines' own text.
using PropertyLines = std::map<std::string_view, std::string_view, std::less<>>;
// Adds each line that holds "=" to `map`: the key before the first "=", the value everything
// after it (possibly empty, possibly with more "="), nothing trimmed. Lines without "=" are
// skipped; a later line with the same key replaces the value.
void parse_property_lines(std::span<const std::string> lines, PropertyLines& map);

// Hexadecimal with any number of leading "0x" and an optional "+", fitting 16 bits.
std::optional<uint16_t> read_hex_u16(std::string_view text);
// Decimal with an optional "+", fitting 32 bits.
std::optional<uint32_t> read_decimal_u32(std::string_view text);

AudioDeviceIdentity build_audio_device_identity(std::string_view id, std::string_view name,
                                                const DeviceDescription* description, bool input);

}  // namespace tandra::audio
