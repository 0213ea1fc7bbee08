#pragma once
// tandra-x264's standard output read back: FLV as Annex B parameter sets and access units,
// sent as events to the encoder.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/channel.h"

namespace tandra {

struct X264Header {
    std::vector<uint8_t> parameter_sets;  // each SPS and PPS after 00 00 00 01
};
struct X264PacketEvent {
    std::vector<uint8_t> data;  // Annex B
    int64_t dts_ms = 0;         // the FLV time stamp with its wrap-arounds counted
    int32_t cts_ms = 0;         // signed 24-bit composition offset
    bool keyframe = false;
};
struct X264Ended {
    std::optional<std::string> error;  // none at a clean end
};
using X264Event = std::variant<X264Header, X264PacketEvent, X264Ended>;

// Reads FLV from `fd` through a 1 MiB buffer until its end, an error, or until the receiver is
// gone. Nothing at a clean end, else the error text.
std::optional<std::string> read_x264_flv(int fd, const Sender<X264Event>& events);

}  // namespace tandra
