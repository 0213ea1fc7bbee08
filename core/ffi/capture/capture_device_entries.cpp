// The C interface's answers about video capture devices. None answers an error: what cannot be
// listed, found or read answers "[]".

#include <optional>
#include <string_view>

#include "base/unicode.h"
#include "capture/devices/capture_device_answers.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "media/devices/device_list_cache.h"
#include "media/mode_cache/device_modes.h"
#include "media/slots/cancel_flag.h"

namespace tandra {
namespace {

// A null pointer or text that is not UTF-8 is absent.
std::optional<std::string_view> optional_text(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    const std::string_view view(text);
    return is_valid_utf8(view) ? std::optional(view) : std::nullopt;
}

}  // namespace
}  // namespace tandra

using namespace tandra;

char* core_capture_devices(void) {
    return guarded_entry("core_capture_devices", []() -> char* {
        return value_to_c_string(capture_device_entries(capture_devices_now()));
    });
}

char* core_capture_device_modes(const char* name, const char* path) {
    return guarded_entry("core_capture_device_modes", [&]() -> char* {
        // The first request for a device probes it, which can take as long as opening it.
        const CancelFlag never = cancel_flag_new();
        const DeviceModesFor modes_for = [&](const std::string& device) {
            return modes_for_device(device, never);
        };
        return value_to_c_string(capture_device_mode_entries(
            optional_text(name), optional_text(path), capture_devices_now(), modes_for));
    });
}

char* core_capture_rate_options(const char* modes_json, const char* resolution) {
    return guarded_entry("core_capture_rate_options", [&]() -> char* {
        return value_to_c_string(
            capture_rate_option_entries(optional_text(modes_json), optional_text(resolution)));
    });
}

char* core_frame_rate_choices(const char* modes_json) {
    return guarded_entry("core_frame_rate_choices", [&]() -> char* {
        return value_to_c_string(
            capture_rate_option_entries(optional_text(modes_json), std::nullopt));
    });
}
