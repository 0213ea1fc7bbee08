#include "chat/control/chat_control.h"

#include "chat/chat_bus.h"
#include "chat/control/credential_words.h"
#include "secrets/credential_slots.h"

namespace tandra::chat {
namespace {

// Owncast's and Rumble's workers are waited for before anything else may use their map.
bool stops_under_lock(ChatPlatform platform) {
    return platform == ChatPlatform::owncast || platform == ChatPlatform::rumble;
}

bool keeps_viewer_count(ChatPlatform platform) {
    return platform != ChatPlatform::owncast && platform != ChatPlatform::orbisk;
}

std::string service_base_of(std::string_view address) {
    std::string base(address);
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    while (base.ends_with("/api")) {
        base.resize(base.size() - 4);
    }
    return base;
}

}  // namespace

uint64_t SimulationSignal::advance() {
    uint64_t before = 0;
    {
        std::lock_guard guard(lock);
        before = generation.fetch_add(1);
    }
    changed.notify_all();
    return before;
}

bool SimulationSignal::pause_while(uint64_t run, std::chrono::steady_clock::duration pause) {
    std::unique_lock guard(lock);
    changed.wait_for(guard, pause, [&] { return generation.load() != run; });
    return generation.load() == run;
}

ChatControl::ChatControl(ChatControlSetup setup) : setup_(std::move(setup)) {}

ChatControl::~ChatControl() { close(); }

ChatControl::PlatformMap& ChatControl::map_of(ChatPlatform platform) const {
    switch (platform) {
        case ChatPlatform::owncast:
            return owncast_;
        case ChatPlatform::rumble:
            return rumble_;
        case ChatPlatform::kick:
            return kick_;
        case ChatPlatform::twitch:
            return twitch_;
        case ChatPlatform::youtube:
        case ChatPlatform::orbisk:
            break;
    }
    return youtube_;
}

void ChatControl::release(ChatPlatform platform,
                          std::shared_ptr<PlatformConnection> connection) const {
    if (!connection) {
        return;
    }
    connection->stop(setup_.stop_limit);
    if (keeps_viewer_count(platform)) {
        setup_.bus->set_viewer_count(platform, std::nullopt);
    }
}

bool ChatControl::insert(ChatPlatform platform, std::string destination,
                         std::shared_ptr<PlatformConnection> connection) {
    PlatformMap& map = map_of(platform);
    std::shared_ptr<PlatformConnection> replaced;
    bool refused = false;
    {
        std::lock_guard guard(map.lock);
        if (closed_.load()) {
            refused = true;  // a control that closes keeps nothing new
            replaced = std::move(connection);
        } else {
            auto [at, added] = map.open.try_emplace(std::move(destination), connection);
            if (!added) {
                replaced = std::exchange(at->second, std::move(connection));
            }
            if (stops_under_lock(platform)) {
                release(platform, std::exchange(replaced, nullptr));
            }
        }
    }
    release(platform, std::move(replaced));
    return !refused;
}

bool ChatControl::close_connection(ChatPlatform platform, std::string_view destination) {
    PlatformMap& map = map_of(platform);
    std::shared_ptr<PlatformConnection> removed;
    {
        std::lock_guard guard(map.lock);
        auto found = map.open.find(destination);
        if (found == map.open.end()) {
            return false;
        }
        removed = std::move(found->second);
        map.open.erase(found);
        if (stops_under_lock(platform)) {
            release(platform, std::move(removed));
        }
    }
    release(platform, std::move(removed));
    return true;
}

std::vector<ChatControl::Entry> ChatControl::connections(ChatPlatform platform) const {
    const PlatformMap& map = map_of(platform);
    std::lock_guard guard(map.lock);
    return {map.open.begin(), map.open.end()};
}

bool ChatControl::has_connection(ChatPlatform platform) const {
    const PlatformMap& map = map_of(platform);
    std::lock_guard guard(map.lock);
    return !map.open.empty();
}

void ChatControl::with_connections(
    ChatPlatform platform, const std::function<void(const std::vector<Entry>&)>& use) const {
    const PlatformMap& map = map_of(platform);
    std::lock_guard guard(map.lock);
    use(std::vector<Entry>(map.open.begin(), map.open.end()));
}

std::shared_ptr<ServiceChat> ChatControl::service_chat() const {
    std::lock_guard guard(service_lock_);
    return service_;
}

std::optional<std::string> ChatControl::connect_service_chat(std::string_view address) {
    std::lock_guard guard(service_lock_);
    if (service_ || closed_.load()) {
        return std::nullopt;
    }
    std::string base = service_base_of(address);
    {
        std::lock_guard base_guard(base_lock_);
        base_ = base;
    }
    ServiceSessionSource session = setup_.service_session
                                       ? setup_.service_session
                                       : [] { return std::optional<ServiceSession>(); };
    auto started = setup_.clients->open_service(std::move(base), std::move(session), setup_.bus);
    if (!started) {
        return started.error();
    }
    service_ = std::move(*started);
    return std::nullopt;
}

std::string ChatControl::service_api_base() const {
    std::lock_guard guard(base_lock_);
    return base_.value_or(setup_.service_api_base);
}

void ChatControl::restart_simulation(const std::function<SimulationBody(uint64_t run)>& make) {
    std::lock_guard guard(simulation_lock_);
    const uint64_t run = simulation_->advance() + 1;
    if (simulation_worker_) {
        (void)simulation_worker_->join_for(setup_.stop_limit);
        simulation_worker_.reset();
    }
    SimulationBody body = closed_.load() ? SimulationBody() : make(run);
    if (!body) {
        return;
    }
    if (auto started = start_worker_thread("tandra-chat-simulate", std::move(*body))) {
        simulation_worker_ = std::move(*started);
    }
}

void ChatControl::close() {
    if (closed_.exchange(true)) {
        return;
    }
    restart_simulation([](uint64_t) { return SimulationBody(); });
    for (ChatPlatform platform : {ChatPlatform::owncast, ChatPlatform::rumble, ChatPlatform::kick,
                                  ChatPlatform::twitch, ChatPlatform::youtube}) {
        PlatformMap& map = map_of(platform);
        std::map<std::string, std::shared_ptr<PlatformConnection>, std::less<>> open;
        {
            std::lock_guard guard(map.lock);
            open.swap(map.open);
        }
        for (auto& [destination, connection] : open) {
            release(platform, std::move(connection));
        }
    }
    std::shared_ptr<ServiceChat> service;
    {
        std::lock_guard guard(service_lock_);
        service = std::move(service_);
    }
    if (service) {
        service->stop(setup_.stop_limit);
    }
}

bool ChatControl::closed() const { return closed_.load(); }

TokenSaver token_saver(CredentialSlots& slots, ChatPlatform platform, std::string destination) {
    const TokenWords words = token_words(platform);
    return [&slots, words, destination = std::move(destination)](const std::string& access,
                                                                 const std::string& refresh) {
        (void)slots.write(destination, words.access, access);
        (void)slots.write(destination, words.refresh, refresh);
    };
}

ReaderTokenSaver owncast_reader_saver(CredentialSlots& slots, std::string destination) {
    return [&slots, destination = std::move(destination)](const std::string& token) {
        (void)slots.write(destination, owncast_reader_word, token);
    };
}

}  // namespace tandra::chat
