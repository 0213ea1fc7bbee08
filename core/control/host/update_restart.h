#pragma once
// The wait behind a remote "install and restart": once the update service stops working, a
// downloaded update that waits for the restart is handed to the window, which restarts into it.

#include <chrono>
#include <functional>
#include <memory>

#include "control/window_requests.h"
#include "update/update_service.h"

namespace tandra {

// How long the waiter waits for the update service to stop working.
inline constexpr std::chrono::nanoseconds update_restart_wait = std::chrono::hours(6);
// How often it looks again while an install waits for the studio to be free (no work runs
// then: the download starts once the studio is free).
inline constexpr std::chrono::nanoseconds update_restart_look = std::chrono::seconds(2);

// Waits while `service` works or an install waits for the studio to be free, at most `wait`.
// When the update is then downloaded and waits for the restart and `server` is a running
// remote-control server, asks the window {"op":"update_restart"} and leaves its answer.
// Returns whether the window was asked.
// `pause`: the wait before each new look; none: `update_restart_look`.
bool wait_then_restart_into_update(const std::shared_ptr<update::UpdateService>& service,
                                   const std::shared_ptr<RemoteServer>& server,
                                   std::chrono::nanoseconds wait = update_restart_wait,
                                   const std::function<void()>& pause = {});

// The same on a detached thread "tandra-update-restart", which holds the service and the server
// while it waits. False when no thread could start.
bool start_update_restart_waiter(std::shared_ptr<update::UpdateService> service,
                                 std::shared_ptr<RemoteServer> server,
                                 std::chrono::nanoseconds wait = update_restart_wait);

}  // namespace tandra
