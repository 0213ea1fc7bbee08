#pragma once
// The publisher's connection attempts over the network: the server's address, the network path,
// the offer made from the WebRTC stack's local description (one H.264 section per layer, then
// Opus), the exchange with the WHIP server, the answer's check, the sections it accepted, the
// rates and estimate, and the card watch of a session bound to a card. The exchange and the
// stack are given, so tests can put their own in.
//
//   auto connector = network_connector({.stack = my_stack_maker});
//   auto publisher = start_whip_publisher(config, connector);

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "output/stream/card/network_cards.h"
#include "whip/attempt/webrtc_stack.h"
#include "whip/publisher/connector.h"
#include "whip/signalling/whip_offer.h"

namespace tandra::whip {

using OfferExchange = std::function<std::expected<WhipAnswer, SignalError>(
    std::string_view endpoint, const std::optional<std::string>& token, std::string_view offer,
    std::string_view client_text, const std::optional<output::stream::ResolvedCard>& card)>;
using ResourceDeletion =
    std::function<void(std::string_view resource, const std::optional<std::string>& token,
                       std::string_view client_text)>;

struct NetworkConnectorParts {
    SessionStarterMaker stack;
    OfferExchange exchange;             // empty: the WHIP signalling's
    ResourceDeletion deletion;          // empty: the WHIP signalling's
    output::stream::CardLister lister;  // empty: the system's list
    // The environment's TANDRA_WHIP_BWE (its text, or none when unset) and TANDRA_WHIP_DUMP_SDP;
    // none reads the environment.
    std::optional<std::optional<std::string>> estimation_setting;
    std::optional<bool> dump_sdp;
    std::function<void(std::string_view)> log;  // empty: standard error
    std::shared_ptr<const Clock> clock;         // none: the system's
};

std::shared_ptr<WhipConnector> network_connector(NetworkConnectorParts parts);

}  // namespace tandra::whip
