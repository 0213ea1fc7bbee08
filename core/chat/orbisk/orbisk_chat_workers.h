#pragma once
// The Orbisk service chat's threads around its connection: the chat worker
// ("tandra-chat-orbisk") that asks for the signed-in account, shows the connection state and runs
// one connection after another with growing pauses; the channel-id worker each connection starts
// until the service says which channel it is; the delete worker of one message; and their two
// HTTPS requests. What the workers tell the user arrives as system notices on the chat bus.

#include <atomic>
#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/channel.h"
#include "chat/records/chat_event.h"
#include "chat/workers/api_call.h"
#include "chat/workers/stoppable_wait.h"
#include "chat/workers/worker_thread.h"
#include "json/value.h"

namespace tandra::chat {

class ChatBus;

struct OrbiskCredentials {
    std::string access_token;
    std::string channel;  // the signed-in account's channel name
};
// Asked before every attempt; none while nobody is signed in. Shared with the chat's owner.
using OrbiskCredentialsSource = std::shared_ptr<std::function<std::optional<OrbiskCredentials>()>>;

namespace orbisk_commands {
struct Say {
    std::string text;
    std::optional<ChatReplyTo> reply_to;
};
struct Delete {
    std::string native_id;
};
struct Emit {
    std::string event;
    json::Value payload;  // an object
};
// A chat command whose answer (the service's acknowledgement) the caller waits for.
struct SendCommand {
    std::string text;
    Sender<json::Value> answer;
};
}  // namespace orbisk_commands
using OrbiskChatCommand = std::variant<orbisk_commands::Say, orbisk_commands::Delete,
                                       orbisk_commands::Emit, orbisk_commands::SendCommand>;

struct OrbiskWorkerContext;

// The service chat's connection (socket.io on "/chat" and "/ws/events") and its emote index,
// given by the code that speaks them. A connection returns nothing once the stop flag ended it,
// else why it failed or dropped.
struct OrbiskConnector {
    std::function<std::optional<std::string>(const std::string& base, const std::string& token,
                                             const std::string& channel, ChatBus& bus,
                                             OrbiskWorkerContext& context)>
        run_connection;
    std::function<std::optional<std::string>(const std::string& base)> refresh_emote_index;
    ApiRoad road;  // of the HTTPS requests and the chat socket
};

// A thread a connection started for one request, with the mark it sets when it is done.
struct OrbiskJob {
    WorkerHandle thread;
    std::shared_ptr<std::atomic<bool>> done;
};

struct OrbiskWorkerContext {
    Receiver<OrbiskChatCommand> commands;
    std::string base;
    StopFlag stop;
    OrbiskCredentialsSource credentials;
    std::shared_ptr<ChatBus> bus;
    OrbiskConnector connector;
    WorkerPause pause = sleeping_pause(std::chrono::milliseconds(100));
    std::function<std::chrono::steady_clock::time_point()> clock = std::chrono::steady_clock::now;
    // The deletions under way; the chat's stop abandons their requests and the worker waits for
    // them before it ends.
    std::vector<OrbiskJob> jobs{};
};

// The channel's id once the channel-id worker learnt it.
struct ChannelIdSlot {
    std::mutex lock;
    std::optional<std::string> id;
};

inline constexpr const char* orbisk_chat_thread = "tandra-chat-orbisk";
inline constexpr std::string_view orbisk_sign_in_text = "Sign in to see your chat";
inline constexpr std::string_view orbisk_not_sent_text = "Not sent: sign in to Orbisk first";
inline constexpr std::string_view orbisk_waiting_text =
    "Waiting for Orbisk to say which channel this is; it sends as soon as it does";

void run_orbisk_chat_worker(OrbiskWorkerContext context);

// Asks until it learns the id or the flag is set, which also abandons a request under way.
void channel_id_worker(std::string base, std::string token, StopFlag stop,
                       std::shared_ptr<ChannelIdSlot> slot, ApiRoad road = {},
                       WorkerPause pause = sleeping_pause(std::chrono::milliseconds(200)));

struct OrbiskDeleteJob {
    std::string base;
    std::string token;
    std::string channel;
    std::string message_id;
    std::shared_ptr<ChatBus> bus;
    ApiRoad road;
    StopFlag stop{};  // set: the request is abandoned and nothing is reported
};
void delete_message_worker(OrbiskDeleteJob job);

// None when the service accepted the deletion, else why not.
std::optional<std::string> delete_orbisk_message(const std::string& base, const std::string& token,
                                                 const std::string& channel,
                                                 const std::string& message_id,
                                                 const ApiRoad& road = {}, StopFlag stop = {});
std::expected<std::string, std::string> learn_orbisk_channel_id(const std::string& base,
                                                                const std::string& token,
                                                                const ApiRoad& road = {},
                                                                StopFlag stop = {});

// A command the connection cannot send before it knows the channel's id, kept with the moment it
// came; the user is told once per connection.
struct WaitingCommand {
    std::chrono::steady_clock::time_point at;
    OrbiskChatCommand command;
};
void hold_unsent_message(ChatBus& bus, const std::string& channel,
                         std::vector<WaitingCommand>& waiting, bool& told,
                         OrbiskChatCommand command,
                         std::chrono::steady_clock::time_point at = std::chrono::steady_clock::now());

// Whether the event was queued (the connection's worker still runs).
bool emit_orbisk_event(const Sender<OrbiskChatCommand>& sender, std::string event,
                       json::Value payload);

}  // namespace tandra::chat
