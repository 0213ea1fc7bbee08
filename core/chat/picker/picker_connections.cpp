#include "chat/picker/picker_connections.h"

#include <mutex>

#include "services/requests/service_holder.h"
#include "services/requests/service_requests.h"

namespace tandra::chat {
namespace {

class ServiceOnly final : public PickerConnections {
  public:
    PickerFetch<json::Array> kick_sources() override { return std::nullopt; }
    PickerFetch<json::Array> twitch_sources() override { return std::nullopt; }
    PickerFetch<std::vector<std::pair<std::string, std::string>>> owncast_emoji() override {
        return std::nullopt;
    }
    json::Array emote_service_sources(std::string_view) override { return {}; }
    json::Array orbisk_7tv_sources() override { return {}; }
    json::Value service_emote_collections() override {
        return service_request_reply(service_holder(), "emote_collections", "", {});
    }
    std::string service_user() override {
        std::shared_ptr<orbisk::StreamingService> client = service_holder().get();
        std::optional<Session> session = client ? client->current_session() : std::nullopt;
        return session ? session->username : std::string();
    }
    json::Array chat_connections() override { return {}; }
};

struct Slot {
    std::mutex lock;  // "picker connections"
    std::shared_ptr<PickerConnections> connections;
};

Slot& slot() {
    static Slot* const made = new Slot();  // read by any thread to the process's end
    return *made;
}

}  // namespace

std::shared_ptr<PickerConnections> service_only_picker_connections() {
    static const std::shared_ptr<PickerConnections> made = std::make_shared<ServiceOnly>();
    return made;
}

std::shared_ptr<PickerConnections> picker_connections() {
    std::lock_guard hold(slot().lock);
    return slot().connections ? slot().connections : service_only_picker_connections();
}

void set_picker_connections(std::shared_ptr<PickerConnections> connections) {
    std::lock_guard hold(slot().lock);
    slot().connections = std::move(connections);
}

}  // namespace tandra::chat
