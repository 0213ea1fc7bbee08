#pragma once
// The open stream's operations over one Beast stream type. Included only by the units that
// instantiate a stream (one type each), never by the connections' own units.

#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>
#include <utility>

#include "net/ws/ws_stream.h"

namespace tandra::net::ws_stream {

namespace websocket = boost::beast::websocket;

// Asio's own socket and TLS stream under Beast's WebSocket stream: Beast's timed and
// write-coalescing wrappers would double what is instantiated, and every wait is bounded by the
// driving loop anyway.
template <typename Ws, typename Interface>
class StreamOver : public Interface {
  public:
    template <typename... Args>
    explicit StreamOver(Args&&... args) : ws_(std::forward<Args>(args)...) {}

    void start_read(Link& link, Outcome& outcome) override {
        ws_.async_read(link.buffer, [&outcome](boost::beast::error_code e, size_t) {
            outcome.error = e;
            outcome.done = true;
        });
    }

    void start_write(bool text, std::string_view bytes, Outcome& outcome) override {
        ws_.text(text);
        ws_.async_write(boost::asio::buffer(bytes.data(), bytes.size()),
                        [&outcome](boost::beast::error_code e, size_t) {
                            outcome.error = e;
                            outcome.done = true;
                        });
    }

    void start_ping(std::string_view payload, Outcome& outcome) override {
        ping_.assign(payload.data(), std::min(payload.size(), ping_.max_size()));
        ws_.async_ping(ping_, [&outcome](boost::beast::error_code e) {
            outcome.error = e;
            outcome.done = true;
        });
    }

    void start_close(std::optional<uint16_t> code, std::string_view reason,
                     Outcome& outcome) override {
        websocket::close_reason why;
        if (code) {
            why.code = *code;
            why.reason.assign(reason.data(), std::min(reason.size(), why.reason.max_size()));
        }
        ws_.async_close(why, [&outcome](boost::beast::error_code e) {
            outcome.error = e;
            outcome.done = true;
        });
    }

    void drop() override { boost::beast::get_lowest_layer(ws_).close(); }

    bool got_text() const override { return ws_.got_text(); }

    std::optional<std::pair<uint16_t, std::string>> close_reason() const override {
        const websocket::close_reason& reason = ws_.reason();
        if (reason.code == websocket::close_code::none) {
            return std::nullopt;
        }
        return std::pair(static_cast<uint16_t>(reason.code),
                         std::string(reason.reason.data(), reason.reason.size()));
    }

  protected:
    Ws ws_;
    // Kept until the ping is written: Beast holds on to the payload.
    websocket::ping_data ping_;
};

}  // namespace tandra::net::ws_stream
