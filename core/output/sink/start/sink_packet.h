#pragma once
// One encoded packet on its way to a sink's writing thread: the packet (owned: dropping the
// message unreferences it), the sink's own stream slot (0 is the video) and the time base of its
// timestamps.

#include <cstdint>
#include <memory>

struct AVPacket;

namespace tandra::output {

struct PacketFree {
    void operator()(AVPacket* packet) const;
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

struct EncodedPacket {
    PacketPtr packet;
    uint64_t slot = 0;
    int32_t time_base_num = 1;
    int32_t time_base_den = 1;
};

}  // namespace tandra::output
