#include "net/ws/ws_stream.h"

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>

namespace tandra::net::ws_stream {

namespace {

// Runs one write-side operation started by `start` to its end within `limit`.
template <typename Start>
Result<void> finish_write(Link& link, Stream& stream, Clock::duration limit, Start start) {
    if (!link.open) {
        return fail(std::string(ws_not_open));
    }
    Outcome outcome;
    start(outcome);
    const auto done = [&] { return outcome.done; };
    if (!drive(link.io, done, Clock::now() + limit)) {
        link.open = false;
        stream.drop();
        drive(link.io, done, Clock::now() + close_wait);
        return fail("sending timed out");
    }
    if (outcome.error) {
        link.open = false;
        return fail(outcome.error.message());
    }
    return {};
}

}  // namespace

Result<std::optional<WsMessage>> read_message(Link& link, Stream& stream,
                                              std::chrono::milliseconds wait) {
    const auto take_control = [&]() {
        WsMessage message = std::move(link.controls.front());
        link.controls.pop_front();
        return std::optional<WsMessage>(std::move(message));
    };
    if (!link.controls.empty()) {
        return take_control();
    }
    if (!link.open) {
        return fail(std::string(ws_not_open));
    }
    if (!link.reading) {
        link.reading = true;
        link.read = {};
        stream.start_read(link, link.read);
    }
    drive(link.io, [&] { return link.read.done || !link.controls.empty(); }, Clock::now() + wait);
    if (!link.controls.empty()) {
        return take_control();
    }
    if (!link.read.done) {
        return std::optional<WsMessage>();
    }
    link.reading = false;
    const boost::beast::error_code error = std::exchange(link.read, {}).error;
    if (error == boost::beast::websocket::error::closed || (error && link.peer_closed)) {
        link.open = false;
        WsMessage message;
        message.frame = WsFrame::close;
        if (auto reason = stream.close_reason()) {
            message.close_code = reason->first;
            message.close_reason = std::move(reason->second);
        }
        return std::optional<WsMessage>(std::move(message));
    }
    if (error) {
        link.open = false;
        return fail(error.message());
    }
    WsMessage message;
    message.frame = stream.got_text() ? WsFrame::text : WsFrame::binary;
    message.data = boost::beast::buffers_to_string(link.buffer.data());
    link.buffer.consume(link.buffer.size());
    return std::optional<WsMessage>(std::move(message));
}

Result<void> send_message(Link& link, Stream& stream, bool text, std::string_view bytes,
                          Clock::duration limit) {
    link.outgoing.assign(bytes);
    return finish_write(link, stream, limit, [&](Outcome& outcome) {
        stream.start_write(text, link.outgoing, outcome);
    });
}

Result<void> send_ping(Link& link, Stream& stream, std::string_view payload,
                       Clock::duration limit) {
    return finish_write(link, stream, limit,
                        [&](Outcome& outcome) { stream.start_ping(payload, outcome); });
}

void close_stream(Link& link, Stream& stream, std::optional<uint16_t> code,
                  std::string_view reason) {
    if (!link.open) {
        return;
    }
    link.open = false;
    Outcome outcome;
    stream.start_close(code, reason, outcome);
    drive(link.io, [&] { return outcome.done; }, Clock::now() + close_wait);
}

}  // namespace tandra::net::ws_stream
