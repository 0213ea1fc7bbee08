#pragma once
// A Kick client whose API requests go to the test's stand-in and whose realtime parts (event
// sessions, the chat room feed, the token refresh and the subscriptions) follow a script and note
// what they were asked.

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "chat/kick/kick_client.h"

namespace tandra::chat::testing {

class ScriptedKickClient : public KickHttpsClient {
  public:
    using KickHttpsClient::KickHttpsClient;

    std::deque<KickStep> subscriptions;       // empty: done
    std::deque<KickSessionEnd> sessions;      // empty: the stop flag is set and Stop given
    std::deque<KickStep> refreshes;           // empty: done
    std::optional<uint64_t> chatroom;
    std::mutex lock;
    std::vector<std::string> calls;

    KickStep ensure_kick_event_subscriptions() override {
        note("subscriptions");
        return take(subscriptions, KickStep{});
    }
    KickStep refresh_kick_tokens(const std::string& refused) override {
        note("refresh " + refused);
        return take(refreshes, KickStep{});
    }
    KickSessionEnd run_kick_events_session(const std::string& token, const std::string&,
                                           ChatBus&, RecentEventIds&,
                                           std::optional<std::string>&,
                                           const StopFlag& stop) override {
        note("session " + token);
        if (sessions.empty()) {
            stop->store(true);
            return kick_session_ends::Stop{};
        }
        return take(sessions, KickSessionEnd{});
    }
    std::optional<uint64_t> kick_chatroom_for_slug(const std::string& slug) override {
        note("chatroom " + slug);
        return chatroom;
    }
    void run_kick_chatroom_feed(uint64_t room, const std::string&, ChatBus&,
                                const StopFlag&) override {
        note("feed " + std::to_string(room));
    }
    void ensure_channel_emote_sets(const std::string& channel, const std::string& id) override {
        note("emotes " + channel + " " + id);
    }

  private:
    void note(std::string call) {
        std::lock_guard hold(lock);
        calls.push_back(std::move(call));
    }
    template <typename T>
    static T take(std::deque<T>& script, T otherwise) {
        if (script.empty()) {
            return otherwise;
        }
        T next = std::move(script.front());
        script.pop_front();
        return next;
    }
};

}  // namespace tandra::chat::testing
