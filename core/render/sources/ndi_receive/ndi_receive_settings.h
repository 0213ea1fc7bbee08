#pragma once
// An NDI source's receiving settings, read from its property bag every frame.

#include <cstdint>
#include <string>
#include <string_view>

#include "model/records/values/property_bag.h"
#include "render/sources/ndi_receive/ndi_receiver.h"

namespace tandra::render {

// The two channels of the sender's sound a source takes, numbered from 1.
struct NdiChannelPair {
    uint16_t first = 1;
    uint16_t second = 2;
    friend bool operator==(const NdiChannelPair&, const NdiChannelPair&) = default;
};

struct NdiReceiveSettings {
    std::string sender;  // "ndi_name" without white space at either end; empty: none chosen
    NdiBandwidth bandwidth = NdiBandwidth::full;
    NdiChannelPair channels;
    bool sound = true;  // "audio": whether the sender's sound goes to the audio engine
    friend bool operator==(const NdiReceiveSettings&, const NdiReceiveSettings&) = default;
};

// "1-2", "3-4"...: two channel numbers from 1 to 64 joined by a dash, white space around the
// text allowed; anything else reads as "1-2".
NdiChannelPair parse_channel_pair(std::string_view text);

// "low" and "lowest" ask for the lowest quality, "audio" and "audio_only" for sound only; any
// other text, or none, for full quality.
NdiBandwidth ndi_bandwidth_of(std::string_view text);

NdiReceiveSettings read_ndi_receive_settings(const PropertyBag& props);

}  // namespace tandra::render
