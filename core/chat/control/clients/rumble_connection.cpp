#include "chat/control/clients/rumble_connection.h"

#include <mutex>
#include <optional>
#include <utility>

#include "chat/control/clients/destination_channel.h"
#include "chat/rumble/rumble_events.h"
#include "chat/rumble/rumble_poller.h"

namespace tandra::chat {
namespace {

class RumbleConnection final : public PlatformConnection {
  public:
    RumbleConnection(std::string api_url, std::string channel, std::shared_ptr<ChatBus> bus,
                     ApiRoad road) {
        chat_.emplace(std::move(api_url), std::move(channel), std::move(bus),
                      rumble_event_reader(), std::move(road));
    }

    bool stop(std::chrono::milliseconds) override {
        std::lock_guard guard(lock_);
        chat_.reset();  // raises the stop flag; the poller ends within a request's time limit
        return true;
    }
    void send(std::string, std::optional<ChatReplyTo>) override {}
    void moderate(ModerationRequest) override {}
    std::optional<uint64_t> viewer_count() override { return std::nullopt; }
    bool can_post() const override { return false; }

  private:
    std::mutex lock_;
    std::optional<RumbleChat> chat_;
};

}  // namespace

std::shared_ptr<PlatformConnection> start_rumble_connection(ConnectionRequest request,
                                                            std::shared_ptr<ChatBus> bus,
                                                            ApiRoad road) {
    std::string channel = destination_channel(request);
    return std::make_shared<RumbleConnection>(std::move(request.address), std::move(channel),
                                              std::move(bus), std::move(road));
}

}  // namespace tandra::chat
