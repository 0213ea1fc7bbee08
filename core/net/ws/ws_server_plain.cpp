// The server connection's plain stream: Beast's WebSocket templates and the opening request over
// a bare TCP socket, instantiated here alone.

#include "net/ws/ws_server_opening.inl"
#include "net/ws/ws_server_stream.inl"

namespace tandra::net::ws_stream {

namespace {

struct PlainOpening {
    static std::expected<websocket::request_type, WsAcceptError> read(
        boost::asio::ip::tcp::socket& transport, Link& link, Clock::time_point deadline) {
        return read_opening_over(transport, link, deadline);
    }
    static void refuse(boost::asio::ip::tcp::socket& transport, Link& link,
                       const WsRefusal& refusal, Clock::time_point deadline) {
        send_refusal_over(transport, link, refusal, deadline);
    }
};

}  // namespace

std::unique_ptr<ServerStream> make_plain_server_stream(boost::asio::ip::tcp::socket socket) {
    return std::make_unique<
        ServerStreamOver<websocket::stream<boost::asio::ip::tcp::socket>, PlainOpening>>(
        std::move(socket));
}

}  // namespace tandra::net::ws_stream
