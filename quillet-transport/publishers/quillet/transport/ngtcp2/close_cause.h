// Why a session ended, in words a streamer can act on: the server, this end, a lost path, or a
// computer that could not send.
#pragma once

#include <cstdint>
#include <string>

#include "quillet/transport/adapters/wt_connection.h"

namespace quillet::transport::ngtcp2 {

struct CloseFacts {
    bool have_client = false;       // a QUIC client exists
    bool session = false;           // a WebTransport session exists
    bool connected = false;         // the QUIC connection is still up
    bool closed_by_us = false;      // this end closed the session
    bool peer_closed = false;       // the server sent CONNECTION_CLOSE
    bool peer_application = false;  // ... with an application error code
    uint64_t peer_code = 0;
    std::string peer_details{};
    bool idle_timeout = false;      // the connection ended by its idle time-out
    std::string local_error{};      // why this end ended it otherwise
    int send_error = 0;             // a fatal send error of the writer, 0 when none
    uint64_t refusals = 0;          // packets the system refused for a moment
    int64_t longest_hold_ms = 0;
    uint64_t dropped = 0;
};

WtConnection::CloseCause ExplainClose(const CloseFacts& facts);
// Longer than 200 bytes: the first 200 and "...", cut before a UTF-8 character that would not
// fit whole.
std::string ClipDetails(const std::string& details);
// The RFC 9000 name of a transport error code ("PROTOCOL_VIOLATION"), or the application code.
std::string QuicErrorName(uint64_t code, bool application);

}  // namespace quillet::transport::ngtcp2
