#pragma once
// Where a pairing's mouth goes: its host and port as a UDP destination. Literal addresses and
// "localhost" at once; names on the resolver's thread ("tandra-lipsync-resolve"), whose answer
// the lip-sync worker picks up in a later tick, never waiting; a failed look-up tried again
// after 15 seconds.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "avatar/vmc/vmc_packet.h"
#include "base/named_lock.h"

namespace tandra::avatar {

inline constexpr auto lookup_retry = std::chrono::seconds(15);

using LookupAnswer = std::variant<std::monostate, SocketAddress, std::string>;
struct LookupSlot {
    NamedLock<LookupAnswer> answer{"resolve"};
};

struct AddressReady {
    SocketAddress address;
};
struct AddressLooking {
    std::shared_ptr<LookupSlot> slot;
};
struct AddressFailed {
    std::string text;
    std::chrono::steady_clock::time_point at;
};
using AddressState = std::variant<AddressReady, AddressLooking, AddressFailed>;

// The owner's look-ups of names, one after another on its thread "tandra-lipsync-resolve",
// started with the first name. Dropping it drops the queued look-ups and joins the thread, waiting
// at most `stop_bound` for one the system's resolver is still answering (that one is then let
// finish by itself: it holds nothing of the owner's).
class AddressResolver {
  public:
    explicit AddressResolver(std::chrono::milliseconds stop_bound = std::chrono::seconds(2));
    ~AddressResolver();
    AddressResolver(const AddressResolver&) = delete;
    AddressResolver& operator=(const AddressResolver&) = delete;

    // Queues a look-up whose answer goes into `slot`; false when no thread could be made.
    bool look_up(std::string host, uint16_t port, std::shared_ptr<LookupSlot> slot);

    struct Shared;

  private:
    std::shared_ptr<Shared> shared_;
    std::chrono::milliseconds stop_bound_;
};

AddressState start_address_lookup(AddressResolver& resolver, const std::string& host,
                                  uint16_t port);
// The destination when it is known; picks up a finished look-up, starts one again 15 s after a
// failure.
std::optional<SocketAddress> poll_address(AddressState& state, AddressResolver& resolver,
                                          const std::string& host, uint16_t port,
                                          std::chrono::steady_clock::time_point now =
                                              std::chrono::steady_clock::now());

}  // namespace tandra::avatar
