#pragma once
// The watch of a connection bound to a card, "tandra-net-watch": every interval it lists the cards
// and checks the bound one; once the card is gone, has lost its link or its address, it says so
// ("[network] {}: reconnecting"), puts the text in the sink's message, asks the push to reconnect
// and ends. It asks once; the push cancels it when it makes a newer connection or ends.

#include <chrono>
#include <memory>

#include "media/slots/cancel_flag.h"
#include "output/engine/outputs/sink_status.h"
#include "output/stream/card/network_cards.h"
#include "output/stream/card/stream_card.h"

namespace tandra::output::stream {

inline constexpr std::chrono::seconds card_watch_interval{1};

struct CardWatchJob {
    CardBinding binding;
    std::chrono::milliseconds interval = card_watch_interval;
    std::shared_ptr<SinkStatusCell> status;
    CancelFlag reconnect_request;
    CardLister lister;  // empty: the system's list
};

// The body of "tandra-net-watch": runs until `cancel` is set or it has asked for a reconnect.
void watch_bound_card(const CardWatchJob& job, const CancelFlag& cancel);

// Starts the watch and gives its cancel flag; a thread the system can't make is said on standard
// error ("[network] couldn't watch {}: {}") and the connection runs without a watch.
CancelFlag start_card_watch(CardWatchJob job);

}  // namespace tandra::output::stream
