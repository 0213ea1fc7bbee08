#include "gpu/cards/automatic_correction.h"

#include <fmt/format.h>

namespace tandra::gpu {

std::optional<OfferCorrection> correct_automatic_offer(const CardDescription& offered,
                                                       std::span<const FoldedAdapter> set_aside,
                                                       std::span<const CardDescription> listed) {
    const FoldedAdapter* record = nullptr;
    for (const FoldedAdapter& folded : set_aside) {
        const AdapterId& card = folded.card;
        if (folded.proxy && card.vendor == offered.id.vendor &&
            card.device == offered.id.device && card.name == offered.id.name &&
            card.pci == offered.id.pci && card.luid == offered.id.luid) {
            record = &folded;
            break;
        }
    }
    if (!record) {
        return std::nullopt;
    }
    std::optional<size_t> taken;
    if (record->card_here) {
        for (size_t i = 0; i < listed.size() && !taken; ++i) {
            if (same_adapter(listed[i].id, *record->card_here)) {
                taken = i;
            }
        }
    }
    for (size_t i = 0; i < listed.size() && !taken; ++i) {
        if (listed[i].kind != "software") {
            taken = i;
        }
    }
    if (!taken) {
        return std::nullopt;
    }
    std::string line = fmt::format("[gpu] Automatic was offered {} ({}); drawing on {} instead\n",
                                   offered.display_name, record->reason,
                                   listed[*taken].display_name);
    return OfferCorrection{*taken, std::move(line)};
}

}  // namespace tandra::gpu
