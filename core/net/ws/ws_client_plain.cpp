// The client connection's plain stream: Beast's WebSocket templates and the opening over a bare
// TCP socket, instantiated here alone.

#include "net/ws/ws_client_opening.inl"
#include "net/ws/ws_client_stream.inl"

namespace tandra::net::ws_stream {

namespace {

using PlainClientWs = websocket::stream<boost::asio::ip::tcp::socket>;

struct PlainClientOpening {
    static std::expected<void, OpenFailure> open(
        PlainClientWs& ws, Link& link,
        const boost::asio::ip::tcp::resolver::results_type& endpoints, const WsAddress& address,
        const std::string& host_header, const WsOptions& options, Clock::time_point deadline) {
        return open_client_over(ws, link, endpoints, address, host_header, options, deadline,
                                [] { return std::expected<void, OpenFailure>(); });
    }
};

}  // namespace

std::unique_ptr<ClientStream> make_plain_client_stream(boost::asio::io_context& io) {
    return std::make_unique<ClientStreamOver<PlainClientWs, PlainClientOpening>>(io);
}

}  // namespace tandra::net::ws_stream
