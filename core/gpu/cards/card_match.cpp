#include "gpu/cards/card_match.h"

#include <vector>

namespace tandra::gpu {

namespace {

template <typename Test>
std::vector<size_t> matching(std::span<const AdapterId> listed, Test test) {
    std::vector<size_t> found;
    for (size_t i = 0; i < listed.size(); ++i) {
        if (test(listed[i])) {
            found.push_back(i);
        }
    }
    return found;
}

}  // namespace

CardMatch find_chosen_card(const AdapterId& chosen, std::span<const AdapterId> listed) {
    using Kind = CardMatch::Kind;
    if (chosen.pci) {
        auto found = matching(listed, [&](const AdapterId& card) {
            return card.pci == chosen.pci && ids_compatible(card, chosen);
        });
        if (found.size() == 1) {
            return {Kind::ByPciSlot, found[0]};
        }
    }
    if (chosen.luid) {
        auto found = matching(listed, [&](const AdapterId& card) {
            return card.luid == chosen.luid && ids_compatible(card, chosen) &&
                   same_card_name(card.name, chosen.name);
        });
        if (found.size() == 1) {
            return {Kind::ByLuid, found[0]};
        }
    }
    auto found = matching(listed, [&](const AdapterId& card) {
        return ids_compatible(card, chosen) && same_card_name(card.name, chosen.name);
    });
    if (found.size() == 1 || (found.size() > 1 && !chosen.pci && !chosen.luid)) {
        return {Kind::ByName, found[0]};
    }
    return {Kind::NotFound, 0};
}

}  // namespace tandra::gpu
