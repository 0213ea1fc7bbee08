#pragma once
// The client side's stream over one Beast stream type; included only by ws_client_plain.cpp and
// ws_client_tls.cpp, each instantiating one type.

#include <string>

#include "net/ws/ws_client_stream.h"
#include "net/ws/ws_stream.inl"

namespace tandra::net::ws_stream {

// `Opening` opens the stream: static open(ws, link, endpoints, address, host_header, options,
// deadline), as ClientStream::open.
template <typename Ws, typename Opening>
class ClientStreamOver : public StreamOver<Ws, ClientStream> {
  public:
    using StreamOver<Ws, ClientStream>::StreamOver;

    std::expected<void, OpenFailure> open(
        Link& link, const boost::asio::ip::tcp::resolver::results_type& endpoints,
        const WsAddress& address, const std::string& host_header, const WsOptions& options,
        Clock::time_point deadline) override {
        return Opening::open(this->ws_, link, endpoints, address, host_header, options, deadline);
    }
};

}  // namespace tandra::net::ws_stream
