// The client connection's plain stream: Beast's WebSocket templates over a bare TCP socket,
// instantiated here alone.

#include "net/ws/ws_client_stream.inl"

namespace tandra::net::ws_stream {

std::unique_ptr<ClientStream> make_plain_client_stream(boost::asio::io_context& io) {
    return std::make_unique<ClientStreamOver<websocket::stream<boost::asio::ip::tcp::socket>>>(io);
}

}  // namespace tandra::net::ws_stream
