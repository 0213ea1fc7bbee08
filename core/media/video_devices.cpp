#include "media/video_devices.h"

#include <utility>
#include <vector>

#include "model/devices/device_identity.h"
#include "model/devices/device_path.h"
#include "model/devices/device_tree.h"

namespace tandra {

void video_device_entries(const std::vector<ListedVideoDevice>& listed,
                          std::vector<VideoDeviceEntry>& out, const DeviceTree& tree) {
    out.reserve(out.size() + listed.size());
    for (const ListedVideoDevice& device : listed) {
        DeviceIdentity identity = new_identity("video", "dshow", device.path, device.name);
        fill_from_device_path(identity, tree);
        fill_container(identity, tree);
        out.push_back(VideoDeviceEntry{device.path, device.name, std::move(identity)});
    }
}

}  // namespace tandra
