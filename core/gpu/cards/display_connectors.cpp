#include "gpu/cards/display_connectors.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <tuple>

#include "gpu/cards/adapter_id.h"

namespace tandra::gpu {

namespace fs = std::filesystem;

namespace {

// sysfs files are small; an EDID is at most 32 KiB (256 blocks of 128 bytes).
constexpr size_t file_limit = 32 * 1024;

std::optional<std::string> read_small(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes(file_limit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

std::string trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// "card0" of "card0-DP-1"; none for a folder that is not a connector ("card0", "renderD128").
std::optional<std::pair<std::string, std::string>> split_connector(const std::string& name) {
    if (!name.starts_with("card")) {
        return std::nullopt;
    }
    const size_t dash = name.find('-');
    if (dash == std::string::npos || dash == 4 || dash + 1 == name.size()) {
        return std::nullopt;
    }
    const std::string card = name.substr(0, dash);
    if (!std::all_of(card.begin() + 4, card.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    return std::pair{card, name.substr(dash + 1)};
}

// The card's "device" link names its PCI folder ("0000:01:00.0").
std::optional<std::string> card_slot(const fs::path& root, const std::string& card) {
    std::error_code error;
    const fs::path target = fs::read_symlink(root / card / "device", error);
    if (error) {
        return std::nullopt;
    }
    return normalize_pci_slot(target.filename().string());
}

// The kernel's "HDMI-A-1" is "HDMI-1" to the X server's own drivers.
std::string without_type_letter(std::string_view connector) {
    for (std::string_view kind : {"HDMI-A-", "HDMI-B-", "DVI-I-", "DVI-D-", "DVI-A-"}) {
        if (connector.starts_with(kind)) {
            return std::string(kind.substr(0, kind.find('-') + 1)) +
                   std::string(connector.substr(kind.size()));
        }
    }
    return std::string(connector);
}

}  // namespace

std::vector<DisplayConnector> connected_displays(const std::string& root) {
    std::vector<DisplayConnector> out;
    std::error_code error;
    fs::directory_iterator folders(root, error);
    if (error) {
        return out;
    }
    for (const fs::directory_entry& entry : folders) {
        const std::string name = entry.path().filename().string();
        const auto parts = split_connector(name);
        if (!parts) {
            continue;
        }
        const std::optional<std::string> status = read_small(entry.path() / "status");
        if (!status || trimmed(*status) != "connected") {
            continue;
        }
        DisplayConnector connector;
        connector.card = parts->first;
        connector.connector = parts->second;
        connector.pci = card_slot(root, parts->first);
        if (const std::optional<std::string> edid = read_small(entry.path() / "edid")) {
            connector.edid.assign(edid->begin(), edid->end());
        }
        out.push_back(std::move(connector));
    }
    std::ranges::sort(out, [](const DisplayConnector& a, const DisplayConnector& b) {
        return std::tie(a.card, a.connector) < std::tie(b.card, b.connector);
    });
    return out;
}

std::string edid_monitor_name(std::span<const uint8_t> edid) {
    static constexpr uint8_t header[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    if (edid.size() < 128 || !std::equal(std::begin(header), std::end(header), edid.begin())) {
        return {};
    }
    for (size_t at = 54; at + 18 <= 126; at += 18) {
        const auto d = edid.subspan(at, 18);
        if (d[0] != 0 || d[1] != 0 || d[3] != 0xFC) {
            continue;
        }
        std::string name;
        for (size_t i = 5; i < 18 && d[i] != 0x0A; ++i) {
            // Printable ASCII only: the name reaches logs and the C interface.
            name.push_back(d[i] >= 0x20 && d[i] < 0x7F ? static_cast<char>(d[i]) : '?');
        }
        return trimmed(name);
    }
    return {};
}

const DisplayConnector* connector_for_display(std::span<const DisplayConnector> connectors,
                                              std::string_view output_name,
                                              std::span<const uint8_t> edid) {
    if (!edid.empty()) {
        for (const DisplayConnector& c : connectors) {
            if (std::ranges::equal(c.edid, edid)) {
                return &c;
            }
        }
        return nullptr;
    }
    const DisplayConnector* found = nullptr;
    for (const DisplayConnector& c : connectors) {
        if (c.connector == output_name || without_type_letter(c.connector) == output_name) {
            if (found != nullptr && found->card != c.card) {
                return nullptr;  // the same name on two cards: the name alone can't tell
            }
            found = &c;
        }
    }
    return found;
}

std::vector<DisplayOutput> display_outputs(std::span<const DisplayConnector> connectors) {
    std::vector<DisplayOutput> out;
    for (const DisplayConnector& c : connectors) {
        DisplayOutput display;
        display.name = edid_monitor_name(c.edid);
        if (display.name.empty()) {
            display.name = c.connector;
        }
        display.gdi_name = c.connector;
        display.pci = c.pci;
        out.push_back(std::move(display));
    }
    return out;
}

std::vector<DisplayOutput> desktop_display_outputs(std::span<const DesktopDisplay> displays,
                                                   std::span<const DisplayConnector> connectors) {
    std::vector<DisplayOutput> out;
    for (const DesktopDisplay& d : displays) {
        DisplayOutput display;
        display.gdi_name = d.output;
        const DisplayConnector* connector = connector_for_display(connectors, d.output, d.edid);
        if (connector != nullptr) {
            display.pci = connector->pci;
        }
        display.name = edid_monitor_name(d.edid);
        if (display.name.empty()) {
            display.name = d.output;
        }
        if (d.width > 0 && d.height > 0) {
            display.desktop_size = std::pair{d.width, d.height};
        }
        out.push_back(std::move(display));
    }
    return out;
}

}  // namespace tandra::gpu
