#pragma once
// Where a pairing's mouth goes: its host and port as a UDP destination. Literal addresses and
// "localhost" at once; names on a short thread of their own ("tandra-lipsync-resolve") whose
// answer the lip-sync worker picks up in a later tick, never waiting; a failed look-up tried
// again after 15 seconds.

#include <chrono>
#include <cstdint>
#include <memory>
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

AddressState start_address_lookup(const std::string& host, uint16_t port);
// The destination when it is known; picks up a finished look-up, starts one again 15 s after a
// failure.
std::optional<SocketAddress> poll_address(AddressState& state, const std::string& host,
                                          uint16_t port,
                                          std::chrono::steady_clock::time_point now =
                                              std::chrono::steady_clock::now());

}  // namespace tandra::avatar
