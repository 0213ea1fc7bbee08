#include "base/ascii.h"
#include "chat/chat_bus.h"

#include <algorithm>

#include "chat/emote_store.h"
#include "chat/history_lookups.h"
#include "chat/platform_keys.h"
#include "chat/text/message_bound.h"

namespace tandra::chat {

namespace {

bool emote_platform(ChatPlatform platform) {
    return platform == ChatPlatform::twitch || platform == ChatPlatform::kick ||
           platform == ChatPlatform::youtube;
}

int64_t system_wall_ms() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return std::max<int64_t>(ms, 0);
}

std::string_view trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

ChatBus::ChatBus(const ServiceEmoteStore* emotes, Clock clock, WallClock wall)
    : emotes_(emotes), clock_(std::move(clock)), wall_(wall ? std::move(wall) : system_wall_ms) {}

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

void ChatBus::flag_own_message(ChatEvent& event) {
    const auto now = clock_();
    std::erase_if(sent_, [&](const SentMessage& sent) {
        return now >= sent.at &&
               std::chrono::duration_cast<std::chrono::seconds>(now - sent.at) >= chat_echo_window;
    });
    if (!is_chat_line(event) || !event.author) {
        return;
    }
    for (const SentMessage& sent : sent_) {
        if (sent.platform == event.platform && sent.text == event.text &&
            (equal_ignoring_ascii_case(sent.channel, event.author->login) ||
             sent.channel == event.author->id)) {
            event.flags.own = true;
            return;
        }
    }
}

uint64_t ChatBus::publish_chat_event(ChatEvent event) {
    bound_chat_event(event);
    resolve_emotes(event);  // outside the lock: it takes the emote sets' own
    std::lock_guard guard(lock_);
    flag_own_message(event);
    return insert_locked(std::move(event));
}

uint64_t ChatBus::publish_or_replace_chat_event(ChatEvent event) {
    bound_chat_event(event);
    resolve_emotes(event);
    std::unique_lock guard(lock_);
    flag_own_message(event);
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
    guard.unlock();
    return publish_chat_event(std::move(event));
}

void ChatBus::edit_chat_message(ChatPlatform platform, std::string_view native_id,
                                std::string_view edited) {
    std::string text(edited);
    const bool cut = cut_text(text, chat_message_limit);
    if (cut) {
        text += chat_cut_mark;
    }
    std::lock_guard guard(lock_);
    std::vector<chat_changes::Edited> edits;
    HistoryCursor cursor(history_);
    while (ChatEvent* row = find_by_native_id(cursor, platform, native_id)) {
        row->text = text;
        row->parts = parts_for(platform, row->channel, text);
        row->flags.edited = true;
        mark_cut(*row, cut);
        edits.push_back({row->eid, row->text, row->parts});
    }
    if (featured_ && std::ranges::any_of(edits, [&](const chat_changes::Edited& edit) {
            return edit.eid == featured_->eid;
        })) {
        featured_->text = text;
        featured_->parts = parts_for(platform, featured_->channel, text);
        mark_cut(*featured_, cut);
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
    HistoryCursor cursor(history_);
    while (ChatEvent* row = find_by_native_id(cursor, platform, native_id)) {
        row->state = chat_states::Deleted{by};
        eids.push_back(row->eid);
    }
    finish_removal(std::move(eids), std::move(by));
}

void ChatBus::mark_user_messages_removed(ChatPlatform platform, std::string_view channel,
                                         std::string_view author_id,
                                         std::optional<std::string> by) {
    std::lock_guard guard(lock_);
    std::vector<uint64_t> eids;
    HistoryCursor cursor(history_);
    while (ChatEvent* row = find_live_by_author(cursor, platform, channel, author_id)) {
        row->state = chat_states::Deleted{by};
        eids.push_back(row->eid);
    }
    finish_removal(std::move(eids), std::move(by));
}

void ChatBus::clear_channel_chat(ChatPlatform platform, std::string_view channel) {
    std::lock_guard guard(lock_);
    std::vector<uint64_t> eids;
    std::erase_if(history_, [&](const ChatEvent& row) {
        const bool cleared =
            row.platform == platform && row.channel == channel && is_chat_line(row);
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
    if (event) {
        bound_chat_event(*event);
    }
    std::lock_guard guard(lock_);
    featured_ = event;
    record(chat_changes::Featured{std::move(event)});
}

void ChatBus::set_connection_state(ChatPlatform platform, Connection state) {
    std::lock_guard guard(lock_);
    const std::string key = platform_map_key(platform);
    if (const auto it = connections_.find(key); it != connections_.end() && it->second == state) {
        return;
    }
    connections_[key] = state;
    std::optional<std::string> account;
    if (const auto channel = channels_.find(key); channel != channels_.end()) {
        account = channel->second;
    }
    record(chat_changes::ConnectionChanged{platform, std::move(state), std::move(account)});
}

void ChatBus::set_platform_channel(ChatPlatform platform, std::string_view channel) {
    const std::string_view text = trimmed(channel);
    if (text.empty()) {
        return;
    }
    std::lock_guard guard(lock_);
    const std::string key = platform_map_key(platform);
    if (const auto it = channels_.find(key); it != channels_.end() && it->second == text) {
        return;
    }
    channels_[key] = std::string(text);
    if (const auto state = connections_.find(key); state != connections_.end()) {
        record(chat_changes::ConnectionChanged{platform, state->second, std::string(text)});
    }
}

void ChatBus::set_pinned_message(ChatPlatform platform, std::optional<Pinned> pinned) {
    if (pinned && cut_text(pinned->text, chat_message_limit)) {
        pinned->text += chat_cut_mark;
    }
    std::lock_guard guard(lock_);
    const std::string key = platform_map_key(platform);
    if (pinned) {
        pinned_[key] = *pinned;
    } else {
        pinned_.erase(key);
    }
    record(chat_changes::PinnedChanged{platform, std::move(pinned)});
}

void ChatBus::set_viewer_count(ChatPlatform platform, std::optional<uint64_t> count) {
    std::lock_guard guard(lock_);
    const std::string key(chat_platform_key(platform));
    if (count) {
        viewers_[key] = *count;
    } else {
        viewers_.erase(key);
    }
}

void ChatBus::note_sent_message(ChatPlatform platform, std::string text) {
    std::lock_guard guard(lock_);
    const auto channel = channels_.find(platform_map_key(platform));
    if (channel == channels_.end()) {
        return;
    }
    sent_.push_back({channel->second, std::move(text), platform, clock_()});
    while (sent_.size() > chat_sent_limit) {
        sent_.pop_front();
    }
}

std::optional<uint64_t> ChatBus::replay_chat_event(uint64_t eid) {
    std::optional<ChatEvent> copy;
    {
        std::lock_guard guard(lock_);
        const auto row = std::ranges::find(history_, eid, &ChatEvent::eid);
        if (row == history_.end()) {
            return std::nullopt;
        }
        copy = *row;
    }
    if (copy->kind < ChatEventKind::follow || copy->kind > ChatEventKind::raid) {
        return std::nullopt;
    }
    copy->native_id.reset();
    copy->flags.replay = true;
    copy->ts = wall_();
    return publish_chat_event(std::move(*copy));
}

std::vector<std::pair<std::string, Connection>> ChatBus::connections_snapshot() const {
    std::lock_guard guard(lock_);
    return {connections_.begin(), connections_.end()};
}

std::vector<std::pair<std::string, std::string>> ChatBus::channels_snapshot() const {
    std::lock_guard guard(lock_);
    return {channels_.begin(), channels_.end()};
}

std::vector<std::pair<std::string, Pinned>> ChatBus::pinned_snapshot() const {
    std::lock_guard guard(lock_);
    return {pinned_.begin(), pinned_.end()};
}

std::vector<std::pair<std::string, uint64_t>> ChatBus::viewer_counts_snapshot() const {
    std::lock_guard guard(lock_);
    return {viewers_.begin(), viewers_.end()};
}

uint64_t ChatBus::sequence() const {
    std::lock_guard guard(lock_);
    return seq_;
}

uint64_t ChatBus::wait_for_changes(uint64_t after, std::chrono::milliseconds timeout,
                                   std::stop_token stop) const {
    // Made before the lock is taken: a stop requested already runs it here, at once. Under the
    // lock, the stop is seen either before the wait or by the notification.
    const std::stop_callback woken(stop, [this] {
        std::lock_guard guard(lock_);
        changed_.notify_all();
    });
    std::unique_lock guard(lock_);
    wait_for_changes_after(guard, changed_, seq_, after, timeout, stop);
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
