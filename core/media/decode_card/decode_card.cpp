#include "media/decode_card/decode_card.h"

#include <mutex>
#include <utility>

namespace tandra {
namespace {

struct Slot {
    std::mutex lock;
    std::optional<gpu::AdapterId> card;
};

Slot& slot() {
    static Slot the_slot;
    return the_slot;
}

}  // namespace

void register_decode_card(gpu::AdapterId card) {
    Slot& s = slot();
    std::scoped_lock held(s.lock);
    s.card = std::move(card);
}

std::optional<gpu::AdapterId> decode_card() {
    Slot& s = slot();
    std::scoped_lock held(s.lock);
    return s.card;
}

}  // namespace tandra
