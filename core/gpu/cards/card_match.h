#pragma once
// Finding a chosen card among the cards listed now: by slot, by LUID, by name, never by a guess
// between equal candidates.

#include <cstddef>
#include <span>

#include "gpu/cards/adapter_id.h"

namespace tandra::gpu {

struct CardMatch {
    enum class Kind { ByPciSlot, ByLuid, ByName, NotFound };
    Kind kind = Kind::NotFound;
    size_t index = 0;  // of the listed card, for the first three kinds

    friend bool operator==(const CardMatch&, const CardMatch&) = default;
};

CardMatch find_chosen_card(const AdapterId& chosen, std::span<const AdapterId> listed);

}  // namespace tandra::gpu
