#pragma once
// The watch of a session bound to a card, "tandra-net-watch": every interval it lists the cards
// and checks the session's card; once the card is gone, has lost its link or its address, it says
// so ("[network] {}: reconnecting"), puts the reason in the session's card-lost slot and ends.
// Its stop flag ends it within about one interval.

#include <atomic>
#include <chrono>
#include <memory>

#include "output/stream/card/network_cards.h"
#include "output/stream/card/stream_card.h"
#include "whip/session/whip_session.h"

namespace tandra::whip {

struct WhipCardWatchJob {
    output::stream::CardBinding binding;
    std::chrono::milliseconds interval{1000};
    std::shared_ptr<CardLostSlot> slot;
    output::stream::CardLister lister;  // empty: the system's list
};

// The watch's stop flag; a thread the system can't make leaves the session unwatched
// ("[network] couldn't watch {}: {}").
std::shared_ptr<std::atomic<bool>> start_whip_card_watch(WhipCardWatchJob job);

}  // namespace tandra::whip
