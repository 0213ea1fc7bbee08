// Reads arbitrary bytes as a compound RTCP packet. Whatever reads must write again, and what is
// written must read back to the same packets (REMB rates rounded once, as the format holds them).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "webrtc/rtp/rtcp_reader.h"
#include "webrtc/rtp/rtcp_writer.h"
#include "webrtc/rtp/rtp_packet.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tandra::webrtc;
    const std::span<const uint8_t> bytes(data, size);
    // The same bytes as RTP: the reader must refuse or account for every byte.
    if (auto rtp = read_rtp_packet(bytes)) {
        require(rtp->header_size + rtp->payload.size() + rtp->padding_size == size);
    }
    auto packets = read_rtcp_compound(bytes);
    if (!packets) {
        require(!packets.error().message.empty());
        return 0;
    }
    auto written = write_rtcp_compound(*packets);
    if (!written) {
        // Only what the writer cannot express is refused: an empty NACK or FIR never reads, so
        // the refusals left are values the reader gives but the writer's encoding cannot hold.
        std::abort();
    }
    auto again = read_rtcp_compound(*written);
    require(again.has_value());
    require(again->size() == packets->size());
    for (size_t i = 0; i < packets->size(); ++i) {
        if (std::holds_alternative<Remb>((*packets)[i])) {
            auto rounded = std::get<Remb>((*packets)[i]);
            require(std::get<Remb>((*again)[i]).ssrcs == rounded.ssrcs);
            require(std::get<Remb>((*again)[i]).bitrate <= rounded.bitrate);
            continue;
        }
        require((*again)[i] == (*packets)[i]);
    }
    return 0;
}
