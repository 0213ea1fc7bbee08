#include "chat/youtube/youtube_chat_reader.h"

#include "base/percent_encoding.h"
#include "chat/chat_bus.h"
#include "chat/workers/chat_notice.h"
#include "chat/workers/json_members.h"
#include "chat/youtube/youtube_chat_items.h"
#include "chat/youtube/youtube_chat_stream.h"
#include "chat/youtube/youtube_stream_info.h"

namespace tandra::chat {

namespace {

using std::chrono::milliseconds;
using Kind = YouTubeErrorKind;

constexpr milliseconds idle_wait{200};

milliseconds doubled(milliseconds wait, milliseconds cap) { return std::min(2 * wait, cap); }

enum class ReadingEnd : uint8_t { Ended, Stopped, SignedOut, ChatOff, NotAllowed, QuotaUsedUp };

struct ReadingOutcome {
    ReadingEnd end = ReadingEnd::Stopped;
    std::string text;
};

class Reader {
  public:
    Reader(std::shared_ptr<YouTubeClient> client, std::string channel, std::shared_ptr<ChatBus> bus,
           std::shared_ptr<const std::atomic<bool>> live, StopFlag stop, ChannelOwnerLearnt on_owner,
           WorkerPause pause)
        : client_(std::move(client)),
          channel_(std::move(channel)),
          bus_(std::move(bus)),
          live_(std::move(live)),
          stop_(std::move(stop)),
          on_owner_(std::move(on_owner)),
          pause_(std::move(pause)),
          timings_(client_->timings),
          search_wait_(timings_.search_wait_first),
          lookup_wait_(timings_.retry_wait_first) {}

    void run() {
        bus_->set_connection_state(ChatPlatform::youtube, connections::Connecting{});
        while (!stop_requested(stop_)) {
            pass();
        }
    }

  private:
    bool live_now() const { return live_ && live_->load(); }
    void wait(milliseconds span) { pause_(stop_, span); }
    void state(Connection connection) {
        bus_->set_connection_state(ChatPlatform::youtube, std::move(connection));
    }

    void pass() {
        const bool live = live_now();
        const bool went_live = live && !was_live_;
        if (went_live) {
            search_wait_ = timings_.search_wait_first;
        }
        std::optional<BroadcastRef> candidate = client_->pinned_broadcast();
        if (candidate && (candidate->liveChatId.empty() || (skip_id_ && candidate->id == *skip_id_))) {
            candidate.reset();
        }
        const bool go = search_ || went_live;
        if (!go && !candidate) {
            wait(idle_wait);
            search_ = false;
            was_live_ = live;
            return;
        }
        std::expected<std::optional<BroadcastRef>, YouTubeError> chosen =
            candidate ? std::expected<std::optional<BroadcastRef>, YouTubeError>(candidate)
                      : find_broadcast(*client_, "active", skip_id_);
        if (!chosen) {
            const YouTubeError& error = chosen.error();
            if (error.kind == Kind::SignedOut || error.kind == Kind::NotAllowed) {
                state(connections::Stopped{youtube_error_text(error)});
                search_ = false;
            } else if (error.kind == Kind::QuotaUsedUp) {
                state(connections::Retrying{youtube_error_text(error)});
                wait(youtube_quota_wait);
                search_ = true;
            } else {
                state(connections::Retrying{youtube_error_text(error)});
                wait(lookup_wait_);
                lookup_wait_ = doubled(lookup_wait_, timings_.retry_wait_max);
                search_ = true;
            }
        } else if (!*chosen || (*chosen)->liveChatId.empty()) {
            state(connections::Live{});
            if (live_now()) {
                wait(search_wait_);
                search_wait_ = doubled(search_wait_, timings_.search_wait_max);
                search_ = true;
            } else {
                search_ = false;
            }
            lookup_wait_ = timings_.retry_wait_first;
        } else {
            const BroadcastRef broadcast = **chosen;
            finish_reading(broadcast, read_chat(broadcast), go);
        }
        was_live_ = live;
    }

    void finish_reading(const BroadcastRef& broadcast, const ReadingOutcome& outcome, bool go) {
        client_->set_followed_broadcast(std::nullopt);
        client_->set_viewer_cache({});
        bus_->set_viewer_count(ChatPlatform::youtube, std::nullopt);
        switch (outcome.end) {
            case ReadingEnd::Ended:
                skip_id_ = broadcast.id;
                if (live_now()) {
                    wait(timings_.search_wait_first);
                    search_ = true;
                } else {
                    search_ = false;
                }
                break;
            case ReadingEnd::Stopped:
                return;
            case ReadingEnd::SignedOut:
                // The pin goes first: whoever sees the chat signed out sees nothing pinned.
                client_->set_pinned_broadcast(std::nullopt);
                state(connections::Stopped{outcome.text});
                search_ = false;
                break;
            case ReadingEnd::ChatOff:
                publish_notice(*bus_, ChatPlatform::youtube, channel_,
                               "YouTube: chat is turned off for this broadcast.");
                skip_id_ = broadcast.id;
                search_ = false;
                break;
            case ReadingEnd::NotAllowed:
                publish_notice(*bus_, ChatPlatform::youtube, channel_,
                               "YouTube: couldn't read this broadcast's chat. " + outcome.text);
                skip_id_ = broadcast.id;
                search_ = false;
                break;
            case ReadingEnd::QuotaUsedUp:
                state(connections::Retrying{youtube_error_text({Kind::QuotaUsedUp, {}, {}})});
                wait(youtube_quota_wait);
                search_ = go;
                break;
        }
        search_wait_ = timings_.search_wait_first;
        lookup_wait_ = timings_.retry_wait_first;
    }

    // One pass of the streamed or polled read: success, or the pass's error.
    std::expected<void, YouTubeError> read_pass(const std::string& path, bool streamed,
                                                PageStats& stats, bool& renew_now) {
        auto on_page = [&](const json::Value& page) {
            read_message_page(page, channel_, *bus_, seen_, page_token_, stats);
        };
        if (!streamed) {
            auto page = send_request(*client_, "GET", path);
            if (!page) {
                return std::unexpected(std::move(page.error()));
            }
            on_page(*page);
            return {};
        }
        const std::string token = client_->current_access_token();
        StreamOutcome outcome =
            read_chat_stream(client_->endpoints.api_base, path, token, timings_.stream_quiet_limit,
                             stop_, on_page, client_->endpoints.road);
        using namespace stream_outcomes;
        if (auto* finished = std::get_if<Finished>(&outcome)) {
            if (!finished->error) {
                return {};
            }
            const json::Value* code = at_json_pointer(*finished->error, "/error/code");
            const auto* number = code != nullptr ? std::get_if<uint64_t>(&code->data) : nullptr;
            const uint16_t status = number != nullptr && *number <= 65535
                                        ? static_cast<uint16_t>(*number)
                                        : 500;
            YouTubeError error = classify_error(status, *finished->error);
            error.reason = read_error_body(*finished->error).reason;
            return std::unexpected(std::move(error));
        }
        if (std::holds_alternative<Stopped>(outcome)) {
            return std::unexpected(YouTubeError{Kind::Other, "stopped", {}});
        }
        if (auto* bad = std::get_if<BadStatus>(&outcome)) {
            if (bad->status == 401 && !renewed_) {
                auto renewed = client_->refresh_access_token(token);
                if (renewed) {
                    renewed_ = true;
                    renew_now = true;
                    return {};
                }
                renewed_ = false;
                return std::unexpected(std::move(renewed.error()));
            }
            YouTubeError error = classify_error(bad->status, bad->body);
            error.reason = read_error_body(bad->body).reason;
            return std::unexpected(std::move(error));
        }
        return std::unexpected(YouTubeError{Kind::Other, std::get<Failed>(outcome).text, {}});
    }

    ReadingOutcome read_chat(const BroadcastRef& broadcast) {
        state(connections::Live{});
        if (on_owner_ && !broadcast.channelId.empty()) {
            on_owner_(channel_, broadcast.channelId);
        }
        client_->set_followed_broadcast(broadcast);
        page_token_.reset();
        milliseconds retry_wait = timings_.retry_wait_first;
        milliseconds empty_wait{0};
        renewed_ = false;
        bool streamed = true;
        while (true) {
            if (stop_requested(stop_)) {
                return {ReadingEnd::Stopped, {}};
            }
            std::string path = std::string("/youtube/v3/liveChat/messages") +
                               (streamed ? "/stream" : "") + "?liveChatId=" +
                               percent_encoded(broadcast.liveChatId) +
                               "&part=id,snippet,authorDetails&profileImageSize=88";
            if (page_token_) {
                path += "&pageToken=" + percent_encoded(*page_token_);
            }
            PageStats stats;
            bool renew_now = false;
            auto done = read_pass(path, streamed, stats, renew_now);
            if (stop_requested(stop_)) {
                return {ReadingEnd::Stopped, {}};
            }
            if (renew_now) {
                streamed = true;
                continue;
            }
            if (done) {
                retry_wait = timings_.retry_wait_first;
                state(connections::Live{});
                if (stats.ended) {
                    return {ReadingEnd::Ended, {}};
                }
                empty_wait = stats.count > 0   ? milliseconds(0)
                             : empty_wait == milliseconds(0)
                                 ? timings_.empty_wait_first
                                 : doubled(empty_wait, timings_.empty_wait_max);
                wait(empty_wait + std::max(stats.interval.value_or(milliseconds(0)),
                                           timings_.poll_wait_min));
                renewed_ = false;
                continue;
            }
            const YouTubeError& error = done.error();
            switch (error.kind) {
                case Kind::SignedOut:
                    return {ReadingEnd::SignedOut, youtube_error_text(error)};
                case Kind::ChatEnded:
                    return {ReadingEnd::Ended, {}};
                case Kind::ChatOff:
                    return {ReadingEnd::ChatOff, {}};
                case Kind::QuotaUsedUp:
                    return {ReadingEnd::QuotaUsedUp, {}};
                case Kind::NotAllowed:
                    return {ReadingEnd::NotAllowed, youtube_error_text(error)};
                case Kind::NotOffered:
                    if (streamed) {
                        streamed = false;
                        continue;
                    }
                    [[fallthrough]];
                case Kind::SlowDown:
                case Kind::Other:
                    state(connections::Retrying{youtube_error_text(error)});
                    wait(std::max(timings_.poll_wait_min, retry_wait));
                    retry_wait = doubled(retry_wait, timings_.retry_wait_max);
                    continue;
            }
        }
    }

    std::shared_ptr<YouTubeClient> client_;
    std::string channel_;
    std::shared_ptr<ChatBus> bus_;
    std::shared_ptr<const std::atomic<bool>> live_;
    StopFlag stop_;
    ChannelOwnerLearnt on_owner_;
    WorkerPause pause_;
    const ClientTimings timings_;
    bool search_ = true;
    bool was_live_ = false;
    milliseconds search_wait_;
    milliseconds lookup_wait_;
    std::optional<std::string> skip_id_;
    SeenIds seen_;
    std::optional<std::string> page_token_;
    bool renewed_ = false;
};

}  // namespace

bool SeenIds::remember(const std::string& id) {
    if (!set_.insert(id).second) {
        return false;
    }
    order_.push_back(id);
    while (order_.size() > youtube_seen_limit) {
        set_.erase(order_.front());
        order_.pop_front();
    }
    return true;
}

void read_message_page(const json::Value& page, const std::string& channel, ChatBus& bus,
                       SeenIds& seen, std::optional<std::string>& page_token, PageStats& stats) {
    if (!page.is_object()) {
        return;
    }
    if (const std::string* token = filled_text_at(page, "nextPageToken")) {
        page_token = *token;
    }
    if (auto interval = json_count_field(page, "pollingIntervalMillis");
        interval && std::get_if<uint64_t>(&page.find("pollingIntervalMillis")->data) != nullptr) {
        stats.interval = milliseconds(static_cast<int64_t>(std::min<uint64_t>(*interval, INT32_MAX)));
    }
    for (const json::Value& item : array_at(page, "items")) {
        const std::string* id = item.is_object() ? filled_text_at(item, "id") : nullptr;
        ItemOutcome outcome = youtube_item_to_event(channel, item);
        const bool upsert = std::holds_alternative<youtube_items::Upsert>(outcome);
        // A tombstone or a ban carries the id of the message it acts on, which was seen as that
        // message: each kind of outcome is remembered apart so that it still applies once.
        if (!upsert && id != nullptr && !seen.remember(std::to_string(outcome.index()) + ":" + *id)) {
            continue;
        }
        ++stats.count;
        if (std::holds_alternative<youtube_items::Ended>(outcome)) {
            stats.ended = true;
        }
        apply_item_outcome(bus, channel, outcome);
    }
    if (const json::Value* offline = page.find("offlineAt"); offline != nullptr && !offline->is_null()) {
        stats.ended = true;
    }
}

void run_youtube_chat_reader(std::shared_ptr<YouTubeClient> client, std::string channel,
                             std::shared_ptr<ChatBus> bus,
                             std::shared_ptr<const std::atomic<bool>> live, StopFlag stop,
                             ChannelOwnerLearnt on_channel_owner, WorkerPause pause) {
    Reader(std::move(client), std::move(channel), std::move(bus), std::move(live), std::move(stop),
           std::move(on_channel_owner), std::move(pause))
        .run();
}

}  // namespace tandra::chat
