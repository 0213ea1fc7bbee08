// The WebTransport session and stream as the library's transport offers them (our HTTP/3 client
// over ngtcp2, or an in-memory one in tests). Everything here runs on the connection's loop
// thread. A session owns its streams and its visitor; a stream owns its visitor.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace quillet::webtransport {

using StreamId = uint64_t;
using SessionErrorCode = uint32_t;
using StreamErrorCode = uint64_t;

enum class StatusCode { kOk, kFailedPrecondition, kError };

struct Status {
    StatusCode code = StatusCode::kOk;
    std::string message{};
    bool ok() const { return code == StatusCode::kOk; }
};

struct WriteOptions {
    bool send_fin = false;
    bool buffer_unconditionally = false;
};

struct ReadResult {
    size_t bytes_read = 0;
    bool fin = false;
};

class StreamVisitor {
public:
    virtual ~StreamVisitor() = default;
    virtual void OnCanRead() = 0;
    virtual void OnCanWrite() = 0;
    virtual void OnResetStreamReceived(StreamErrorCode code) = 0;
    virtual void OnStopSendingReceived(StreamErrorCode code) = 0;
    virtual void OnWriteSideInDataRecvdState() = 0;
};

class Stream {
public:
    virtual ~Stream() = default;
    // Appends what is readable to output; fin once the peer's data has all been read.
    virtual ReadResult Read(std::string* output) = 0;
    // Takes a copy of the bytes; refused writes leave nothing behind.
    virtual Status Writev(std::span<const std::string_view> data, const WriteOptions& options) = 0;
    virtual void SetVisitor(std::unique_ptr<StreamVisitor> visitor) = 0;
    virtual StreamVisitor* visitor() = 0;
    virtual StreamId GetStreamId() const = 0;
};

class SessionVisitor {
public:
    virtual ~SessionVisitor() = default;
    virtual void OnSessionReady() = 0;
    virtual void OnSessionClosed(SessionErrorCode code, const std::string& message) = 0;
    virtual void OnIncomingBidirectionalStreamAvailable() = 0;
    virtual void OnIncomingUnidirectionalStreamAvailable() = 0;
    virtual void OnDatagramReceived(std::string_view datagram) = 0;
    virtual void OnCanCreateNewOutgoingBidirectionalStream() = 0;
    virtual void OnCanCreateNewOutgoingUnidirectionalStream() = 0;
};

class Session {
public:
    virtual ~Session() = default;
    virtual bool CanOpenNextOutgoingBidirectionalStream() = 0;
    virtual bool CanOpenNextOutgoingUnidirectionalStream() = 0;
    virtual Stream* OpenOutgoingBidirectionalStream() = 0;
    virtual Stream* OpenOutgoingUnidirectionalStream() = 0;
    virtual Stream* AcceptIncomingBidirectionalStream() = 0;
    virtual Stream* AcceptIncomingUnidirectionalStream() = 0;
    // Null when the stream no longer exists.
    virtual Stream* GetStreamById(StreamId id) = 0;
    virtual void CloseSession(SessionErrorCode code, std::string_view message) = 0;
};

}  // namespace quillet::webtransport
