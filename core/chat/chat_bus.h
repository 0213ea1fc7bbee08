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
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/chat_bus_reader.h"
#include "chat/records/chat_bus_records.h"
#include "chat/records/chat_event.h"

namespace tandra::chat {

class ServiceEmoteStore;

inline constexpr size_t chat_history_limit = 5000;
inline constexpr size_t chat_change_log_limit = 20000;
inline constexpr size_t chat_sent_limit = 256;
inline constexpr auto chat_echo_window = std::chrono::seconds(30);

class ChatBus final : public ChatBusReader {
  public:
    // `emotes` turns the emote-service codes in Twitch, Kick and YouTube messages into emote
    // parts and makes the parts of edited texts; none: texts stay as they came. It must outlive
    // the bus.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using WallClock = std::function<int64_t()>;  // milliseconds since 1970
    explicit ChatBus(const ServiceEmoteStore* emotes = nullptr,
                     Clock clock = std::chrono::steady_clock::now, WallClock wall = {});

    // Every text that enters (an event's text and parts, an edit, a pinned message's text) is
    // bounded first: cut after 2,000 characters, ending in "…", the event's meta marked "cut".
    //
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
    // Logs "connection" (with the platform's channel as "account") unless the state is the one
    // the platform has.
    void set_connection_state(ChatPlatform platform, Connection state);
    // The channel the platform's chat is connected to, trimmed; an empty one is ignored. A new
    // channel of a platform with a connection state logs "connection".
    void set_platform_channel(ChatPlatform platform, std::string_view channel);
    // Logs "pinned" every time.
    void set_pinned_message(ChatPlatform platform, std::optional<Pinned> pinned);
    // Not logged: readers see counts in their copy only.
    void set_viewer_count(ChatPlatform platform, std::optional<uint64_t> count);
    // A text the studio sent, so that its echo from the platform is flagged as the studio's own
    // for 30 s; nothing is noted while the platform's channel is unknown.
    void note_sent_message(ChatPlatform platform, std::string text);
    // An event row (follow to raid) published again as a replay at the present time; none for
    // another kind or an unknown eid.
    std::optional<uint64_t> replay_chat_event(uint64_t eid);

    // Copies of the tables, in key order: the connection, channel and pinned tables keyed by
    // the platform's JSON text, the viewer counts by its plain key.
    std::vector<std::pair<std::string, Connection>> connections_snapshot() const;
    std::vector<std::pair<std::string, std::string>> channels_snapshot() const;
    std::vector<std::pair<std::string, Pinned>> pinned_snapshot() const;
    std::vector<std::pair<std::string, uint64_t>> viewer_counts_snapshot() const;

    uint64_t sequence() const;
    // The sequence number once it is past `after`, when `timeout` has run out, or as soon as
    // `stop` is requested: a reader that is ending never waits out its timeout.
    uint64_t wait_for_changes(uint64_t after, std::chrono::milliseconds timeout,
                              std::stop_token stop = {}) const;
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
    void flag_own_message(ChatEvent& event);

    struct SentMessage {
        std::string channel;
        std::string text;
        ChatPlatform platform;
        std::chrono::steady_clock::time_point at;
    };

    const ServiceEmoteStore* emotes_;
    Clock clock_;
    WallClock wall_;
    mutable std::mutex lock_;  // "bus"
    mutable std::condition_variable changed_;
    std::deque<ChatEvent> history_;
    std::deque<std::pair<uint64_t, ChatChange>> log_;
    uint64_t last_eid_ = 0;
    uint64_t seq_ = 0;
    std::optional<ChatEvent> featured_;
    std::vector<ClearPoint> clears_;
    std::deque<SentMessage> sent_;
    std::map<std::string, Connection> connections_;
    std::map<std::string, std::string> channels_;
    std::map<std::string, Pinned> pinned_;
    std::map<std::string, uint64_t> viewers_;
};

}  // namespace tandra::chat
