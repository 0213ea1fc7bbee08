#include "control/server/compat_sessions.h"

#include <stdexcept>

#include "control/compat/connection.h"
#include "control/controller/pairing.h"
#include "sysmon/usage_monitor.h"

namespace tandra::control {

namespace {

// The studio's actions as compatibility requests call them.
class CompatActions final : public compat::NativeActions {
  public:
    explicit CompatActions(std::shared_ptr<ControlActions> actions) : actions_(std::move(actions)) {}

    std::optional<std::optional<std::string>> scope(std::string_view id) const override {
        std::optional<ActionEntry> entry = actions_->find(id);
        if (!entry) {
            return std::nullopt;
        }
        return entry->scope;
    }
    std::expected<json::Value, compat::NativeError> run(const std::string& caller,
                                                        std::string_view id,
                                                        const json::Value& params) override {
        if (!actions_->find(id)) {
            return std::unexpected(compat::NativeError{
                rpc_code::unknown_action, "no action \"" + std::string(id) + "\""});
        }
        MethodOutcome outcome = actions_->run(caller, id, params);
        if (!outcome) {
            return std::unexpected(compat::NativeError{outcome.error().code, outcome.error().message});
        }
        return std::move(*outcome);
    }
    std::optional<json::Value> catalog() const override { return actions_->catalog(); }

  private:
    std::shared_ptr<ControlActions> actions_;
};

}  // namespace

ObsListener::Serve compat_sessions(std::shared_ptr<ControlHost> host,
                                   std::shared_ptr<ControllerCore> controller,
                                   std::shared_ptr<ControlActions> actions,
                                   const ObsCompatSettings& settings, const Clock& clock) {
    auto studio = std::make_shared<compat::Studio>();
    studio->host = std::move(host);
    studio->controller = std::move(controller);
    studio->cpu_percent = []() -> std::optional<double> {
        const std::optional<sysmon::UsageSample> sample = sysmon::system_usage_monitor().latest();
        return sample ? std::optional<double>(sample->cpu_percent) : std::nullopt;
    };
    studio->memory_bytes = []() -> std::optional<uint64_t> {
        const std::optional<sysmon::UsageSample> sample = sysmon::system_usage_monitor().latest();
        return sample ? std::optional<uint64_t>(sample->memory_bytes) : std::nullopt;
    };
    if (actions != nullptr) {
        studio->actions = std::make_shared<CompatActions>(std::move(actions));
    }
    std::string salt;
    try {
        salt = compat::random_base64_32();
    } catch (const std::runtime_error&) {
        // No random numbers: no connection can be greeted, each is closed at once.
        return [](net::WsServerConnection& ws, const ObsAdmission&, const IpAddress&, uint16_t,
                  ObsListener&) { ws.close(4000, "system random numbers"); };
    }
    return [studio = std::shared_ptr<const compat::Studio>(std::move(studio)),
            salt = std::move(salt), password = settings.password,
            required = settings.auth_required, clock = &clock](
               net::WsServerConnection& ws, const ObsAdmission& admission, const IpAddress& peer,
               uint16_t peer_port, ObsListener& listener) {
        compat::ConnectionSetup setup;
        setup.studio = studio;
        setup.password = password;
        setup.salt = salt;
        setup.authentication_required = required;
        setup.msgpack = admission.msgpack;
        setup.label = compat::client_label(admission.user_agent, ip_address_text(peer), peer_port);
        setup.listener_stop = &listener.stopping();
        setup.locked_out = [&listener, peer] { return listener.locked_out(peer); };
        setup.authentication_failed = [&listener, peer] { listener.record_failure(peer); };
        setup.clock = clock;
        compat::serve_connection(ws, setup);
    };
}

}  // namespace tandra::control
