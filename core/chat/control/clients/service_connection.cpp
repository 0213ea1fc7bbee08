#include "chat/control/clients/service_connection.h"

#include <utility>

#include "chat/orbisk/orbisk_chat.h"

namespace tandra::chat {
namespace {

class ServiceConnection final : public ServiceChat {
  public:
    explicit ServiceConnection(OrbiskChatHandle handle) : handle_(std::move(handle)) {}
    ~ServiceConnection() override { stop(std::chrono::milliseconds(0)); }

    bool stop(std::chrono::milliseconds limit) override {
        std::optional<WorkerHandle> worker;
        {
            std::lock_guard guard(lock_);
            if (handle_.stop) {
                handle_.stop->store(true);
            }
            worker = std::exchange(handle_.worker, std::nullopt);
        }
        // A worker that outlasts the bound owns everything it uses and ends on its own.
        return !worker || worker->join_for(limit).has_value();
    }
    void send(std::string text, std::optional<ChatReplyTo> reply) override {
        send_orbisk_message(handle_, std::move(text), std::move(reply));
    }
    void pin(const ChatEvent& message) override { pin_orbisk_message(handle_, message); }
    void unpin() override { unpin_orbisk_message(handle_); }
    void moderate(std::string login, ServiceModeration kind, uint32_t seconds) override {
        const int action = kind == ServiceModeration::timeout ? 0
                           : kind == ServiceModeration::ban   ? 1
                                                              : 2;
        moderate_orbisk_user(handle_, login, action, seconds);
    }
    void delete_message(std::string native_id) override {
        queue_orbisk_message_delete(handle_, std::move(native_id));
    }
    std::optional<std::string> delete_now(const std::string& native_id) override {
        return delete_orbisk_message_now(handle_, native_id);
    }
    std::expected<json::Value, std::string> command(std::string text,
                                                    std::chrono::milliseconds wait) override {
        return send_chat_command(handle_.sender, std::move(text), wait);
    }
    bool raid_control(std::string session_id, std::string action) override {
        return send_raid_control(handle_.sender, std::move(session_id), std::move(action));
    }

  private:
    std::mutex lock_;  // the worker's handle
    OrbiskChatHandle handle_;
};

}  // namespace

std::unique_ptr<ServiceChat> start_service_connection(std::string base,
                                                      ServiceSessionSource session,
                                                      std::shared_ptr<ChatBus> bus,
                                                      OrbiskConnector connector) {
    auto credentials = std::make_shared<std::function<std::optional<OrbiskCredentials>()>>(
        [session = std::move(session)]() -> std::optional<OrbiskCredentials> {
            std::optional<ServiceSession> signed_in = session ? session() : std::nullopt;
            if (!signed_in) {
                return std::nullopt;
            }
            return OrbiskCredentials{std::move(signed_in->access_token),
                                     std::move(signed_in->channel)};
        });
    return std::make_unique<ServiceConnection>(
        start_orbisk_chat(std::move(base), std::move(credentials), std::move(bus),
                          std::move(connector)));
}

}  // namespace tandra::chat
