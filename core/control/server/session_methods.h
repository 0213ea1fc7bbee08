#pragma once
// The methods of a control session after its admission: the state topics a client reads once
// ("state.get") or follows ("subscribe", "unsubscribe"), the notification text of each update
// it follows, and the table that hands every other method to the studio's actions, checked
// against what a paired device may do.

#include <atomic>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "control/controller/publication.h"
#include "control/controller/session/controller.h"
#include "control/controller/topic_reads.h"
#include "control/server/chat_views.h"
#include "control/server/jsonrpc.h"
#include "json/value.h"

namespace tandra::control {

namespace rpc_code {
inline constexpr int32_t unknown_action = -32010;
inline constexpr int32_t unavailable = -32015;
inline constexpr int32_t unknown_topic = -32017;
inline constexpr int32_t forbidden = -32018;
}  // namespace rpc_code

// How long a state read may take before the topics that did not answer are reported.
inline constexpr std::chrono::seconds state_read_limit{5};

// One action a client may call by its id.
struct ActionEntry {
    std::string title;                 // "Set the transition"
    std::optional<std::string> scope;  // the scope it needs; none: any session may call it
};

// The studio's actions as sessions call them. Until the studio hands a table over, a session
// knows no action: every other method is "no method".
class ControlActions {
  public:
    virtual ~ControlActions() = default;
    virtual std::optional<ActionEntry> find(std::string_view id) const = 0;
    // Runs the action for the caller ("api:" and the client's name).
    virtual MethodOutcome run(const std::string& caller, std::string_view id,
                              const json::Value& params) = 0;
    // The catalog document "catalog.list" answers; none: there is none to give.
    virtual std::optional<json::Value> catalog() const = 0;
};

// A session's topics and the two flags that go with them.
struct SessionTopics {
    std::mutex mutex;  // "topics"
    std::set<std::string, std::less<>> names;
    std::atomic<bool> typed_events{false};
    std::atomic<bool> meters_watch{false};
};

// What a session's methods share with its loop; one per session.
struct SessionState {
    // None: the session reads no state (every topic answers null and none gets a first state).
    std::shared_ptr<ControllerCore> controller;
    std::shared_ptr<ControlActions> actions;
    SessionTopics topics;
    std::mutex reads_mutex;  // one state read at a time per session
    std::unique_ptr<TopicReads> reads;
    std::mutex caller_mutex;  // "caller"
    std::string caller = "api:";
    // The static key a pairing client proved in its encrypted opening (64 hex digits).
    std::optional<std::string> client_key;
    std::mutex views_mutex;  // "views"
    std::vector<ChatView> views;  // in opening order
    // Where the session's views send their notifications; the session loop sets it.
    std::weak_ptr<ReplyQueue> replies;
    // The server's chat-view counter, shared by all its sessions.
    std::shared_ptr<std::atomic<uint64_t>> view_counter = std::make_shared<std::atomic<uint64_t>>(0);

    SessionState(std::shared_ptr<ControllerCore> controller_core,
                 std::shared_ptr<ControlActions> action_table);
    std::string caller_name();
    void set_caller_name(std::string name);
};

// The topic names of the parameters' "topics" member, in the order given; every topic when the
// member is missing and `all_when_missing`.
std::expected<std::vector<std::string>, RpcError> parse_topics(const json::Value& params,
                                                               bool all_when_missing);

MethodOutcome get_topic_states(SessionState& session, const json::Value& params);
// Adds the first states of the topics to `extra_texts`, which follow the answer.
MethodOutcome subscribe_topics(SessionState& session, const json::Value& params,
                               std::vector<std::string>& extra_texts);
MethodOutcome unsubscribe_topics(SessionState& session, const json::Value& params);
// At the session's end: its place among the meters' followers is given back.
void end_topic_subscriptions(SessionState& session);

// The text of one update for a client: "state" {"topic", "value"}; "event" {"data", "name",
// "topic"}, or, with typed events, the event's name as the method and its data as the params.
std::string topic_notification(const ListenerMessage& update, bool typed_events);
// The notification when the session follows the update's topic; none otherwise.
std::optional<std::string> followed_update_text(SessionState& session,
                                                const ListenerMessage& update);

// Offers a "chat" or "activity" topic event to every view of the session.
void offer_to_chat_views(SessionState& session, const ListenerMessage& update);
// At the session's end: every view is released.
void close_chat_views(SessionState& session);
// "chatview.open", "chatview.close" and "chatview.frames".
MethodOutcome run_chat_view_method(SessionState& session, std::string_view method,
                                   const json::Value& params);

// "view", "control", "moderate", "full" (the four in any order) or "custom".
std::string preset_for_scopes(std::vector<std::string> scopes);

// None: allowed. No scopes (a local session) allows everything.
std::optional<RpcError> check_scope(std::string_view method,
                                    const std::optional<ActionEntry>& entry,
                                    const std::optional<std::vector<std::string>>& scopes);

// The methods after admission's own ("ping", "pair.claim"): the topic methods, the catalog,
// "action.run" and every action by its id. `scopes` is none for a local session.
MethodOutcome run_session_method(SessionState& session, std::string_view method,
                                 const json::Value& params,
                                 const std::optional<std::vector<std::string>>& scopes,
                                 std::vector<std::string>& extra_texts);

}  // namespace tandra::control
