#include "gpu/cards/monitor_placement.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "gpu/cards/adapter_id.h"

namespace tandra::gpu {
namespace {

namespace fs = std::filesystem;

std::string first_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// "card0-HDMI-A-1" -> ("card0", "HDMI-A-1"); none for the cards themselves and other entries.
std::optional<std::pair<std::string, std::string>> split_connector(const std::string& entry) {
    if (!entry.starts_with("card")) {
        return std::nullopt;
    }
    const size_t dash = entry.find('-');
    if (dash == std::string::npos || dash == 4 || dash + 1 == entry.size()) {
        return std::nullopt;
    }
    const std::string card = entry.substr(0, dash);
    if (!std::all_of(card.begin() + 4, card.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::pair{card, entry.substr(dash + 1)};
}

}  // namespace

std::vector<ConnectedOutput> connected_outputs(const std::string& drm_root) {
    std::vector<ConnectedOutput> outputs;
    std::error_code error;
    for (fs::directory_iterator it(drm_root, error), end; !error && it != end;
         it.increment(error)) {
        const auto parts = split_connector(it->path().filename().string());
        if (!parts || first_line(it->path() / "status") != "connected") {
            continue;
        }
        std::error_code link_error;
        const fs::path device =
            fs::canonical(fs::path(drm_root) / parts->first / "device", link_error);
        if (link_error) {
            continue;
        }
        if (const std::optional<std::string> slot =
                normalize_pci_slot(device.filename().string())) {
            outputs.push_back({*slot, parts->second});
        }
    }
    std::sort(outputs.begin(), outputs.end(),
              [](const ConnectedOutput& a, const ConnectedOutput& b) {
                  return a.name != b.name ? a.name < b.name : a.card_pci < b.card_pci;
              });
    return outputs;
}

bool monitor_on_connector(std::string_view monitor, std::string_view connector) {
    if (monitor == connector) {
        return true;
    }
    constexpr std::string_view hdmi_a = "HDMI-A-";
    return connector.starts_with(hdmi_a) && monitor.starts_with("HDMI-") &&
           monitor.substr(5) == connector.substr(hdmi_a.size());
}

MonitorPlacement place_monitors(const std::vector<std::string>& monitors,
                                const std::vector<ConnectedOutput>& outputs) {
    MonitorPlacement placement;
    for (const std::string& monitor : monitors) {
        const auto on = std::find_if(outputs.begin(), outputs.end(), [&](const ConnectedOutput& o) {
            return monitor_on_connector(monitor, o.name);
        });
        if (on == outputs.end()) {
            placement.unplaced.push_back(monitor);
        } else {
            placement.by_card[on->card_pci].push_back(monitor);
        }
    }
    return placement;
}

}  // namespace tandra::gpu
