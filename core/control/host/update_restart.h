#pragma once
// The wait behind a remote "install and restart": once the update service stops working, a
// downloaded update that waits for the restart is handed to the window, which restarts into it.

#include <chrono>
#include <memory>

#include "control/window_requests.h"
#include "update/update_service.h"

namespace tandra {

// How long the waiter waits for the update service to stop working.
inline constexpr std::chrono::nanoseconds update_restart_wait = std::chrono::hours(6);

// Waits while `service` works, at most `wait`. When the update is then downloaded and waits
// for the restart and `server` is a running remote-control server, asks the window
// {"op":"update_restart"} and leaves its answer. Returns whether the window was asked.
bool wait_then_restart_into_update(const std::shared_ptr<update::UpdateService>& service,
                                   const std::shared_ptr<RemoteServer>& server,
                                   std::chrono::nanoseconds wait = update_restart_wait);

// The same on a detached thread "tandra-update-restart", which holds the service and the server
// while it waits. False when no thread could start.
bool start_update_restart_waiter(std::shared_ptr<update::UpdateService> service,
                                 std::shared_ptr<RemoteServer> server,
                                 std::chrono::nanoseconds wait = update_restart_wait);

}  // namespace tandra
