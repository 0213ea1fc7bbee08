// The streams of a QUIC connection as the HTTP/3 layer uses them (the ngtcp2 client, or a fake
// in tests). Loop thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillet::transport {

class QuicStreams {
public:
    virtual ~QuicStreams() = default;
    virtual std::optional<int64_t> OpenStream(bool unidirectional) = 0;
    // Queued on the stream (kept until acknowledged); false for a stream that is not open.
    virtual bool Send(int64_t stream, std::string_view data, bool fin) = 0;
    virtual uint64_t buffered_bytes(int64_t stream) const = 0;
    virtual uint64_t streams_left(bool unidirectional) const = 0;
};

}  // namespace quillet::transport
