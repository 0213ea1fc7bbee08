#include "answers/names/list_lookups.h"

namespace tandra {
namespace {

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> card_entry_keys(const gpu::AdapterId& card) {
    std::vector<std::string> keys;
    if (card.pci) {
        keys.push_back("pci:" + *card.pci);
    }
    if (card.luid) {
        keys.push_back("luid:" + ascii_lower(*card.luid));
    }
    return keys;
}

std::string device_text_key(std::string_view device) {
    if (std::optional<std::string> slot = gpu::normalize_pci_slot(device)) {
        return "pci:" + *slot;
    }
    return "luid:" + ascii_lower(device);
}

}  // namespace tandra
