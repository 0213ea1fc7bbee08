#include "sysmon/gpu_usage/usage_keys.h"

namespace tandra::gpu_usage {

namespace {

std::string ascii_lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace

std::string normal_usage_key(std::string_view key) {
    if (const std::optional<std::string> slot = gpu::normalize_pci_slot(key)) {
        return "pci:" + *slot;
    }
    return "luid:" + ascii_lowered(key);
}

std::vector<std::string> card_usage_keys(const gpu::AdapterId& card) {
    std::vector<std::string> keys;
    if (card.pci) {
        keys.push_back("pci:" + *card.pci);
    }
    if (card.luid) {
        keys.push_back("luid:" + ascii_lowered(*card.luid));
    }
    return keys;
}

}  // namespace tandra::gpu_usage
