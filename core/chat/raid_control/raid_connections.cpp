#include "chat/raid_control/raid_connections.h"

#include <mutex>
#include <utility>

namespace tandra::chat {
namespace {

class NoConnections final : public RaidConnections {
  public:
    bool service_chat_connected() override { return false; }
    std::expected<json::Value, std::string> service_chat_command(std::string_view,
                                                                 std::chrono::milliseconds) override {
        return std::unexpected(std::string("Orbisk chat isn't connected"));
    }
    std::expected<void, std::string> service_raid_control(std::string_view,
                                                          std::string_view) override {
        return std::unexpected(std::string("Orbisk chat isn't connected"));
    }
    bool with_twitch_client(const std::function<void(TwitchClient&)>&) override { return false; }
};

struct Slot {
    std::mutex lock;  // "raid connections"
    std::shared_ptr<RaidConnections> connections;
};

Slot& slot() {
    static Slot* const made = new Slot();  // read by worker threads to the process's end
    return *made;
}

}  // namespace

std::shared_ptr<RaidConnections> no_raid_connections() {
    static const std::shared_ptr<RaidConnections> none = std::make_shared<NoConnections>();
    return none;
}

std::shared_ptr<RaidConnections> raid_connections() {
    std::lock_guard hold(slot().lock);
    return slot().connections ? slot().connections : no_raid_connections();
}

void set_raid_connections(std::shared_ptr<RaidConnections> connections) {
    std::lock_guard hold(slot().lock);
    slot().connections = std::move(connections);
}

}  // namespace tandra::chat
