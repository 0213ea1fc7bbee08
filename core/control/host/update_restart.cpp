#include "control/host/update_restart.h"

#include <system_error>
#include <thread>
#include <utility>

#include "base/thread.h"

namespace tandra {

bool wait_then_restart_into_update(const std::shared_ptr<update::UpdateService>& service,
                                   const std::shared_ptr<RemoteServer>& server,
                                   std::chrono::nanoseconds wait) {
    if (!service) {
        return false;
    }
    const UpdaterStatus status = service->wait_idle(wait);
    if (status.state != UpdateState::ready || !server) {
        return false;
    }
    (void)ask_studio_window(json::Object{{"op", "update_restart"}});
    return true;
}

bool start_update_restart_waiter(std::shared_ptr<update::UpdateService> service,
                                 std::shared_ptr<RemoteServer> server,
                                 std::chrono::nanoseconds wait) {
    try {
        std::thread([service = std::move(service), server = std::move(server), wait]() mutable {
            set_current_thread_name("tandra-update-restart");
            (void)wait_then_restart_into_update(service, server, wait);
            service.reset();
            server.reset();
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace tandra
