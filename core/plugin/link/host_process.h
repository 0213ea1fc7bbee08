#pragma once
// Starting a plug-in host on a private connection. The studio makes a Unix socket pair; the
// host's end becomes the host's descriptor 3 and the host is started with "--connect fd:3". The
// socket has no name, so no other process can connect to it; the studio's end passes
// credentials, so the process id of every byte's writer is known (LinkOptions::expected_pid).

#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "plugin/shared/unique_fd.h"

namespace tandra::plugin::link {

inline constexpr int host_socket_descriptor = 3;

struct StartedHost {
    pid_t pid = 0;
    UniqueFd socket;  // the studio's end
};

// Starts `program` with "--connect", "fd:3" and then `arguments`. The host inherits no other
// descriptor of the studio.
Result<StartedHost> start_host_process(const std::string& program,
                                       std::span<const std::string> arguments);

// The host's side: its end of the connection from its command line ("--connect fd:N").
Result<UniqueFd> host_socket_from_arguments(std::span<const std::string_view> arguments);

}  // namespace tandra::plugin::link
