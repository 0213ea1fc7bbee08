#pragma once
// What the client's and the server's connections share with the code of their WebSocket stream.
// Beast's stream templates are instantiated once for the plain and once for the TLS stream, and
// each instantiation is the bulk of a unit's compile: they live in units of their own (one per
// stream type and side, the TLS openings apart) behind this small interface, so that the
// connections' own logic reads only Asio's event loop and Beast's buffer and error headers.
// Every operation is started here and driven to its end by the connection's loop on its owner's
// thread.

#include <algorithm>
#include <atomic>
#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "net/ws/ws_connection.h"

namespace tandra::net::ws_stream {

using Clock = std::chrono::steady_clock;

// The longest the loop runs at once, so that a stop flag or a deadline is seen in time.
inline constexpr auto drive_slice = std::chrono::milliseconds(50);
// How long a close frame or a TLS shutdown is waited for before the connection is dropped.
inline constexpr auto close_wait = std::chrono::seconds(1);

inline bool stop_set(const std::atomic<bool>* stop) {
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// Runs `io` until `done()`, the deadline or the stop flag; true when done.
template <typename Done>
bool drive(boost::asio::io_context& io, Done done, Clock::time_point deadline,
           const std::atomic<bool>* stop = nullptr) {
    while (!done()) {
        const auto now = Clock::now();
        if (now >= deadline || stop_set(stop)) {
            return false;
        }
        if (io.stopped()) {
            io.restart();
        }
        const auto wait = std::min<Clock::duration>(deadline - now, drive_slice);
        if (io.run_one_for(wait) == 0 && io.stopped() && !done()) {
            return false;  // nothing left to run: the operation cannot complete
        }
    }
    return true;
}

// How an operation started on a stream ended; its completion sets both.
struct Outcome {
    bool done = false;
    boost::beast::error_code error;
};

// The part of a connection's state its stream code works on: the loop that runs every
// operation (declared first, so that it outlives the stream), the buffer messages are read
// into, what the control frames that came while a read was pending left behind, and the read
// that stays pending across calls.
struct Link {
    boost::asio::io_context io;
    boost::beast::flat_buffer buffer;
    std::deque<WsMessage> controls;  // pings and pongs, in order
    bool peer_closed = false;        // the peer's close frame came
    bool open = false;
    bool reading = false;  // `read` is pending
    Outcome read;
    std::string outgoing;  // the message being written, kept until its write ends
};

// An open WebSocket stream, plain or TLS: the operations whose code depends on the stream's
// type. Each start_ call returns at once; its outcome is set when the loop completes it.
class Stream {
  public:
    virtual ~Stream() = default;

    // One whole message into the link's buffer.
    virtual void start_read(Link& link, Outcome& outcome) = 0;
    // `bytes` stays untouched until the outcome is set.
    virtual void start_write(bool text, std::string_view bytes, Outcome& outcome) = 0;
    // The payload is cut to a ping's largest.
    virtual void start_ping(std::string_view payload, Outcome& outcome) = 0;
    // Without a code the frame carries no payload; the reason is cut to what a frame holds.
    virtual void start_close(std::optional<uint16_t> code, std::string_view reason,
                             Outcome& outcome) = 0;
    // Closes the socket under the stream, which ends every pending operation.
    virtual void drop() = 0;

    // Whether the message read last was text.
    virtual bool got_text() const = 0;
    // The code and reason of the peer's close frame, when it carried a code.
    virtual std::optional<std::pair<uint16_t, std::string>> close_reason() const = 0;
};

// What both sides' connections do over their open stream, on the owner's thread.

// One message, or a ping or pong that came first, within `wait`; nothing when none came. A close
// frame ends the stream and comes back as a message of its own.
Result<std::optional<WsMessage>> read_message(Link& link, Stream& stream,
                                              std::chrono::milliseconds wait);
// A text or binary message, or a ping, written whole within `limit`; out of time, the stream is
// dropped.
Result<void> send_message(Link& link, Stream& stream, bool text, std::string_view bytes,
                          Clock::duration limit);
Result<void> send_ping(Link& link, Stream& stream, std::string_view payload,
                       Clock::duration limit);
// The closing handshake, waited for at most close_wait, when the stream is still open.
void close_stream(Link& link, Stream& stream, std::optional<uint16_t> code,
                  std::string_view reason);

}  // namespace tandra::net::ws_stream
