#include "chat/history_lookups.h"

namespace tandra::chat {

bool is_chat_line(const ChatEvent& event) {
    return event.kind == ChatEventKind::message || event.kind == ChatEventKind::action;
}

bool has_native_id(const ChatEvent& event, ChatPlatform platform, std::string_view native_id) {
    return event.platform == platform && event.native_id && *event.native_id == native_id;
}

bool is_live_line_of(const ChatEvent& event, ChatPlatform platform, std::string_view channel,
                     std::string_view author_id) {
    return event.platform == platform && event.channel == channel && is_chat_line(event) &&
           std::holds_alternative<chat_states::Live>(event.state) && event.author &&
           event.author->id == author_id;
}

ChatEvent* find_by_native_id(HistoryCursor& cursor, ChatPlatform platform,
                             std::string_view native_id) {
    return cursor.next(
        [&](const ChatEvent& event) { return has_native_id(event, platform, native_id); });
}

ChatEvent* find_live_by_author(HistoryCursor& cursor, ChatPlatform platform,
                               std::string_view channel, std::string_view author_id) {
    return cursor.next([&](const ChatEvent& event) {
        return is_live_line_of(event, platform, channel, author_id);
    });
}

bool wait_for_changes_after(std::unique_lock<std::mutex>& lock, std::condition_variable& changed,
                            const uint64_t& sequence, uint64_t after,
                            std::chrono::milliseconds timeout, const std::stop_token& stop) {
    using std::chrono::milliseconds;
    const auto start = std::chrono::steady_clock::now();
    const bool unbounded = timeout >= milliseconds(UINT32_MAX);
    while (true) {
        if (sequence > after || stop.stop_requested()) {
            return false;
        }
        const auto elapsed = std::max(std::chrono::steady_clock::now() - start,
                                      std::chrono::steady_clock::duration::zero());
        if (!unbounded && elapsed > timeout) {
            return true;
        }
        if (unbounded) {
            changed.wait(lock);
        } else {
            changed.wait_for(lock, std::chrono::ceil<milliseconds>(timeout - elapsed));
        }
    }
}

}  // namespace tandra::chat
