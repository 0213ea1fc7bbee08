// YouTube destinations going live: one key per connection, the broadcast of a signed-in
// destination, and the watch for the broadcast YouTube starts on a pasted key.
#include "chat/youtube/youtube_stream_info.h"
#include "chat/youtube/youtube_stream_keys.h"
#include "chat/youtube/youtube_token_slots.h"
#include "chat/youtube/live/youtube_live.h"
#include "secrets/credential_slots.h"

namespace tandra::chat {
namespace {

std::optional<std::string> option_text(const json::Value& options, std::string_view name) {
    const json::Value* member = options.find(name);
    const std::string* text = member != nullptr ? member->if_string() : nullptr;
    return text != nullptr ? std::optional(*text) : std::nullopt;
}

std::chrono::seconds option_delay(const json::Value& options) {
    const json::Value* member = options.find("delay_secs");
    const uint64_t* seconds = member != nullptr ? std::get_if<uint64_t>(&member->data) : nullptr;
    return seconds != nullptr ? std::chrono::seconds(*seconds) : std::chrono::seconds(0);
}

json::Value texts(const std::vector<std::string>& list) {
    json::Array array;
    for (const std::string& text : list) {
        array.emplace_back(text);
    }
    return json::Value(std::move(array));
}

}  // namespace

std::optional<std::string> YouTubeLive::check_key_shared(const std::string& destination,
                                                         const std::string& stream_key,
                                                         const std::vector<std::string>& destinations) {
    std::vector<StreamIdentity> others;
    for (const std::string& other : destinations) {
        if (other != destination) {
            others.push_back(stream_identity(other));
        }
    }
    if (!youtube_identity_shared({stream_key, std::nullopt}, others)) {
        return std::nullopt;
    }
    return "YouTube: another YouTube destination going live uses this same stream key, and YouTube "
           "takes one connection per key. Give each its own key from YouTube Studio (Create \u203a "
           "Go live \u203a Stream key \u203a Create new stream key).";
}

std::optional<std::expected<json::Value, std::string>> YouTubeLive::set_up_broadcast(
    const std::string& destination, const json::Value& options) {
    const std::optional<std::string> stream_id = setup_.slots->read(destination, youtube_stream_word);
    if (!stream_id) {
        return std::nullopt;
    }
    const auto client = client_for(destination);
    if (!client) {
        return std::nullopt;
    }
    const Privacy privacy = parse_privacy(option_text(options, "privacy").value_or(""));
    const bool keep = option_text(options, "stream_info") == "keep";
    GoLiveStreamInfo info = stream_info(keep);
    std::string channel = setup_.slots->read(destination, youtube_channel_word)
                              .value_or(option_text(options, "name").value_or("Live"));
    BroadcastRequest request;
    request.stream_id = *stream_id;
    request.title = broadcast_title(info.title, channel);
    request.ending = ending_broadcasts();
    request.category_id = info.category_id;
    request.tags = info.tags;
    request.keep_texts = info.not_sent;
    request.privacy = privacy;
    auto prepared = prepare_broadcast(*client, request, setup_.now_ms());
    if (!prepared) {
        return std::expected<json::Value, std::string>(
            std::unexpect, "YouTube: couldn't set up the broadcast (" + prepared.error() + ")");
    }
    std::vector<std::string> notes = std::move(info.notes);
    notes.insert(notes.end(), prepared->notes.begin(), prepared->notes.end());
    const std::string privacy_text(privacy_word(privacy));
    log("tandra: YouTube: broadcast " + prepared->id + " (" + (prepared->reused ? "reused" : "new") +
        ", " + privacy_text + "): " + std::to_string(prepared->units) + " quota units to set up");

    ManagedBroadcast made;
    made.broadcast_id = prepared->id;
    made.stream_id = *stream_id;
    made.delay = option_delay(options);
    made.client = client;
    made.quota_units->store(prepared->units);
    std::optional<ManagedBroadcast> replaced;
    {
        std::lock_guard guard(managed_lock_);
        if (auto found = managed_.find(destination); found != managed_.end()) {
            replaced = std::move(found->second);
            found->second = made;
        } else {
            managed_.emplace(destination, made);
        }
    }
    if (replaced && replaced->broadcast_id != made.broadcast_id) {
        end_broadcast_later(destination, std::move(*replaced));
    }
    return json::Value(json::Object{{"broadcast_id", prepared->id},
                                    {"notes", texts(notes)},
                                    {"privacy", privacy_text},
                                    {"quota_units", prepared->units},
                                    {"reused", prepared->reused},
                                    {"title", request.title}});
}

void YouTubeLive::register_own_key_watch(const std::string& destination,
                                         const std::string& stream_key, bool keep_stream_info) {
    OwnKeyWatch watch;
    watch.stream_key = stream_key;
    watch.keep_stream_info = keep_stream_info;
    std::lock_guard guard(own_keys_lock_);
    if (auto found = own_keys_.find(destination); found != own_keys_.end()) {
        found->second.stop->store(true);
        found->second = std::move(watch);
    } else {
        own_keys_.emplace(destination, std::move(watch));
    }
}

bool YouTubeLive::start_own_key_watch(const std::string& destination) {
    const std::optional<OwnKeyWatch> watch = own_key_watch(destination);
    if (!watch) {
        return false;
    }
    auto client = client_for(destination);
    if (!client) {
        log("tandra: YouTube: " + destination +
            " is live on its own stream key; it isn't signed in, so chat and Stream info stay on "
            "YouTube");
        return false;
    }
    return work_.start("tandra-youtube-own-key",
                       [self = shared_from_this(), destination, client = std::move(client),
                        watch = *watch]() mutable {
                           self->watch_own_key(destination, std::move(client), std::move(watch));
                       });
}

std::vector<std::string> YouTubeLive::adopted_by_others(const std::string& destination) {
    std::vector<std::shared_ptr<OwnKeyWatchState>> states;
    {
        std::lock_guard guard(own_keys_lock_);
        for (const auto& [other, watch] : own_keys_) {
            if (other != destination) {
                states.push_back(watch.state);
            }
        }
    }
    std::vector<std::string> ids;
    for (const auto& state : states) {
        std::lock_guard guard(state->lock);
        if (state->broadcast_id) {
            ids.push_back(*state->broadcast_id);
        }
    }
    return ids;
}

void YouTubeLive::watch_own_key(const std::string& destination,
                                std::shared_ptr<YouTubeClient> client, OwnKeyWatch watch) {
    const std::atomic<bool>& stop = *watch.stop;
    WaitClock clock = setup_.clock;
    // A close of the core stops the watch as its own stop does.
    WaitClock watched{clock.now, [&, sleep = clock.sleep](std::chrono::milliseconds span,
                                                          const std::atomic<bool>& cancel) {
                          const auto step = std::chrono::milliseconds(100);
                          for (auto left = span; left.count() > 0 && !cancel.load() &&
                                                 !work_.stopping().load();
                               left -= step) {
                              sleep(std::min(left, step), cancel);
                          }
                          if (work_.stopping().load()) {
                              watch.stop->store(true);
                          }
                      }};
    const OwnKeyTimings& timings = setup_.own_key;
    OwnKeyResult result = find_own_key_broadcast(
        *client, watch.stream_key, destination,
        [this](const std::string& of) { return adopted_by_others(of); }, stop, timings.first,
        timings.largest, timings.limit, watched);
    uint32_t units = result.units;
    const std::string label = setup_.slots->read(destination, youtube_channel_word).value_or("YouTube");
    if (const auto* failure = std::get_if<std::string>(&result.found)) {
        log("tandra: YouTube: " + destination +
            ": stopped looking for the broadcast on its own stream key (" + *failure +
            "); still streaming (" + std::to_string(units) + " quota units)");
        if (!stop.load()) {
            post_notice(label, "YouTube: you're live with your own stream key, but Studio couldn't "
                               "bring its chat here (" + *failure + "). Your stream isn't affected.");
        }
        return;
    }
    const auto* found = std::get_if<BroadcastRef>(&result.found);
    if (stop.load()) {
        return;
    }
    if (found == nullptr) {
        log("tandra: YouTube: " + destination + ": no live broadcast showed up on its own stream key in " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timings.limit).count()) +
            " s; still streaming, chat and Stream info stay on YouTube (" + std::to_string(units) +
            " quota units)");
        post_notice(label, "YouTube: you're live with your own stream key, but Studio couldn't find "
                           "the broadcast to bring its chat here. Your stream isn't affected; chat "
                           "and title are in YouTube Studio.");
        return;
    }
    {
        std::lock_guard guard(watch.state->lock);
        watch.state->broadcast_id = found->id;
    }
    const std::string chat_text =
        pin_chat(destination, *found) ? "chat follows it" : "chat stays on the horizontal one";
    GoLiveStreamInfo info = stream_info(watch.keep_stream_info);
    std::vector<std::string> problems = std::move(info.notes);
    std::string info_text;
    if (info.not_sent) {
        info_text = "Stream info left as it is on YouTube";
    } else {
        std::optional<std::string> title;
        if (!info.title.empty()) {
            title = broadcast_title(info.title, "");
        }
        if (title || info.category_id || info.tags) {
            auto [updated, spent] =
                apply_stream_info_to_video(*client, found->id, title, info.category_id, info.tags);
            units += spent;
            if (!updated) {
                problems.push_back("Stream info not set (" + updated.error() + ")");
                info_text = "Stream info not set";
            } else {
                problems.insert(problems.end(), updated->begin(), updated->end());
                info_text = "Stream info set";
            }
        } else {
            info_text = "no Stream info to set";
        }
    }
    std::string problem_text;
    for (const std::string& problem : problems) {
        problem_text += "; " + problem;
    }
    log("tandra: YouTube: " + destination + ": found broadcast " + found->id +
        " that YouTube started on its own stream key (" + chat_text + "; " + info_text +
        problem_text + "); " + std::to_string(units) + " quota units");
}

}  // namespace tandra::chat
