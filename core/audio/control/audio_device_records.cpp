#include "audio/control/audio_device_records.h"

#include "json/record_described.h"
#include "json/record_io.h"

namespace tandra {

Result<std::string> audio_devices_text(const std::vector<AudioDevice>& devices) {
    return json::to_compact(devices);
}

}  // namespace tandra
