#pragma once
// The process's one store of live chat: the recent messages and events of every platform in time
// order, numbered as they arrive, with a bounded log of every visible change that readers follow
// by sequence number, the channels' clear points and the featured message. Writers are the chat
// clients and the core's chat entry points; readers are the chat overlay, remote control and the
// front end. One mutex guards it all and every operation is one critical section, so a reader
// never sees half an operation.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/chat_bus_reader.h"
#include "ffi/chat_records/chat_bus_records.h"
#include "ffi/chat_records/chat_event.h"

namespace tandra::chat {

class ServiceEmoteStore;

inline constexpr size_t chat_history_limit = 5000;
inline constexpr size_t chat_change_log_limit = 20000;

class ChatBus final : public ChatBusReader {
  public:
    // `emotes` turns the emote-service codes in Twitch, Kick and YouTube messages into emote
    // parts and makes the parts of edited texts; none: texts stay as they came. It must outlive
    // the bus.
    explicit ChatBus(const ServiceEmoteStore* emotes = nullptr) : emotes_(emotes) {}

    // Numbers the event (eids from 1 up), files it after every row of an earlier or equal time
    // and logs a "row" change; the oldest row goes beyond 5000 rows. Gives the eid.
    uint64_t publish_chat_event(ChatEvent event);
    // An event whose native id a row of its platform already has takes that row's eid, time and
    // place and logs "replaced"; any other is published.
    uint64_t publish_or_replace_chat_event(ChatEvent event);
    // Every row of the platform with the native id gets the new text, parts made from it and the
    // edited mark; the featured copy too. Logs "featured" when that was one of them, then one
    // "edited" per row.
    void edit_chat_message(ChatPlatform platform, std::string_view native_id,
                           std::string_view text);
    // Marks the rows of the platform with the native id deleted; logs nothing when none has it.
    void mark_message_deleted(ChatPlatform platform, std::string_view native_id,
                              std::optional<std::string> by);
    // After a ban or time-out: the author's live messages in the channel are marked deleted.
    void mark_user_messages_removed(ChatPlatform platform, std::string_view channel,
                                    std::string_view author_id, std::optional<std::string> by);
    // Removes the channel's messages (its event rows stay), moves its clear point to the last
    // eid handed out and logs "cleared", also when nothing was removed.
    void clear_channel_chat(ChatPlatform platform, std::string_view channel);
    // Logs "featured" every time.
    void set_featured_message(std::optional<ChatEvent> event);

    uint64_t sequence() const;
    // The sequence number once it is past `after`, or when `timeout` has run out.
    uint64_t wait_for_changes(uint64_t after, std::chrono::milliseconds timeout) const;
    std::optional<ChatEvent> featured_message() const { return pinned_message(); }

    // What readers follow (the featured message is what the overlay pins).
    std::optional<ChangesSince> changes_since(uint64_t seq, size_t limit) const override;
    HistorySnapshot history_snapshot() const override;
    std::vector<ClearPoint> clear_points() const override;
    std::optional<ChatEvent> pinned_message() const override;

  private:
    // Called with the lock held.
    void record(ChatChange change);
    uint64_t insert_locked(ChatEvent event);
    void unfeature_if_removed(const std::vector<uint64_t>& eids);
    void finish_removal(std::vector<uint64_t> eids, std::optional<std::string> by);
    std::vector<ChatPart> parts_for(ChatPlatform platform, std::string_view channel,
                                    std::string_view text) const;
    void resolve_emotes(ChatEvent& event) const;

    const ServiceEmoteStore* emotes_;
    mutable std::mutex lock_;  // "bus"
    mutable std::condition_variable changed_;
    std::deque<ChatEvent> history_;
    std::deque<std::pair<uint64_t, ChatChange>> log_;
    uint64_t last_eid_ = 0;
    uint64_t seq_ = 0;
    std::optional<ChatEvent> featured_;
    std::vector<ClearPoint> clears_;
};

}  // namespace tandra::chat
