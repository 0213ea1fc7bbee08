#pragma once
// DirectShow's video devices as the device listing gives them, turned into entries that carry
// the identity by which a source finds its device again. Plain list work: it runs anywhere, the
// device tree answering for the system.

#include <string>
#include <vector>

#include "model/devices/device_identity.h"
#include "model/devices/device_tree.h"

namespace tandra {

struct ListedVideoDevice {
    std::string path;  // DirectShow's device path
    std::string name;
};

struct VideoDeviceEntry {
    std::string path;
    std::string name;
    DeviceIdentity identity;
};

// Appends one entry per listed device, in order, each identity being a "video" device of the
// "dshow" back end with the path as its id, filled from the path and the tree.
void video_device_entries(const std::vector<ListedVideoDevice>& listed,
                          std::vector<VideoDeviceEntry>& out, const DeviceTree& tree);

}  // namespace tandra
