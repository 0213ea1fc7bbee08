#include "chat/raid_control/raid_control.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/unicode.h"
#include "chat/platform_keys.h"
#include "chat/raid_control/raid_providers.h"
#include "chat/raid_control/raid_texts.h"

namespace tandra::chat {

namespace {

constexpr int64_t poll_every_ms = 2000;
constexpr int64_t twitch_grace_ms = 45000;
constexpr int64_t other_grace_ms = 25000;
constexpr int64_t sent_here_reach_ms = 600000;

bool counts_down(const PlatformRaid& raid) { return raid.phase == RaidPhase::counting_down; }

bool same_record(const PlatformRaid& a, const PlatformRaid& b) {
    return raid_state_to_json(a) == raid_state_to_json(b);
}

json::Value seconds_left(const PlatformRaid& raid, int64_t now) {
    if (!raid.ends_at_ms) {
        return json::Value(nullptr);
    }
    const int64_t left = *raid.ends_at_ms - now;
    return json::Value(left > 0 ? (left + 999) / 1000 : int64_t{0});
}

json::Value platform_raid_json(const PlatformRaid& raid, bool send_now_supported, int64_t now) {
    json::Value out = raid_state_to_json(raid);
    json::Object& object = *out.if_object();
    object["platform_name"] = json::Value(chat_platform_display_name(raid.platform));
    object["send_now"] = json::Value(send_now_supported && counts_down(raid));
    object["seconds_left"] = seconds_left(raid, now);
    return out;
}

void log_raid_line(const std::string& text) {
    std::fprintf(stderr, "tandra: raid: %s\n", text.c_str());
}

// Folds the chat's raid signals for the raid's platform into the copy while it counts down.
void apply_signals(PlatformRaid& raid, const std::vector<RaidSignal>& signals) {
    RaidInProgress progress;
    progress.target = raid.target.login;
    progress.countdown_ends_at = raid.ends_at_ms;
    progress.viewer_count = raid.viewers;
    apply_raid_signals(progress, signals);
    raid.ends_at_ms = progress.countdown_ends_at;
    if (progress.state == chat::RaidState::launched) {
        raid.phase = RaidPhase::sent;
        raid.viewers = progress.viewer_count;
    } else if (progress.state == chat::RaidState::cancelled) {
        raid.phase = RaidPhase::cancelled;
        raid.note = progress.message;
    }
}

}  // namespace

RaidControl::RaidControl(RaidControlSetup setup)
    : providers_(setup.providers ? std::move(setup.providers) : RaidProviderLookup(raid_provider_for)),
      clock_(setup.clock ? std::move(setup.clock) : std::function<int64_t()>(now_unix_ms)),
      signals_(setup.signals != nullptr ? setup.signals : &raid_signals()),
      provider_ids_(setup.provider_ids ? std::move(setup.provider_ids)
                                       : std::function<std::vector<std::string>()>(raid_provider_ids)),
      watcher_pause_(setup.watcher_pause),
      watcher_thread_(setup.watcher_thread) {}

RaidControl::~RaidControl() { stop(); }

RaidControl::Entry* RaidControl::find_entry(List& list, uint64_t id) {
    for (Entry& entry : list.entries) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

json::Value RaidControl::start_raids(const std::vector<RaidRequest>& requests) {
    if (requests.empty()) {
        return error_json("Choose a channel to raid");
    }
    {
        auto list = list_.strict();
        if (std::ranges::any_of(list->entries, [](const Entry& e) { return counts_down(e.raid); })) {
            return raid_error_json(raid_error(RaidErrorKind::refused,
                                              "A raid is already counting down. Cancel it first."));
        }
    }
    for (size_t i = 0; i < requests.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (requests[j].platform == requests[i].platform) {
                return error_json("One raid per platform: " + requests[i].platform +
                                  " is in it twice");
            }
        }
    }
    struct Prepared {
        RaidRequest request;
        std::shared_ptr<RaidProvider> provider;
        RaidOptions options;
        std::optional<RaidError> failure;
    };
    std::vector<Prepared> prepared;
    for (const RaidRequest& request : requests) {
        Prepared item{request, nullptr, {}, std::nullopt};
        auto provider = providers_(request.platform);
        if (!provider) {
            item.failure = provider.error();
        } else if (auto options = (*provider)->options(); !options) {
            item.failure = options.error();
        } else {
            item.provider = *provider;
            item.options = *options;
        }
        prepared.push_back(std::move(item));
    }
    std::optional<uint32_t> fixed;
    for (const Prepared& item : prepared) {
        if (item.provider && !item.options.countdown_adjustable) {
            fixed = std::max(fixed.value_or(0), item.options.countdown_seconds);
        }
    }
    if (fixed) {
        for (Prepared& item : prepared) {
            if (item.provider && item.options.countdown_adjustable) {
                const uint32_t low = item.options.countdown_min;
                item.request.countdown_given = true;
                item.request.countdown =
                    std::clamp(*fixed, low, std::max(low, item.options.countdown_max));
            }
        }
    }
    const uint64_t mark = last_raid_signal_seq(*signals_);
    const int64_t started_at = now();
    std::vector<Entry> started;
    std::vector<std::pair<std::string, RaidError>> failures;
    for (Prepared& item : prepared) {
        if (item.provider) {
            auto raid = item.provider->start(item.request, item.request.message,
                                             item.request.countdown_given, item.request.countdown);
            if (raid) {
                Entry entry;
                entry.raid = std::move(*raid);
                entry.provider = item.provider;
                entry.signal_mark = mark;
                entry.last_poll_ms = started_at;
                entry.send_now_supported = item.options.send_now_supported;
                started.push_back(std::move(entry));
                continue;
            }
            item.failure = raid.error();
        }
        failures.emplace_back(item.request.platform, *item.failure);
    }
    if (started.empty()) {
        RaidError first = failures.front().second;
        if (failures.size() > 1) {
            std::string lines;
            for (const auto& [platform, failure] : failures) {
                lines += (lines.empty() ? "" : "\n") + std::string(platform_display_name(platform)) +
                         ": " + failure.message;
            }
            first.message = std::move(lines);
        }
        return raid_error_json(first);
    }
    for (const auto& [platform, failure] : failures) {
        Entry entry;
        entry.raid.platform = platform_from_key(platform);
        entry.raid.phase = RaidPhase::failed;
        entry.raid.note = failure.message;
        entry.send_now_tried = true;
        started.push_back(std::move(entry));
    }
    for (const Entry& entry : started) {
        remember_sent_here(entry.raid);
    }
    {
        auto list = list_.strict();
        for (Entry& entry : started) {
            entry.id = list->next_id++;
        }
        list->entries = std::move(started);
        ++list->generation;
    }
    start_watcher();
    return status_json();
}

json::Value RaidControl::start_single_raid(std::string platform, RaidTarget target,
                                           std::optional<std::string> message,
                                           std::optional<uint32_t> countdown) {
    RaidRequest request{std::move(platform), std::move(target), std::move(message),
                        countdown.has_value(), countdown.value_or(0)};
    return start_raids({request});
}

json::Value RaidControl::send_raids_now() {
    struct Copy {
        uint64_t id;
        PlatformRaid raid;
        std::shared_ptr<RaidProvider> provider;
        bool supported;
    };
    std::vector<Copy> copies;
    {
        auto list = list_.strict();
        for (const Entry& entry : list->entries) {
            if (counts_down(entry.raid)) {
                copies.push_back({entry.id, entry.raid, entry.provider, entry.send_now_supported});
            }
        }
    }
    if (copies.empty()) {
        return raid_error_json(raid_error(RaidErrorKind::refused, "There is no raid counting down."));
    }
    if (std::ranges::none_of(copies, [](const Copy& c) { return c.supported; })) {
        auto answer = send_now_keeping_card(*copies.front().provider, copies.front().raid);
        if (!answer) {
            return raid_error_json(answer.error());
        }
        return raid_error_json(raid_error(RaidErrorKind::unsupported, "Can't send it early here"));
    }
    std::optional<RaidError> first_failure;
    for (const Copy& copy : copies) {
        if (!copy.supported) {
            continue;
        }
        auto answer = send_now_keeping_card(*copy.provider, copy.raid);
        auto list = list_.strict();
        if (Entry* entry = find_entry(*list, copy.id)) {
            entry->send_now_tried = true;
            if (!answer) {
                if (!first_failure) {
                    first_failure = answer.error();
                }
            } else if (counts_down(entry->raid)) {
                remember_sent_here(*answer);
                entry->raid = std::move(*answer);
            }
        }
        ++list->generation;
    }
    if (first_failure) {
        auto list = list_.strict();
        if (std::ranges::none_of(list->entries,
                                 [](const Entry& e) { return e.raid.phase == RaidPhase::sent; })) {
            return raid_error_json(*first_failure);
        }
    }
    return status_json();
}

json::Value RaidControl::cancel_raids() {
    std::vector<std::pair<uint64_t, std::shared_ptr<RaidProvider>>> counting;
    {
        auto list = list_.strict();
        for (const Entry& entry : list->entries) {
            if (counts_down(entry.raid)) {
                counting.emplace_back(entry.id, entry.provider);
            }
        }
    }
    if (counting.empty()) {
        return raid_error_json(raid_error(RaidErrorKind::refused, "There is no raid counting down."));
    }
    std::optional<RaidError> first_failure;
    size_t failed = 0;
    for (const auto& [id, provider] : counting) {
        auto cancelled = provider->cancel();
        if (!cancelled) {
            ++failed;
            if (!first_failure) {
                first_failure = cancelled.error();
            }
            continue;
        }
        auto list = list_.strict();
        if (Entry* entry = find_entry(*list, id); entry && counts_down(entry->raid)) {
            entry->raid.phase = RaidPhase::cancelled;
            entry->raid.ends_at_ms.reset();
            entry->raid.note = "Raid cancelled.";
        }
        ++list->generation;
    }
    if (failed == counting.size()) {
        return raid_error_json(*first_failure);
    }
    return status_json();
}

json::Value RaidControl::dismiss_raid() {
    {
        auto list = list_.strict();
        if (!list->entries.empty() &&
            std::ranges::none_of(list->entries, [](const Entry& e) { return counts_down(e.raid); })) {
            list->entries.clear();
            ++list->generation;
        }
    }
    return status_json();
}

json::Value RaidControl::status_json() {
    const int64_t at = now();
    auto list = list_.strict();
    return status_locked(*list, at);
}

json::Value RaidControl::status_locked(const List& list, int64_t now_ms) const {
    if (list.entries.empty()) {
        return json::Object{{"active", json::Value(false)},
                            {"generation", json::Value(list.generation)},
                            {"raids", json::Value(json::Array{})}};
    }
    json::Array raids;
    for (const Entry& entry : list.entries) {
        raids.push_back(platform_raid_json(entry.raid, entry.send_now_supported, now_ms));
    }
    json::Value out = raids.front();
    json::Object& object = *out.if_object();
    const auto& entries = list.entries;
    auto all = [&](RaidPhase phase) {
        return std::ranges::all_of(entries, [&](const Entry& e) { return e.raid.phase == phase; });
    };
    auto any = [&](RaidPhase phase) {
        return std::ranges::any_of(entries, [&](const Entry& e) { return e.raid.phase == phase; });
    };
    std::string_view phase = any(RaidPhase::counting_down) ? "counting_down"
                             : all(RaidPhase::sent)        ? "sent"
                             : any(RaidPhase::sent)        ? "partial"
                             : all(RaidPhase::cancelled)   ? "cancelled"
                                                           : "failed";
    object["phase"] = json::Value(phase);
    std::optional<int64_t> most_left;
    std::optional<int64_t> latest_end;
    bool send_now = false;
    std::optional<uint64_t> viewers;
    for (const json::Value& raid : raids) {
        if (const auto* left = raid.find("seconds_left"); left && !left->is_null()) {
            const int64_t value = std::get<uint64_t>(left->data);
            most_left = std::max(most_left.value_or(value), value);
        }
        send_now = send_now || *raid.find("send_now")->if_bool();
    }
    for (const Entry& entry : entries) {
        if (counts_down(entry.raid) && entry.raid.ends_at_ms) {
            latest_end = std::max(latest_end.value_or(*entry.raid.ends_at_ms), *entry.raid.ends_at_ms);
        }
        if (entry.raid.viewers) {
            viewers = viewers.value_or(0) + *entry.raid.viewers;
        }
    }
    object["seconds_left"] = most_left ? json::Value(*most_left) : json::Value(nullptr);
    object["ends_at_ms"] = latest_end ? json::Value(*latest_end) : json::Value(nullptr);
    object["send_now"] = json::Value(send_now);
    if (entries.size() >= 2) {
        object["viewers"] = viewers ? json::Value(*viewers) : json::Value(nullptr);
    }
    object["raids"] = json::Value(std::move(raids));
    object["active"] = json::Value(true);
    object["generation"] = json::Value(list.generation);
    return out;
}

bool RaidControl::tick(int64_t now_ms) {
    std::vector<uint64_t> ids;
    {
        auto list = list_.strict();
        for (const Entry& entry : list->entries) {
            ids.push_back(entry.id);
        }
    }
    bool still_counting = false;
    for (const uint64_t id : ids) {
        PlatformRaid copy;
        PlatformRaid before;
        std::shared_ptr<RaidProvider> provider;
        uint64_t mark = 0;
        bool auto_send = false;
        bool poll_due = false;
        {
            auto list = list_.strict();
            Entry* entry = find_entry(*list, id);
            if (entry == nullptr || !counts_down(entry->raid)) {
                continue;
            }
            copy = entry->raid;
            before = entry->raid;
            provider = entry->provider;
            mark = entry->signal_mark;
            const bool due = entry->raid.ends_at_ms && now_ms >= *entry->raid.ends_at_ms;
            auto_send = due && entry->send_now_supported && !entry->send_now_tried;
            poll_due = now_ms - entry->last_poll_ms >= poll_every_ms;
        }
        apply_signals(copy, raid_signals_since(*signals_, copy.platform, mark));
        if (counts_down(copy) && auto_send) {
            if (auto sent = send_now_keeping_card(*provider, copy)) {
                copy = std::move(*sent);
            }
        }
        if (counts_down(copy) && poll_due) {
            if (auto polled = provider->poll(copy)) {
                copy = std::move(*polled);
            }
        }
        const std::optional<int64_t> end = copy.ends_at_ms ? copy.ends_at_ms : before.ends_at_ms;
        const int64_t grace =
            copy.platform == ChatPlatform::twitch ? twitch_grace_ms : other_grace_ms;
        if (counts_down(copy) && end && *end + grace < now_ms) {
            copy.phase = RaidPhase::failed;
            copy.ends_at_ms.reset();
            copy.note = std::string(chat_platform_display_name(copy.platform)) +
                        " didn't confirm the raid went out.";
        }
        auto list = list_.strict();
        Entry* entry = find_entry(*list, id);
        if (entry == nullptr || !counts_down(entry->raid)) {
            continue;  // cancelled or replaced meanwhile: this pass's copy is stale
        }
        if (auto_send) {
            entry->send_now_tried = true;
        }
        if (poll_due) {
            entry->last_poll_ms = now_ms;
        }
        remember_sent_here(copy);
        const bool unchanged = counts_down(copy) && same_record(copy, before);
        entry->raid = std::move(copy);
        if (!unchanged) {
            ++list->generation;
        }
        still_counting = still_counting || counts_down(entry->raid);
    }
    return still_counting;
}

void RaidControl::start_watcher() {
    if (!watcher_thread_) {
        return;
    }
    std::lock_guard hold(watcher_lock_);
    if (watcher_running_.exchange(true)) {
        return;
    }
    if (watcher_ && watcher_->joinable()) {
        watcher_->join();  // the last watcher has cleared its flag and is ending
    }
    {
        std::lock_guard pause(pause_lock_);
        stopping_ = false;
    }
    try {
        watcher_.emplace("tandra-raid", [this] { watch(); });
    } catch (const std::system_error& error) {
        watcher_running_ = false;
        log_raid_line(std::string("couldn't start the raid watcher: ") + error.what());
    }
}

void RaidControl::watch() {
    while (true) {
        const bool more = tick(now());
        if (!more) {
            auto list = list_.strict();
            if (std::ranges::none_of(list->entries,
                                     [](const Entry& e) { return counts_down(e.raid); })) {
                watcher_running_ = false;
                return;
            }
        }
        std::unique_lock pause(pause_lock_);
        if (pause_woken_.wait_for(pause, watcher_pause_, [this] { return stopping_; })) {
            watcher_running_ = false;
            return;
        }
    }
}

void RaidControl::stop() {
    {
        std::lock_guard pause(pause_lock_);
        stopping_ = true;
    }
    pause_woken_.notify_all();
    end_raid_pauses();
    {
        std::lock_guard hold(watcher_lock_);
        if (watcher_ && watcher_->joinable()) {
            watcher_->join();
        }
        watcher_.reset();
        watcher_running_ = false;
    }
    std::vector<RecentWorker> workers;
    {
        std::lock_guard hold(recent_lock_);
        workers = std::move(recent_workers_);
        recent_workers_.clear();
    }
    for (RecentWorker& worker : workers) {
        if (worker.thread.joinable()) {
            worker.thread.join();
        }
    }
    allow_raid_pauses();
}

void RaidControl::remember_sent_here(const PlatformRaid& raid) {
    if (raid.phase != RaidPhase::sent || raid.target.login.empty()) {
        return;
    }
    *sent_here_.strict() = SentHereRecord{raid.target, raid.platform, now()};
}

std::optional<SentHereRecord> RaidControl::sent_here() { return *sent_here_.strict(); }

json::Value RaidControl::check_recent_raid(const json::Value& body) {
    std::chrono::milliseconds limit{2000};
    if (std::optional<uint64_t> given = read_count_member(body, "timeout_ms")) {
        limit = std::chrono::milliseconds(std::clamp<uint64_t>(*given, 50, 10000));
    }
    const int64_t at = now();
    if (std::optional<SentHereRecord> record = sent_here(); record && at - record->sent_at_ms < sent_here_reach_ms) {
        const std::string_view name = chat_platform_display_name(record->platform);
        log_raid_line("already raided " + record->target.login + " on " + std::string(name) + " " +
                      std::to_string((at - record->sent_at_ms) / 1000) +
                      "s ago from Studio: End stream skips the Raid step");
        RecentRaid raid{record->target, record->platform, record->sent_at_ms};
        return json::Object{{"recent", recent_raid_json(raid, "studio", at)}};
    }
    std::vector<std::string> platforms;
    if (const json::Value* listed = body.find("platforms"); listed && listed->is_array()) {
        for (const json::Value& key : *listed->if_array()) {
            if (key.if_string()) {
                platforms.push_back(*key.if_string());
            }
        }
    } else {
        platforms = provider_ids_();
    }
    if (platforms.empty()) {
        return json::Object{{"recent", json::Value(nullptr)}};
    }
    // What the worker hands over; an answer after the time limit lands here unread.
    struct Word {
        std::mutex lock;
        std::condition_variable said;
        bool done = false;
        std::optional<RecentRaid> raid;
        std::optional<std::string> failure;
    };
    auto word = std::make_shared<Word>();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    auto body_of = [word, ended, platforms, providers = providers_] {
        std::optional<RecentRaid> found;
        std::optional<std::string> failure;
        for (const std::string& key : platforms) {
            auto provider = providers(key);
            if (!provider) {
                failure = failure.value_or(std::string(platform_display_name(key)) + ": " +
                                           provider.error().message);
                continue;
            }
            auto recent = (*provider)->recent();
            if (!recent) {
                failure = failure.value_or(std::string(platform_display_name(key)) + ": " +
                                           recent.error());
                continue;
            }
            if (*recent) {
                found = std::move(*recent);
                break;
            }
        }
        {
            std::lock_guard hold(word->lock);
            word->done = true;
            word->raid = std::move(found);
            if (!word->raid) {
                word->failure = std::move(failure);
            }
        }
        word->said.notify_all();
        *ended = true;
    };
    {
        std::lock_guard hold(recent_lock_);
        std::erase_if(recent_workers_, [](RecentWorker& worker) {
            if (!*worker.ended) {
                return false;
            }
            worker.thread.join();
            return true;
        });
        try {
            recent_workers_.push_back({NamedThread("tandra-raid-recent", std::move(body_of)), ended});
        } catch (const std::system_error&) {
            return json::Object{{"recent", json::Value(nullptr)},
                                {"error", json::Value("couldn't ask")}};
        }
    }
    std::unique_lock hold(word->lock);
    if (!word->said.wait_for(hold, limit, [&] { return word->done; })) {
        log_raid_line("no word within " + std::to_string(limit.count()) +
                      " ms on whether a raid already went out; End stream offers the Raid step as "
                      "usual");
        return json::Object{{"recent", json::Value(nullptr)}, {"timed_out", json::Value(true)}};
    }
    if (word->raid) {
        const RecentRaid& raid = *word->raid;
        const int64_t since = raid.at_ms && at > *raid.at_ms ? (at - *raid.at_ms) / 1000 : 0;
        log_raid_line("already raided " + raid.target.login + " on " +
                      std::string(chat_platform_display_name(raid.platform)) +
                      " (the platform says, " + std::to_string(since) +
                      "s ago): End stream skips the Raid step");
        return json::Object{{"recent", recent_raid_json(raid, "platform", now())}};
    }
    if (word->failure) {
        log_raid_line("couldn't tell whether a raid already went out (" + *word->failure +
                      "); End stream offers the Raid step as usual");
        return json::Object{{"recent", json::Value(nullptr)}, {"error", json::Value(*word->failure)}};
    }
    return json::Object{{"recent", json::Value(nullptr)}};
}

RaidControl& raid_control() {
    static RaidControl* const made = new RaidControl();  // stopped at the core's close, never freed
    return *made;
}

}  // namespace tandra::chat
