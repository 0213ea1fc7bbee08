#pragma once
// Look-ups in lists the core fetched or built.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gpu/cards/adapter_id.h"

namespace tandra {

// The first category titled exactly "Gaming" (case and length count), or null.
template <typename Category>
const Category* find_gaming_category(const std::vector<Category>& categories) {
    for (const Category& category : categories) {
        if (std::string_view(category.title) == "Gaming") {
            return &category;
        }
    }
    return nullptr;
}

// The keys a card is known by: "pci:<slot>" and "luid:<luid in lower case>", those it has.
std::vector<std::string> card_entry_keys(const gpu::AdapterId& card);
// An entry's key from its device text: "pci:<slot>" when the text reads as a PCI location, else
// "luid:" and the text in ASCII lower case.
std::string device_text_key(std::string_view device);

// The first entry (each with a `device` text) that denotes the card, or null.
template <typename Entry>
const Entry* find_card_entry(const std::vector<Entry>& entries, const gpu::AdapterId& card) {
    const std::vector<std::string> keys = card_entry_keys(card);
    for (const Entry& entry : entries) {
        const std::string key = device_text_key(entry.device);
        for (const std::string& wanted : keys) {
            if (key == wanted) {
                return &entry;
            }
        }
    }
    return nullptr;
}

}  // namespace tandra
