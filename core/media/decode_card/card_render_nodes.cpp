#include "media/decode_card/card_render_nodes.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <system_error>

namespace tandra {
namespace fs = std::filesystem;
namespace {

// "0x10de" as the kernel writes PCI ids.
std::optional<uint32_t> read_pci_id(const fs::path& file) {
    std::ifstream in(file);
    std::string text;
    if (!(in >> text)) {
        return std::nullopt;
    }
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.erase(0, 2);
    }
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc{} || text.empty() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

bool is_the_card(const gpu::AdapterId& card, const fs::path& device) {
    if (card.pci) {
        const auto wanted = gpu::normalize_pci_slot(*card.pci);
        const auto slot = gpu::normalize_pci_slot(device.filename().string());
        return wanted && slot && *wanted == *slot;
    }
    if (card.vendor == 0 || card.device == 0) {
        return false;
    }
    return read_pci_id(device / "vendor") == card.vendor &&
           read_pci_id(device / "device") == card.device;
}

}  // namespace

std::vector<std::string> card_render_nodes(const gpu::AdapterId& card, const fs::path& root) {
    std::vector<std::string> nodes;
    std::error_code error;
    for (fs::directory_iterator it(root / "sys/class/drm", error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with("renderD")) {
            continue;
        }
        std::error_code link_error;
        const fs::path device = fs::canonical(it->path() / "device", link_error);
        if (!link_error && is_the_card(card, device)) {
            nodes.push_back(name);
        }
    }
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

}  // namespace tandra
