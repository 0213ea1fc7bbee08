#pragma once
// Chat views: a remote client asks for the live chat as pictures. A view keeps the rows it has
// shown in a bounded store, has the studio's chat dock painter render them, and sends one
// "chatview.row" notification per painted row on its session's reply queue, from a thread of its
// own ("tandra-control-chatview").

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/thread.h"
#include "control/controller/control_host.h"
#include "control/controller/publication.h"
#include "control/controller/session/controller.h"
#include "control/server/jsonrpc.h"
#include "json/value.h"

namespace tandra::control {

inline constexpr size_t chat_views_per_session = 3;
inline constexpr size_t chat_rows_kept = 500;
inline constexpr size_t chat_rows_per_render = 10;
inline constexpr std::chrono::milliseconds chat_view_quiet{700};
inline constexpr uint32_t chat_row_retries = 10;

enum class ChatViewFilter : uint8_t { all = 0, chat = 1, activity = 2 };

// "all", "chat" or "activity".
std::string_view chat_view_filter_word(ChatViewFilter filter);

// The checked parameters of "chatview.open".
struct ChatViewParams {
    std::string slot;
    uint32_t width = 0;
    double scale = 1.0;
    uint32_t limit = 50;
    ChatViewFilter filter = ChatViewFilter::all;
};

std::expected<ChatViewParams, RpcError> parse_chat_view_params(const json::Value& params);

// The event's "eid" when it is a whole number of 0 or more, else 0.
uint64_t chat_event_eid(const json::Value& event);
// "kind" a text other than "message", "action", "system", "bot" and "announcement".
bool is_activity_event(const json::Value& event);
// Not a replay, and of the kind the filter shows.
bool chat_view_accepts(ChatViewFilter filter, const json::Value& event);

// The list operations the views share; each keeps the order of what it keeps.
// Removes the messages of the platform (and of the channel, unless it is null).
void remove_chat_messages_of(std::deque<json::Value>& messages, const json::Value& platform,
                             const json::Value& channel);
// The first object whose "eid" is the unsigned integer `eid`.
const json::Value* find_chat_message_by_eid(const std::deque<json::Value>& messages, uint64_t eid);
// The first row, front to back, whose event number is `eid`: its "eid" when that is a whole number
// of 0 or more, else 0 (so 0 also finds a row without a usable "eid").
const json::Value* find_row_by_eid(const std::deque<json::Value>& rows, uint64_t eid);
std::vector<json::Value> filter_chat_messages(std::vector<json::Value> messages,
                                              ChatViewFilter filter);

// The rows a view has shown, oldest first, each with its position number (its "seq"; its parity
// shades the row).
struct ChatRowStore {
    std::mutex mutex;
    std::deque<json::Value> rows;
    std::map<uint64_t, uint64_t> numbers;
    uint64_t next_number = 0;
};

// With the store's lock held: replaces the row with the same eid in place, or appends it with the
// next number, letting the oldest go beyond 500.
void keep_row(ChatRowStore& store, json::Value row);
std::optional<json::Value> find_kept_row(const ChatRowStore& store, uint64_t eid);

// The row's one-line text: "Mira on twitch: hi", or for activity "twitch: <text · title>".
std::string chat_row_summary(const json::Value& row);

// The chat hub's history as event objects, oldest first; empty without a chat hub.
std::vector<json::Value> recent_chat_events(const ControllerCore& core);

// The running side of a view: its inbox of chat and activity events and its thread. Destroying it
// closes the inbox and waits for the thread to end.
class ChatViewRun;

// One open view of a session.
struct ChatView {
    uint64_t view = 0;
    std::string slot;
    ChatViewParams params;
    std::shared_ptr<ChatRowStore> store;
    std::shared_ptr<ControlHost> host;
    std::shared_ptr<ChatViewRun> run;
};

struct OpenedChatView {
    ChatView view;
    json::Value answer;  // {"filter", "scale", "slot", "view", "width"}
};

// Starts the view's thread, which shows the newest of `initial` and then follows what
// `chat_view_offer_event` hands it, sending its notifications through `replies` (a view whose
// queue is gone stops).
OpenedChatView open_chat_view(std::shared_ptr<ControlHost> host, uint64_t view,
                              const ChatViewParams& params, std::weak_ptr<ReplyQueue> replies,
                              std::vector<json::Value> initial);

// Hands a "chat" or "activity" topic event to the view; other topics are left alone.
void chat_view_offer_event(const ChatView& view, const ControllerEvent& event);

// "chatview.frames": the animation of one kept row.
MethodOutcome chat_view_frames(const ChatView& view, const json::Value& params);

// Removes every view with that number (or slot) and releases it; answers how many went.
size_t remove_chat_view(std::vector<ChatView>& views, uint64_t view);
size_t remove_chat_views_in_slot(std::vector<ChatView>& views, std::string_view slot);

}  // namespace tandra::control
