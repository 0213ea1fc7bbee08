#include "control/host/update_restart.h"

#include <system_error>
#include <thread>
#include <utility>

#include "base/thread.h"

namespace tandra {

bool wait_then_restart_into_update(const std::shared_ptr<update::UpdateService>& service,
                                   const std::shared_ptr<RemoteServer>& server,
                                   std::chrono::nanoseconds wait,
                                   const std::function<void()>& pause) {
    if (!service) {
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + wait;
    UpdaterStatus status = service->wait_idle(wait);
    // A pending install ends in a download that starts just after the pending mark is cleared:
    // the waiter looks once more after it sees the mark gone with the update still on offer.
    bool was_pending = false;
    while (std::chrono::steady_clock::now() < until) {
        if (status.install_pending) {
            was_pending = true;
        } else if (was_pending && status.state == UpdateState::available) {
            was_pending = false;
        } else {
            break;
        }
        if (pause) {
            pause();
        } else {
            std::this_thread::sleep_for(update_restart_look);
        }
        status = service->wait_idle(until - std::chrono::steady_clock::now());
    }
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
