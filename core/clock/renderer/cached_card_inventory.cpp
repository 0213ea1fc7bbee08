#include "clock/renderer/cached_card_inventory.h"

#include <system_error>
#include <utility>

#include "clock/renderer/card_inventory.h"

namespace tandra {

CardInventoryCache::CardInventoryCache(Lister list) : list_(std::move(list)) {}

CardInventoryCache::~CardInventoryCache() {
    thread_ = NamedThread();
}

std::optional<CardsInventory> CardInventoryCache::get() {
    std::lock_guard lock(mutex_);
    if (!inventory_ && !listing_) {
        listing_ = true;
        try {
            // The thread before is done: it cleared `listing_` as its last step under the lock.
            thread_ = NamedThread("tandra-gpus", [this] {
                Result<CardsInventory> listed = list_();
                std::lock_guard done(mutex_);
                // A failed listing is kept as no cards: each try makes the GPU library probe the
                // drivers again, and each probe that finds none writes its warnings to the log.
                inventory_ = listed ? std::move(*listed) : CardsInventory{};
                listing_ = false;
            });
        } catch (const std::system_error&) {
            listing_ = false;  // no thread to be had: the next ask tries again
        }
    }
    return inventory_;
}

CardsInventory cached_card_inventory() {
    static CardInventoryCache cache([] { return present_card_inventory(); });
    return cache.get().value_or(CardsInventory{});
}

}  // namespace tandra
