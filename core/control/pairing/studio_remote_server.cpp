#include "control/pairing/studio_remote_server.h"

#include "control/pairing/pairing_offer.h"
#include "control/pairing/settings_changes.h"

namespace tandra::control {

StudioRemoteServer::StudioRemoteServer(const RemoteServerSetup& setup, CoreAttacher attach,
                                       std::shared_ptr<chat::ChatBus> chat_bus,
                                       ControlServerOptions options)
    : attach_(std::move(attach)), controller_(start_controller(setup.host, std::move(chat_bus))) {
    options.controller = controller_->shared_core();
    server_ = ControlServer::start(setup.host, setup.folder, setup.version, std::move(options));
}

StudioRemoteServer::~StudioRemoteServer() {
    stop();
}

json::Value StudioRemoteServer::status() {
    return server_->status();
}

json::Value StudioRemoteServer::apply_settings(const json::Value& settings) {
    return apply_control_settings(*server_, settings);
}

json::Value StudioRemoteServer::begin_pairing() {
    return start_pairing(*server_);
}

void StudioRemoteServer::cancel_pairing() {
    server_->cancel_pairing();
}

json::Value StudioRemoteServer::renew_local_token() {
    return server_->renew_local_token();
}

json::Value StudioRemoteServer::renew_relay_identity() {
    return server_->renew_relay_secret();
}

json::Value StudioRemoteServer::remove_device(const std::string& device) {
    return server_->revoke_device(device);
}

json::Value StudioRemoteServer::set_device_access(const std::string& device,
                                                  const json::Value& change) {
    return set_device_scopes(*server_, device, change);
}

void StudioRemoteServer::core_attached(TandraCore* core) {
    if (controller_ != nullptr && attach_) {
        attach_(controller_->core(), core);
    }
}

void StudioRemoteServer::wake() {
    if (controller_ != nullptr) {
        wake_tick(controller_->core().tick_wake);
    }
}

void StudioRemoteServer::stop() {
    server_->stop();
    controller_.reset();
}

RemoteServerMaker studio_remote_server_maker(CoreAttacher attach,
                                             std::shared_ptr<chat::ChatBus> chat_bus) {
    return [attach = std::move(attach), chat_bus = std::move(chat_bus)](const RemoteServerSetup& setup) {
        return std::make_shared<StudioRemoteServer>(setup, attach, chat_bus);
    };
}

}  // namespace tandra::control
