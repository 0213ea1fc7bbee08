#include "gpu/cards/card_memory.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace tandra::gpu {
namespace {

namespace fs = std::filesystem;

CardMemory unknown(std::string why) {
    return CardMemory{0, std::move(why)};
}

// The device folder whose name is the card's slot, with or without its domain.
std::optional<fs::path> device_folder(const std::string& root, const std::string& slot) {
    std::error_code error;
    for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (normalize_pci_slot(it->path().filename().string()) == slot) {
            return it->path();
        }
    }
    return std::nullopt;
}

}  // namespace

CardMemory card_memory(const AdapterId& card, const std::string& pci_root) {
    if (!card.pci) {
        return unknown("the card has no PCI location, so the system does not tell its memory");
    }
    const std::optional<fs::path> folder = device_folder(pci_root, *card.pci);
    if (!folder) {
        return unknown("the card " + *card.pci + " is not on the system's PCI list");
    }
    std::error_code error;
    const fs::path driver = fs::read_symlink(*folder / "driver", error);
    if (error) {
        return unknown("the card " + *card.pci + " has no driver bound");
    }
    const std::string driver_name = driver.filename().string();
    if (driver_name != "amdgpu") {
        return unknown("the " + driver_name + " driver does not tell the card's memory");
    }
    std::ifstream file(*folder / "mem_info_vram_total");
    std::string text;
    if (!file || !std::getline(file, text)) {
        return unknown("the amdgpu driver's memory size of " + *card.pci + " cannot be read");
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) {
        text.pop_back();
    }
    uint64_t bytes = 0;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), bytes);
    if (failed != std::errc{} || end != text.data() + text.size() || bytes == 0) {
        return unknown("the amdgpu driver's memory size of " + *card.pci +
                       " does not read as a number: \"" + text + "\"");
    }
    return CardMemory{bytes, std::nullopt};
}

}  // namespace tandra::gpu
