#include "gpu/cards/pci_devices.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "base/unicode.h"

namespace tandra::gpu {

namespace {

std::optional<std::string> read_line(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) {
        return std::nullopt;
    }
    return line;
}

// "0x10de" as the kernel writes its ids.
std::optional<uint32_t> read_id(const std::filesystem::path& path) {
    auto line = read_line(path);
    if (!line) {
        return std::nullopt;
    }
    std::string_view text = trim_white_space(*line);
    if (text.starts_with("0x")) {
        text.remove_prefix(2);
    }
    uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<PciDevice> read_pci_device(const std::filesystem::path& folder) {
    auto vendor = read_id(folder / "vendor");
    auto device = read_id(folder / "device");
    auto class_code = read_id(folder / "class");
    if (!vendor || !device || !class_code) {
        return std::nullopt;
    }
    PciDevice pci;
    pci.address = folder.filename().string();
    pci.vendor = *vendor;
    pci.device = *device;
    pci.subsystem_device = read_id(folder / "subsystem_device").value_or(0);
    pci.class_code = *class_code;
    pci.label = std::string(trim_white_space(read_line(folder / "label").value_or("")));
    return pci;
}

std::vector<PciDevice> SysfsPciDevices::devices() const {
    std::vector<PciDevice> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root_, error)) {
        if (std::optional<PciDevice> pci = read_pci_device(entry.path())) {
            found.push_back(std::move(*pci));
        }
    }
    // The directory's order is the file system's; the bus order is stable.
    std::sort(found.begin(), found.end(),
              [](const PciDevice& a, const PciDevice& b) { return a.address < b.address; });
    return found;
}

std::vector<ListedAdapter> display_cards(const PciDeviceSource& source) {
    std::vector<ListedAdapter> cards;
    for (const PciDevice& pci : source.devices()) {
        if ((pci.class_code >> 16) != 0x03) {
            continue;
        }
        ListedAdapter card;
        card.id.name = pci.label;
        card.id.vendor = pci.vendor;
        card.id.device = pci.device;
        card.id.pci = normalize_pci_slot(pci.address);
        card.subsystem = pci.subsystem_device;
        cards.push_back(std::move(card));
    }
    return cards;
}

}  // namespace tandra::gpu
