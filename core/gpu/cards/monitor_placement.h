#pragma once
// Which graphics card drives which monitor. Linux lists every card's connectors under
// /sys/class/drm ("card0-HDMI-A-1", with "connected" in its status file and the card's PCI folder
// behind "card0/device"); the desktop names its monitors after the same connectors, the X server
// spelling an HDMI type-A connector "HDMI-1" where Linux says "HDMI-A-1". A monitor no connected
// connector names is claimed by no card.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::gpu {

struct ConnectedOutput {
    std::string card_pci;  // the card's slot in normal form, "03:00.0"
    std::string name;      // the connector as Linux names it, "HDMI-A-1"
};

// The connectors with a monitor on them, in name order; a missing or unreadable folder gives none.
std::vector<ConnectedOutput> connected_outputs(const std::string& drm_root = "/sys/class/drm");

// Whether the desktop's monitor `monitor` is the one on `connector`.
bool monitor_on_connector(std::string_view monitor, std::string_view connector);

struct MonitorPlacement {
    std::map<std::string, std::vector<std::string>> by_card;  // card slot -> monitors, in order
    std::vector<std::string> unplaced;                        // in the desktop's order
};

// Each of the desktop's monitors, in its order, on the card whose connected connector it names.
MonitorPlacement place_monitors(const std::vector<std::string>& monitors,
                                const std::vector<ConnectedOutput>& outputs);

}  // namespace tandra::gpu
