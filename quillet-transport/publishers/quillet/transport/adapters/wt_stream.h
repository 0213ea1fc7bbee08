// The library's handle of one WebTransport stream and the interface its owner hears it through.
// The transport owns the stream and the visitor installed on it; the handle is owned by whoever
// opened or adopted the stream, and neither side ever reaches the other through a stale pointer.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "quillet/transport/webtransport.h"

namespace quillet::transport {

class WtStream;

struct Chunk {
    const uint8_t* data = nullptr;
    size_t length = 0;
};

class StreamHandler {
public:
    virtual ~StreamHandler() = default;
    virtual void OnReceive(WtStream* stream, const Chunk* chunks, size_t count, size_t total) = 0;
    virtual void OnWriteDone(WtStream* stream, void* cookie) = 0;
    virtual void OnFin(WtStream* stream) = 0;
    virtual void OnReset(WtStream* stream, uint64_t code) = 0;
    virtual void OnWriteClosed(WtStream* stream) = 0;
    virtual void OnStreamGone(WtStream*) {}
    virtual void OnCanWrite(WtStream*) {}
};

namespace detail {
class StreamVisitorImpl;
}

class WtStream {
public:
    explicit WtStream(webtransport::Stream* stream);
    ~WtStream();
    WtStream(const WtStream&) = delete;
    WtStream& operator=(const WtStream&) = delete;

    // When set, the stream is looked up again by id before each write.
    void set_session(webtransport::Session* session) { session_ = session; }

    bool Attach(StreamHandler* handler, bool read_now);
    void Detach();
    bool Write(const uint8_t* bytes, size_t length, bool fin, void* cookie);
    void Finish();

    bool gone() const { return gone_; }
    webtransport::StreamId id() const { return id_; }
    StreamHandler* handler() const { return handler_; }

private:
    friend class detail::StreamVisitorImpl;
    // Looks the stream up again when a session is set; false (and gone) when it no longer exists.
    bool refresh();
    void mark_gone() { gone_ = true; }

    webtransport::Stream* stream_ = nullptr;
    StreamHandler* handler_ = nullptr;
    bool gone_ = false;
    std::atomic<detail::StreamVisitorImpl*> visitor_{nullptr};
    webtransport::Session* session_ = nullptr;
    webtransport::StreamId id_ = 0;
};

}  // namespace quillet::transport
