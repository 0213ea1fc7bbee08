// The server connection's plain stream: Beast's WebSocket templates over a bare TCP socket,
// instantiated here alone.

#include "net/ws/ws_server_stream.inl"

namespace tandra::net::ws_stream {

std::unique_ptr<ServerStream> make_plain_server_stream(boost::asio::ip::tcp::socket socket) {
    return std::make_unique<ServerStreamOver<websocket::stream<boost::asio::ip::tcp::socket>>>(
        std::move(socket));
}

}  // namespace tandra::net::ws_stream
