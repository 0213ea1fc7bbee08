#pragma once
// The session's UDP socket: one descriptor the session owns, datagrams sent to any address and
// received with a time-out. A datagram longer than the receive buffer is dropped, never handed
// on cut short.

#include <memory>

#include "base/error.h"
#include "whip/session/media_session.h"

namespace tandra::whip {

// Takes ownership of a bound datagram socket's descriptor.
std::unique_ptr<SessionSocket> udp_session_socket(int descriptor);

// A datagram socket bound to `local` (port 0: the system's choice); the system's error text.
Result<int> bind_udp_socket(const SocketAddress& local);

// The address the socket is bound to.
Result<SocketAddress> socket_local_address(int descriptor);

}  // namespace tandra::whip
