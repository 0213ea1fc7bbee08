#include "chat/youtube/live/youtube_live.h"

#include <chrono>
#include <cstdio>

#include "chat/youtube/youtube_token_slots.h"
#include "chat/web/open_in_browser.h"
#include "chat/youtube/live/process_youtube_work.h"
#include "secrets/credential_slots.h"

namespace tandra::chat {

bool youtube_identity_shared(const StreamIdentity& own, const std::vector<StreamIdentity>& others) {
    for (const StreamIdentity& other : others) {
        if ((own.key && other.key && *own.key == *other.key) ||
            (own.stream_id && other.stream_id && *own.stream_id == *other.stream_id)) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<YouTubeLive> YouTubeLive::make(YouTubeLiveSetup setup) {
    return std::make_shared<YouTubeLive>(std::move(setup));
}

YouTubeLive::YouTubeLive(YouTubeLiveSetup setup) : setup_(std::move(setup)) {
    if (!setup_.chats) {
        setup_.chats = std::make_shared<YouTubeChatMap>();
    }
    if (!setup_.now_ms) {
        setup_.now_ms = [] {
            const auto since = std::chrono::system_clock::now().time_since_epoch();
            return std::max<int64_t>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
        };
    }
}

void YouTubeLive::log(const std::string& line) const {
    if (setup_.log) {
        setup_.log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

GoLiveStreamInfo YouTubeLive::stream_info(bool keep) const {
    if (!setup_.stream_info) {
        GoLiveStreamInfo none;
        none.not_sent = keep;
        return none;
    }
    return setup_.stream_info(keep);
}

void YouTubeLive::post_notice(const std::string& label, const std::string& text) {
    std::shared_ptr<ChatBus> bus = setup_.bus ? setup_.bus() : nullptr;
    if (bus) {
        post_youtube_notice(*bus, label, text);
    }
}

std::shared_ptr<YouTubeClient> YouTubeLive::client_from_slots(const std::string& destination) {
    const std::optional<std::string> access = setup_.slots->read(destination, youtube_access_word);
    const std::optional<std::string> refresh = setup_.slots->read(destination, youtube_refresh_word);
    if (!access || !refresh) {
        return nullptr;
    }
    return new_shared_youtube_client(setup_.endpoints, setup_.app, {*access, *refresh},
                                     youtube_token_saver(*setup_.slots, destination));
}

std::shared_ptr<YouTubeClient> YouTubeLive::client_for(const std::string& destination) {
    std::shared_ptr<YouTubeClient> open;
    setup_.chats->with_chat(destination, [&](YouTubeChatHandle& chat) { open = chat.client; });
    return open ? open : client_from_slots(destination);
}

StreamIdentity YouTubeLive::stream_identity(const std::string& destination) {
    {
        std::lock_guard guard(own_keys_lock_);
        if (auto found = own_keys_.find(destination); found != own_keys_.end()) {
            return {found->second.stream_key, std::nullopt};
        }
    }
    return {setup_.slots->read_stream_key(destination),
            setup_.slots->read(destination, youtube_stream_word)};
}

std::vector<std::string> YouTubeLive::other_open_stream_ids(const std::string& destination) {
    std::vector<std::string> ids;
    for (const std::string& other : setup_.chats->open_destinations()) {
        if (other != destination) {
            if (auto stream = setup_.slots->read(other, youtube_stream_word)) {
                ids.push_back(std::move(*stream));
            }
        }
    }
    return ids;
}

bool YouTubeLive::close(std::chrono::milliseconds bound) {
    {
        std::lock_guard guard(own_keys_lock_);
        for (auto& [destination, watch] : own_keys_) {
            watch.stop->store(true);
        }
    }
    return work_.stop_and_join(bound);
}

std::vector<std::string> YouTubeLive::ending_broadcasts() {
    std::lock_guard guard(ending_lock_);
    return ending_;
}

std::optional<std::string> YouTubeLive::pinned_broadcast_id(const std::string& destination) {
    return setup_.chats->pin_of(destination);
}

std::optional<std::string> YouTubeLive::live_destination() {
    return setup_.chats->live_destination();
}

std::optional<ManagedBroadcast> YouTubeLive::managed_broadcast(const std::string& destination) {
    std::lock_guard guard(managed_lock_);
    auto found = managed_.find(destination);
    return found == managed_.end() ? std::nullopt : std::optional(found->second);
}

std::optional<OwnKeyWatch> YouTubeLive::own_key_watch(const std::string& destination) {
    std::lock_guard guard(own_keys_lock_);
    auto found = own_keys_.find(destination);
    return found == own_keys_.end() ? std::nullopt : std::optional(found->second);
}

namespace {

std::mutex process_live_lock;  // "process youtube"
std::shared_ptr<YouTubeLive>& process_live() {
    static std::shared_ptr<YouTubeLive> live;
    return live;
}

}  // namespace

std::shared_ptr<YouTubeLive> process_youtube_live(ProcessYouTubeParts parts) {
    std::lock_guard guard(process_live_lock);
    std::shared_ptr<YouTubeLive>& live = process_live();
    if (!live) {
        YouTubeLiveSetup setup;
        setup.slots = &credential_slots();
        setup.endpoints = parts.endpoints ? std::move(*parts.endpoints) : youtube_endpoints();
        setup.app = parts.app ? std::move(*parts.app) : youtube_build_app();
        setup.open_browser = open_in_browser_text;
        setup.chats = parts.chats ? std::move(parts.chats) : process_youtube_chats();
        setup.stream_info = std::move(parts.stream_info);
        setup.bus = std::move(parts.bus);
        live = YouTubeLive::make(std::move(setup));
    }
    return live;
}

bool close_process_youtube_work(std::chrono::milliseconds bound) {
    std::shared_ptr<YouTubeLive> live;
    {
        std::lock_guard guard(process_live_lock);
        live = process_live();
    }
    return !live || live->close(bound);
}

}  // namespace tandra::chat
