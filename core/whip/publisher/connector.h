#pragma once
// What the publisher's thread asks of one connection attempt, so that the thread's rules
// (single-quality fallback, refusals, reconnection, teardown) stay apart from the network.
// An attempt finds the server, chooses the card, makes the offer, exchanges it and checks the
// answer; it gives a session ready for the session loop, an error text, or the server's
// refusal as its HTTP status and body.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "output/stream/card/stream_card.h"
#include "whip/publisher/whip_config.h"
#include "whip/session/status_cell.h"
#include "whip/session/whip_session.h"

namespace tandra::whip {

struct AttemptFailed {
    std::string text;
};

// HTTP 400, 406, 415 or 422: the server won't take this offer.
struct OfferRefused {
    uint32_t status = 0;
    std::string body;
};

// HTTP 403, 404 or 410: the server won't take this publication.
struct PublicationRefused {
    uint32_t status = 0;
    std::string body;
};

using AttemptOutcome =
    std::variant<std::unique_ptr<WhipSession>, AttemptFailed, OfferRefused, PublicationRefused>;

class WhipConnector {
  public:
    virtual ~WhipConnector() = default;
    // One attempt with the configuration as it now is. It writes the network card and note
    // into the status and records the card it chose in `cards`.
    virtual AttemptOutcome attempt(const WhipConfig& config, WhipStatusCell& status,
                                   output::stream::CardResolutionState& cards) = 0;
    // The deletion of a session's resource, as a task that owns everything it needs and may run
    // on any thread.
    virtual std::function<void()> teardown(std::string location, std::optional<std::string> token,
                                           std::string client_text) = 0;
};

}  // namespace tandra::whip
