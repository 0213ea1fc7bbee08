#pragma once
// Which graphics card drives each display on Linux: the kernel's display connectors under
// /sys/class/drm ("card0-DP-1" and so on) with a display plugged in, each with the PCI slot of
// its card and the monitor's own description (EDID). A desktop display found through the X
// server is matched to its connector by those EDID bytes, else by the output's name.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tandra::gpu {

struct DisplayConnector {
    std::string card;                // "card0"
    std::string connector;           // as the kernel names it: "DP-1", "HDMI-A-1", "eDP-1"
    std::optional<std::string> pci;  // the card's slot in normal form, "01:00.0"
    std::vector<uint8_t> edid;       // empty when the display gives none
    friend bool operator==(const DisplayConnector&, const DisplayConnector&) = default;
};

// The connectors whose "status" reads "connected", in name order; a card without a PCI slot
// (a virtual one) keeps its connectors with no slot.
std::vector<DisplayConnector> connected_displays(const std::string& root = "/sys/class/drm");

// The monitor name the EDID's base block carries (descriptor 0xFC), trimmed; empty when there is
// none or the block is not an EDID.
std::string edid_monitor_name(std::span<const uint8_t> edid);

// The connector of a desktop display: the one with the same EDID bytes when `edid` is not empty;
// otherwise the one named `output_name`, where the X server's "HDMI-1" also names the kernel's
// "HDMI-A-1". None when nothing matches, or when a name matches connectors of several cards.
const DisplayConnector* connector_for_display(std::span<const DisplayConnector> connectors,
                                              std::string_view output_name,
                                              std::span<const uint8_t> edid);

// One active display as the card report lists it. Linux has no LUIDs and the connectors do not
// know the desktop's size, so `luid` stays empty and `desktop_size` unset here.
struct DisplayOutput {
    std::string name;      // the monitor's name, else the connector's
    std::string gdi_name;  // the connector's name
    std::optional<std::string> pci;
    std::string luid;
    std::optional<std::string> extra;
    std::optional<std::pair<uint32_t, uint32_t>> desktop_size;
    friend bool operator==(const DisplayOutput&, const DisplayOutput&) = default;
};

std::vector<DisplayOutput> display_outputs(std::span<const DisplayConnector> connectors);

// One display as the desktop reports it: its output's name, the EDID bytes the desktop read from
// it (empty when it gives none) and its size on the desktop.
struct DesktopDisplay {
    std::string output;
    std::vector<uint8_t> edid;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The desktop's displays in its order, each with the card that drives it when its connector is
// found (named by the monitor when the EDID names it, else by its output) and its desktop size.
std::vector<DisplayOutput> desktop_display_outputs(std::span<const DesktopDisplay> displays,
                                                   std::span<const DisplayConnector> connectors);

}  // namespace tandra::gpu
