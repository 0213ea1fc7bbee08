#pragma once
// One encoded packet on its way to a sink: the FFmpeg packet (owned: it is unreferenced when the
// record ends, also when it is still queued as its channel ends), the output stream slot it
// belongs to (0 is the video stream, the others sound), the time base of its timestamps and, for
// a picture, when it is to be seen.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

struct AVPacket;

namespace tandra::output {

struct PacketFree {
    void operator()(AVPacket* packet) const;
};
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;

struct PacketTimeBase {
    int32_t num = 1;
    int32_t den = 1;
    friend bool operator==(const PacketTimeBase&, const PacketTimeBase&) = default;
};

struct EncodedPacket {
    PacketPtr packet;
    uint64_t slot = 0;
    PacketTimeBase time_base;
    // A picture's own instant on the program's time line, later by the stream delay in front of
    // the sink: a sink says its first picture went out then, however late a starved encoder
    // handed it over. None for sound, and where the encode has no time line.
    std::optional<std::chrono::steady_clock::time_point> shown_at;

    // The packet's data size in bytes (0 for none).
    size_t size() const;
    bool keyframe() const;
};

// A new reference to `packet`'s data with its times and flags; no packet when FFmpeg has no
// memory.
PacketPtr share_packet(const AVPacket& packet);

// The same as an `EncodedPacket` of `slot` in `time_base`; an empty packet when FFmpeg has no
// memory.
EncodedPacket encoded_packet(const AVPacket& packet, uint64_t slot, PacketTimeBase time_base);

}  // namespace tandra::output
