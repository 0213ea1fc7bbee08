#pragma once

#include <optional>

#include "gpu/cards/adapter_id.h"

namespace tandra {

// The hardware video decoder decodes on the card that draws the scenes, so that decoded frames
// need no copy between cards. The renderer registers its card when it is made; the decoder reads
// it when it picks a card. A later renderer replaces the earlier one's card.
void register_decode_card(gpu::AdapterId card);

// The registered card, or nothing before any renderer was made.
std::optional<gpu::AdapterId> decode_card();

}  // namespace tandra
