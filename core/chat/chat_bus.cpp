#include "chat/chat_bus.h"

#include <algorithm>

#include "chat/emote_store.h"

namespace tandra::chat {

namespace {

bool emote_platform(ChatPlatform platform) {
    return platform == ChatPlatform::twitch || platform == ChatPlatform::kick ||
           platform == ChatPlatform::youtube;
}

bool is_chat_message(const ChatEvent& event) {
    return event.kind == ChatEventKind::message || event.kind == ChatEventKind::action;
}

bool has_native_id(const ChatEvent& event, ChatPlatform platform, std::string_view native_id) {
    return event.platform == platform && event.native_id && *event.native_id == native_id;
}

}  // namespace

void ChatBus::record(ChatChange change) {
    ++seq_;
    log_.emplace_back(seq_, std::move(change));
    while (log_.size() > chat_change_log_limit) {
        log_.pop_front();
    }
    changed_.notify_all();
}

void ChatBus::resolve_emotes(ChatEvent& event) const {
    if (!emotes_ || !emote_platform(event.platform)) {
        return;
    }
    const bool has_text = std::ranges::any_of(event.parts, [](const ChatPart& part) {
        return std::holds_alternative<chat_parts::Text>(part);
    });
    if (has_text) {
        event.parts =
            emotes_->resolve_emotes_in_parts(event.platform, event.channel, std::move(event.parts));
    }
}

std::vector<ChatPart> ChatBus::parts_for(ChatPlatform platform, std::string_view channel,
                                         std::string_view text) const {
    if (emotes_) {
        return emotes_->parts_from_text(platform, channel, text);
    }
    std::vector<ChatPart> parts;
    if (!text.empty()) {
        parts.emplace_back(chat_parts::Text{std::string(text)});
    }
    return parts;
}

uint64_t ChatBus::insert_locked(ChatEvent event) {
    event.eid = ++last_eid_;
    const uint64_t eid = event.eid;
    // After every row of an earlier or equal time, so equal times keep their order of arrival.
    const auto place = std::ranges::upper_bound(history_, event.ts, {}, &ChatEvent::ts);
    history_.insert(place, event);
    while (history_.size() > chat_history_limit) {
        history_.pop_front();
    }
    record(chat_changes::Row{std::move(event)});
    return eid;
}

uint64_t ChatBus::publish_chat_event(ChatEvent event) {
    resolve_emotes(event);  // outside the lock: it takes the emote sets' own
    std::lock_guard guard(lock_);
    return insert_locked(std::move(event));
}

uint64_t ChatBus::publish_or_replace_chat_event(ChatEvent event) {
    resolve_emotes(event);
    std::lock_guard guard(lock_);
    if (event.native_id) {
        for (ChatEvent& row : history_) {
            if (has_native_id(row, event.platform, *event.native_id)) {
                event.eid = row.eid;
                event.ts = row.ts;
                row = event;
                record(chat_changes::Replaced{std::move(event)});
                return row.eid;
            }
        }
    }
    return insert_locked(std::move(event));
}

void ChatBus::edit_chat_message(ChatPlatform platform, std::string_view native_id,
                                std::string_view text) {
    std::lock_guard guard(lock_);
    std::vector<chat_changes::Edited> edits;
    for (ChatEvent& row : history_) {
        if (has_native_id(row, platform, native_id)) {
            row.text = std::string(text);
            row.parts = parts_for(platform, row.channel, text);
            row.flags.edited = true;
            edits.push_back({row.eid, row.text, row.parts});
        }
    }
    if (featured_ && std::ranges::any_of(edits, [&](const chat_changes::Edited& edit) {
            return edit.eid == featured_->eid;
        })) {
        featured_->text = std::string(text);
        featured_->parts = parts_for(platform, featured_->channel, text);
        record(chat_changes::Featured{featured_});
    }
    for (chat_changes::Edited& edit : edits) {
        record(std::move(edit));
    }
}

void ChatBus::unfeature_if_removed(const std::vector<uint64_t>& eids) {
    if (featured_ && std::ranges::find(eids, featured_->eid) != eids.end()) {
        featured_.reset();
        record(chat_changes::Featured{});
    }
}

void ChatBus::finish_removal(std::vector<uint64_t> eids, std::optional<std::string> by) {
    if (eids.empty()) {
        return;
    }
    unfeature_if_removed(eids);
    record(chat_changes::Deleted{std::move(eids), std::move(by)});
}

void ChatBus::mark_message_deleted(ChatPlatform platform, std::string_view native_id,
                                   std::optional<std::string> by) {
    std::lock_guard guard(lock_);
    std::vector<uint64_t> eids;
    for (ChatEvent& row : history_) {
        if (has_native_id(row, platform, native_id)) {
            row.state = chat_states::Deleted{by};
            eids.push_back(row.eid);
        }
    }
    finish_removal(std::move(eids), std::move(by));
}

void ChatBus::mark_user_messages_removed(ChatPlatform platform, std::string_view channel,
                                         std::string_view author_id,
                                         std::optional<std::string> by) {
    std::lock_guard guard(lock_);
    std::vector<uint64_t> eids;
    for (ChatEvent& row : history_) {
        if (row.platform == platform && row.channel == channel && is_chat_message(row) &&
            std::holds_alternative<chat_states::Live>(row.state) && row.author &&
            row.author->id == author_id) {
            row.state = chat_states::Deleted{by};
            eids.push_back(row.eid);
        }
    }
    finish_removal(std::move(eids), std::move(by));
}

void ChatBus::clear_channel_chat(ChatPlatform platform, std::string_view channel) {
    std::lock_guard guard(lock_);
    std::vector<uint64_t> eids;
    std::erase_if(history_, [&](const ChatEvent& row) {
        const bool cleared =
            row.platform == platform && row.channel == channel && is_chat_message(row);
        if (cleared) {
            eids.push_back(row.eid);
        }
        return cleared;
    });
    unfeature_if_removed(eids);
    const uint64_t through = last_eid_;
    auto point = std::ranges::find_if(clears_, [&](const ClearPoint& p) {
        return p.platform == platform && p.channel == channel;
    });
    if (point != clears_.end()) {
        point->through = through;
    } else {
        clears_.push_back({platform, std::string(channel), through});
    }
    record(chat_changes::Cleared{platform, std::string(channel), through});
}

void ChatBus::set_featured_message(std::optional<ChatEvent> event) {
    std::lock_guard guard(lock_);
    featured_ = event;
    record(chat_changes::Featured{std::move(event)});
}

uint64_t ChatBus::sequence() const {
    std::lock_guard guard(lock_);
    return seq_;
}

uint64_t ChatBus::wait_for_changes(uint64_t after, std::chrono::milliseconds timeout) const {
    std::unique_lock guard(lock_);
    changed_.wait_for(guard, timeout, [&] { return seq_ > after; });
    return seq_;
}

std::optional<ChangesSince> ChatBus::changes_since(uint64_t seq, size_t limit) const {
    std::lock_guard guard(lock_);
    ChangesSince page{{}, seq};
    if (seq >= seq_) {
        return page;  // nothing after it yet
    }
    if (!log_.empty() && log_.front().first > seq + 1) {
        return std::nullopt;  // changes the reader has not seen were dropped
    }
    // Numbers ascend by one, so the first entry after `seq` is found by its distance.
    const uint64_t first = log_.empty() ? 0 : log_.front().first;
    size_t start = seq + 1 > first ? seq + 1 - first : 0;
    for (size_t i = start; i < log_.size() && page.changes.size() < limit; ++i) {
        page.changes.push_back(log_[i].second);
        page.last_seq = log_[i].first;
    }
    return page;
}

HistorySnapshot ChatBus::history_snapshot() const {
    std::lock_guard guard(lock_);
    return {{history_.begin(), history_.end()}, seq_};
}

std::vector<ClearPoint> ChatBus::clear_points() const {
    std::lock_guard guard(lock_);
    return clears_;
}

std::optional<ChatEvent> ChatBus::pinned_message() const {
    std::lock_guard guard(lock_);
    return featured_;
}

}  // namespace tandra::chat
