#pragma once
// The remote-control server the studio's entries run: the controller that follows the studio and
// the control server whose sessions read it, made together for one run of the service and
// stopped together. The entries' settings, pairing and device operations reach the server here.

#include <functional>
#include <memory>

#include "control/controller/session/controller.h"
#include "control/server/server.h"
#include "control/window_requests.h"

namespace tandra::control {

// Hands the core's collection to the controller (a null core detaches it).
using CoreAttacher = std::function<void(ControllerCore& controller, TandraCore* core)>;

class StudioRemoteServer final : public RemoteServer {
  public:
    // Starts the controller over the setup's host and the studio's chat bus (none: no chat for
    // remote clients), then the server in the setup's folder.
    StudioRemoteServer(const RemoteServerSetup& setup, CoreAttacher attach,
                       std::shared_ptr<chat::ChatBus> chat_bus, ControlServerOptions options = {});
    ~StudioRemoteServer() override;

    json::Value status() override;
    json::Value apply_settings(const json::Value& settings) override;
    json::Value begin_pairing() override;
    void cancel_pairing() override;
    json::Value renew_local_token() override;
    json::Value renew_relay_identity() override;
    json::Value remove_device(const std::string& device) override;
    json::Value set_device_access(const std::string& device, const json::Value& change) override;
    void core_attached(TandraCore* core) override;
    void wake() override;
    void stop() override;

    ControlServer& server() { return *server_; }

  private:
    CoreAttacher attach_;
    std::unique_ptr<Controller> controller_;
    std::shared_ptr<ControlServer> server_;
};

// The maker the service uses unless a test installs another; each server's controller follows
// the chat bus.
RemoteServerMaker studio_remote_server_maker(CoreAttacher attach,
                                             std::shared_ptr<chat::ChatBus> chat_bus);

}  // namespace tandra::control
