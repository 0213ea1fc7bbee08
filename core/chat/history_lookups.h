#pragma once
// How the chat bus finds the rows an operation changes (by the platform's message id; the live
// chat lines of one author in one channel) and how a reader waits for a change after the last
// one it holds. Everything here runs with the bus's lock held.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stop_token>
#include <string_view>

#include "chat/records/chat_event.h"

namespace tandra::chat {

// A chat line people write: "message" or "action".
bool is_chat_line(const ChatEvent& event);
bool has_native_id(const ChatEvent& event, ChatPlatform platform, std::string_view native_id);
bool is_live_line_of(const ChatEvent& event, ChatPlatform platform, std::string_view channel,
                     std::string_view author_id);

// The part of the history a lookup has not searched yet, oldest first; the events it gives may
// be changed in place.
class HistoryCursor {
  public:
    explicit HistoryCursor(std::deque<ChatEvent>& history)
        : at_(history.begin()), end_(history.end()) {}

    template <typename Match>
    ChatEvent* next(Match match) {
        while (at_ != end_) {
            ChatEvent& event = *at_++;
            if (match(event)) {
                return &event;
            }
        }
        return nullptr;
    }

  private:
    std::deque<ChatEvent>::iterator at_;
    std::deque<ChatEvent>::iterator end_;
};

// The next event of the platform with that message id (any kind or state), or null.
ChatEvent* find_by_native_id(HistoryCursor& cursor, ChatPlatform platform,
                             std::string_view native_id);
// The next live chat line of the author in the channel, or null.
ChatEvent* find_live_by_author(HistoryCursor& cursor, ChatPlatform platform,
                               std::string_view channel, std::string_view author_id);

// Sleeps on `changed` (the lock released meanwhile) until `sequence` passes `after`, the
// timeout has run out or `stop` is requested; true when it ran out. A timeout of 2^32 - 1 ms or
// more has no bound. The one who requests the stop notifies `changed` under the lock.
bool wait_for_changes_after(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                            const uint64_t& sequence, uint64_t after,
                            std::chrono::milliseconds timeout, const std::stop_token& stop = {});

}  // namespace tandra::chat
