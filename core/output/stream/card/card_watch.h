#pragma once
// The watch of a connection pinned to a card, "tandra-net-watch": every interval it lists the
// cards and checks the pinned one; once the card is gone, has lost its link or the connection's
// local address, it says so ("[network] {}: reconnecting"), leaves the text in the connection's
// "card lost" slot (and tells its owner, when the owner asked to be told) and ends. It reports
// once. One loop serves every pinned sender: the WHIP publication, the Quillet link and the push.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/named_lock.h"
#include "media/slots/cancel_flag.h"
#include "output/engine/outputs/sink_status.h"
#include "output/stream/card/network_cards.h"
#include "output/stream/card/stream_card.h"
#include "output/stream/card/via.h"

namespace tandra::output::stream {

inline constexpr std::chrono::seconds card_watch_interval{1};

// One connection's slot for the reason its card went away, shared with the connection's watch.
using CardLost = std::shared_ptr<NamedLock<std::optional<std::string>>>;
CardLost new_card_lost();
// Takes the text out of the slot, leaving it empty.
std::optional<std::string> take_card_lost(const CardLost& slot);

// The watch's handle: releasing it stops the watch (within one interval). Moved, never copied.
class CardWatch {
  public:
    CardWatch() = default;
    explicit CardWatch(CancelFlag stop) : stop_(std::move(stop)) {}
    CardWatch(CardWatch&&) noexcept = default;
    CardWatch& operator=(CardWatch&& other) noexcept;
    CardWatch(const CardWatch&) = delete;
    CardWatch& operator=(const CardWatch&) = delete;
    ~CardWatch();

  private:
    CancelFlag stop_;
};

// What one watch thread works on: its own copies of the card and the address.
struct NetWatchState {
    // None while the card serves, else why it does not.
    std::function<std::optional<std::string>(const NetworkCards&)> check;
    std::chrono::milliseconds interval = card_watch_interval;
    CardLost card_lost;  // may be empty
    CancelFlag stop;
    CardLister lister;  // empty: the system's list
    std::function<void(const std::string&)> on_lost;  // may be empty
};

// The body of "tandra-net-watch": runs until `stop` is set or it has reported a reason.
void net_watch_loop(const NetWatchState& state);

// Starts the watch of a connection from `local_address` on the card `via`. Never fails: a thread
// the system can't make is said on standard error ("[network] couldn't watch {}: {}") and the
// handle then stops nothing.
CardWatch watch_card(const Via& via, const IpAddress& local_address,
                     std::chrono::milliseconds interval, CardLost card_lost,
                     CardLister lister = {});

// A push's watch of the card it bound an attempt to: the lost text also goes into the sink's
// message and raises the push's reconnect request.
struct CardWatchJob {
    CardBinding binding;
    std::chrono::milliseconds interval = card_watch_interval;
    std::shared_ptr<SinkStatusCell> status;
    CancelFlag reconnect_request;
    CardLister lister;  // empty: the system's list
};

// `net_watch_loop` for the job, on the caller's thread, until `cancel` is set.
void watch_bound_card(const CardWatchJob& job, const CancelFlag& cancel);

// Starts the job's watch and gives its cancel flag.
CancelFlag start_card_watch(CardWatchJob job);

}  // namespace tandra::output::stream
