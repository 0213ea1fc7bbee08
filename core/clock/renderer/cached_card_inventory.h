#pragma once
// The card inventory for callers that ask again and again and must not wait for the cards to be
// probed (the status bar's usage report): the first ask starts a listing on "tandra-gpus" and
// answers none until it is done. A failed listing is kept like a good one, as no cards: it is not
// tried again at the next ask.

#include <functional>
#include <mutex>
#include <optional>

#include "base/error.h"
#include "base/thread.h"
#include "clock/renderer/graphics_cards_report.h"

namespace tandra {

class CardInventoryCache {
  public:
    using Lister = std::function<Result<CardsInventory>()>;
    explicit CardInventoryCache(Lister list);
    // Waits for a listing in progress.
    ~CardInventoryCache();
    CardInventoryCache(const CardInventoryCache&) = delete;
    CardInventoryCache& operator=(const CardInventoryCache&) = delete;

    std::optional<CardsInventory> get();

  private:
    Lister list_;
    std::mutex mutex_;  // guards what follows
    std::optional<CardsInventory> inventory_;
    bool listing_ = false;
    NamedThread thread_;  // last: it ends before the members it writes go
};

// This machine's cards as last listed; empty until the first listing is done, and after one that
// failed.
CardsInventory cached_card_inventory();

}  // namespace tandra
