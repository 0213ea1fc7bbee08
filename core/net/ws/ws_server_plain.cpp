// The server connection's plain stream: Beast's WebSocket templates and the opening over a bare
// TCP socket, instantiated here alone.

#include "net/ws/ws_server_opening.inl"
#include "net/ws/ws_server_stream.inl"

namespace tandra::net::ws_stream {

namespace {

using PlainServerWs = websocket::stream<boost::asio::ip::tcp::socket>;

struct PlainServerOpening {
    static std::expected<void, WsAcceptError> upgrade(PlainServerWs& ws, Link& link,
                                                      const WsAdmission& admission,
                                                      const WsServerOptions& options,
                                                      Clock::time_point deadline) {
        return upgrade_over(ws, link, admission, options, deadline);
    }
};

}  // namespace

std::unique_ptr<ServerStream> make_plain_server_stream(boost::asio::ip::tcp::socket socket) {
    return std::make_unique<ServerStreamOver<PlainServerWs, PlainServerOpening>>(std::move(socket));
}

}  // namespace tandra::net::ws_stream
