#pragma once
// The network path of one attempt: the card the studio's choice gives (its pinned socket, bound
// to the card's address), else the address the system would send from towards the server (a
// probe socket connected without sending), and a socket bound there. It says where it goes
// ("[network] WHIP to {} on {} from {}{}") and keeps the card label and note for the status.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "output/stream/card/network_choice.h"
#include "output/stream/card/stream_card.h"
#include "whip/session/media_session.h"

namespace tandra::whip {

struct NetworkPath {
    int descriptor = -1;  // the session's socket, owned by the caller
    SocketAddress local;
    std::optional<output::stream::ResolvedCard> card;  // none: the system's route
    std::optional<std::string> card_label;             // "{name}" or "{name} (backup)"
    std::optional<std::string> note;
};

struct NetworkPathJob {
    SocketAddress server;
    const std::optional<output::stream::NetworkChoice>* choice = nullptr;
    output::stream::CardResolutionState* cards = nullptr;
    output::stream::CardLister lister;          // empty: the system's list
    std::function<void(std::string_view)> log;  // empty: standard error
};

// "no network route to the server" or "couldn't open a UDP port: {}" when there is no path.
Result<NetworkPath> open_network_path(const NetworkPathJob& job);

}  // namespace tandra::whip
