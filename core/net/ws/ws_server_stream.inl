#pragma once
// The server side's stream over one Beast stream type; included only by ws_server_plain.cpp and
// ws_server_tls.cpp, each instantiating one type.

#include "net/ws/ws_server_stream.h"
#include "net/ws/ws_stream.inl"

namespace tandra::net::ws_stream {

// `Opening` opens the stream: static upgrade(ws, link, admission, options, deadline), as
// ServerStream::upgrade.
template <typename Ws, typename Opening>
class ServerStreamOver : public StreamOver<Ws, ServerStream> {
  public:
    using StreamOver<Ws, ServerStream>::StreamOver;

    std::expected<void, WsAcceptError> upgrade(Link& link, const WsAdmission& admission,
                                               const WsServerOptions& options,
                                               Clock::time_point deadline) override {
        return Opening::upgrade(this->ws_, link, admission, options, deadline);
    }
};

}  // namespace tandra::net::ws_stream
