#include "gpu/cards/drm_cards.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <system_error>

#include "base/unicode.h"
#include "gpu/cards/pci_devices.h"

namespace tandra::gpu {

namespace fs = std::filesystem;

namespace {

// "card0" gives 0; connectors, render nodes and other names give none.
std::optional<unsigned> card_number(std::string_view name) {
    if (!name.starts_with("card") || name.size() == 4) {
        return std::nullopt;
    }
    unsigned number = 0;
    const char* first = name.data() + 4;
    const char* last = name.data() + name.size();
    auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    return number;
}

// The last part of the folder a link points at; empty when it is no link.
std::string link_name(const fs::path& link) {
    std::error_code error;
    const fs::path target = fs::read_symlink(link, error);
    return error ? std::string() : target.filename().string();
}

std::string first_line_trimmed(const fs::path& path) {
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) {
        return {};
    }
    return std::string(trim_white_space(line));
}

std::string fallback_name(const AdapterId& id) {
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x:%04x", id.vendor & 0xffff, id.device & 0xffff);
    const std::string vendor = vendor_display_name(id);
    return vendor.empty() ? std::string(ids) : vendor + " " + ids;
}

}  // namespace

std::vector<DrmCard> drm_cards(const fs::path& sysfs) {
    std::vector<std::pair<unsigned, DrmCard>> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(sysfs / "class" / "drm", error)) {
        const std::string name = entry.path().filename().string();
        const std::optional<unsigned> number = card_number(name);
        if (!number) {
            continue;
        }
        std::error_code resolve_error;
        const fs::path device = fs::canonical(entry.path() / "device", resolve_error);
        if (resolve_error) {
            continue;
        }
        const std::optional<PciDevice> pci = read_pci_device(device);
        if (!pci) {
            continue;
        }
        DrmCard card;
        card.card = name;
        card.id.vendor = pci->vendor;
        card.id.device = pci->device;
        card.id.pci = normalize_pci_slot(pci->address);
        card.id.name = pci->label.empty() ? fallback_name(card.id) : pci->label;
        card.driver = link_name(device / "driver");
        // The module can be named apart from its driver; a driver without a module is built in.
        std::string module = link_name(device / "driver" / "module");
        if (module.empty()) {
            module = card.driver;
        }
        if (!module.empty()) {
            card.driver_version = first_line_trimmed(sysfs / "module" / module / "version");
        }
        found.emplace_back(*number, std::move(card));
    }
    std::ranges::sort(found, {}, &std::pair<unsigned, DrmCard>::first);
    std::vector<DrmCard> cards;
    for (auto& [number, card] : found) {
        cards.push_back(std::move(card));
    }
    return cards;
}

}  // namespace tandra::gpu
