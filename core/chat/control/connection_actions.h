#pragma once
// Acting through a platform's open connections for the stream-info automation and the emote
// picker: on the first connection the map yields, or on every one in the map's order. The call
// runs on copies of the connections after the platform's lock is let go, so a slow platform
// request holds up no open, close or send of that platform; a connection closed meanwhile answers
// as its client does once stopped.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chat/control/chat_control.h"

namespace tandra::chat {

// None when the platform has no open connection.
template <typename Act>
auto with_first_connection(const ChatControl& control, ChatPlatform platform, Act act)
    -> std::optional<decltype(act(std::declval<const std::string&>(),
                                  std::declval<PlatformConnection&>()))> {
    std::vector<ChatControl::Entry> open = control.connections(platform);
    if (open.empty()) {
        return std::nullopt;
    }
    return act(open.front().first, *open.front().second);
}

// (destination id, answer) per open connection; empty without any.
template <typename Act>
auto for_each_connection(const ChatControl& control, ChatPlatform platform, Act act)
    -> std::vector<std::pair<std::string, decltype(act(std::declval<const std::string&>(),
                                                       std::declval<PlatformConnection&>()))>> {
    std::vector<std::pair<std::string, decltype(act(std::declval<const std::string&>(),
                                                    std::declval<PlatformConnection&>()))>>
        answers;
    for (auto& [destination, connection] : control.connections(platform)) {
        answers.emplace_back(destination, act(destination, *connection));
    }
    return answers;
}

}  // namespace tandra::chat
