#include "output/sink/start/sink_packet.h"

extern "C" {
#include <libavcodec/packet.h>
}

namespace tandra::output {

void PacketFree::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}

}  // namespace tandra::output
