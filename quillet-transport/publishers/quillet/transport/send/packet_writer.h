// How the QUIC client's packets leave: one datagram at a time to a peer address.
#pragma once

#include <sys/socket.h>

#include <cstddef>
#include <cstdint>

namespace quillet::transport {

enum class WriteStatus { kOk, kBlocked, kBlockedDataBuffered, kError };

struct WriteResult {
    WriteStatus status = WriteStatus::kOk;
    int error_code = 0;  // errno of a failed send
};

// The local and remote addresses of a datagram.
struct PacketPath {
    sockaddr_storage local{};
    socklen_t local_length = 0;
    sockaddr_storage remote{};
    socklen_t remote_length = 0;
};

struct PacketParams {
    uint8_t ecn = 0;  // the ECN bits to send with
};

class PacketWriter {
public:
    virtual ~PacketWriter() = default;
    virtual WriteResult WritePacket(const uint8_t* data, size_t length, const PacketPath& path,
                                    const PacketParams& params) = 0;
    virtual bool IsWriteBlocked() const = 0;
    virtual void SetWritable() = 0;
};

}  // namespace quillet::transport
