#pragma once
// Folding an adapter listing to one entry per card: the same card seen through a second graphics
// API, and the adapters that only stand in for a card that is listed (paravirtualized copies,
// indirect displays, remote sessions, LUID-only mirrors), are set aside with the reason.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "gpu/cards/adapter_id.h"

namespace tandra::gpu {

// What the fold reads of one entry of an adapter listing.
struct ListedAdapter {
    AdapterId id;
    uint32_t subsystem = 0;  // PCI subsystem id; 0 when unknown
    bool paravirtualized = false;
    bool indirect_display = false;
    bool remote_session = false;
    size_t source = 0;  // the caller's own index of the entry, carried through the fold unread
};

inline constexpr std::string_view reason_other_api = "the same card through another graphics API";
inline constexpr std::string_view reason_paravirtualized =
    "a paravirtualized copy of a card that's here (shared into a virtual machine, such as WSL 2)";
inline constexpr std::string_view reason_indirect_display =
    "an indirect display adapter standing in for a card that's here";
inline constexpr std::string_view reason_remote_session =
    "a remote session's adapter standing in for a card that's here";
inline constexpr std::string_view reason_no_pci_slot =
    "an adapter with no PCI slot mirroring a card that's here";

// True when `card` is the physical card `copy` stands in for: an entry in a PCI slot with none of
// the stand-in flags, the same non-zero vendor and the same device, the same card name and the same
// subsystem unless either is 0. The caller keeps an entry from being compared with itself.
bool is_card_behind(const ListedAdapter& copy, const ListedAdapter& card);

struct FoldedAdapter {
    AdapterId card;
    std::optional<AdapterId> card_here;  // the listed card it shows again, when known and unique
    std::string_view reason;
    bool proxy = false;  // set for the four stand-in reasons
};

struct FoldResult {
    std::vector<ListedAdapter> kept;
    std::vector<FoldedAdapter> folded;
};

FoldResult fold_proxy_adapters(std::vector<ListedAdapter> listing);

// Writes one line to standard error for each folded adapter not reported before in this run.
void report_folded_adapters(const std::vector<FoldedAdapter>& folded);

}  // namespace tandra::gpu
