#pragma once
// The correction of the graphics API's high-performance offer when that offer only stands in for
// a card that is also listed (a paravirtualized copy, a remote session's adapter): the renderer
// then draws on the listed card.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gpu/cards/adapter_fold.h"

namespace tandra::gpu {

// What the correction reads of one listed card.
struct CardDescription {
    AdapterId id;
    std::string display_name;
    std::string kind;  // "software" for a renderer that draws on the processor
};

struct OfferCorrection {
    size_t index = 0;  // of the listed card to draw on instead
    std::string line;  // "[gpu] Automatic was offered … instead\n", for standard error
};

// None when the offer is the answer: it is not set aside as a stand-in, or no listed card can
// take its place.
std::optional<OfferCorrection> correct_automatic_offer(const CardDescription& offered,
                                                       std::span<const FoldedAdapter> set_aside,
                                                       std::span<const CardDescription> listed);

}  // namespace tandra::gpu
