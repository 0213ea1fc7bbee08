#pragma once
// The identity of one graphics card, and the one set of rules by which two descriptions of cards
// are the same card.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandra::gpu {

struct AdapterId {
    std::string name;  // as the system reports it, not trimmed
    uint32_t vendor = 0;  // PCI vendor id; 0 when unknown
    uint32_t device = 0;  // PCI device id; 0 when unknown
    std::optional<std::string> pci;  // slot in normal form, "01:00.0"
    std::optional<std::string> luid;  // "0x{high:08x}_0x{low:08x}"

    // Equality as values (a saved choice against a new one); same_adapter is equality as cards.
    friend bool operator==(const AdapterId&, const AdapterId&) = default;
};

// "nvidia", "amd", "intel", "apple" or the empty text: by PCI vendor id, else by the name.
std::string adapter_vendor(const AdapterId& id);
// "NVIDIA", "AMD", "Intel", "Apple" or the empty text.
std::string vendor_display_name(const AdapterId& id);

// Both vendors known: equal vendors and, when both devices are known, equal devices. Otherwise
// the names must be the same card name.
bool ids_compatible(const AdapterId& a, const AdapterId& b);
// Equal after trimming White_Space at both ends, ASCII letters compared without case.
bool same_card_name(std::string_view a, std::string_view b);
// Whether two descriptions name the same card: by PCI slot, else by LUID, else by ids and name.
bool same_adapter(const AdapterId& a, const AdapterId& b);

// A record that names a card by any of a slot, a LUID and a name.
struct CardReference {
    std::optional<std::string> pci;
    std::optional<std::string> luid;
    std::optional<std::string> name;
};
bool names_card(const CardReference& reference, const AdapterId& card);

// "name (PCI 01:00.0)", "name (LUID 0x…)" or the name.
std::string card_label(const AdapterId& id);
// "pci:01:00.0", "luid:0x…" or "name:10de:2204:name": a stable key of per-card data.
std::string card_key(const AdapterId& id);

// The slot in normal form, or none when the text does not read as a PCI location.
std::optional<std::string> normalize_pci_slot(std::string_view text);
std::optional<std::string> pci_slot_from_parts(uint32_t bus, uint32_t device, uint32_t function);
std::string luid_text(uint32_t high, uint32_t low);

}  // namespace tandra::gpu
