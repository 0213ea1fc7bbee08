#pragma once
// The two networks the phonetic lip-sync is built with, one per quality, as "KMS1" files of
// their exact shapes: 126 inputs (three frames of 42 features), a dense layer of 128, two
// recurrent layers of 256 (standard) or 512 (high), five viseme heads at frame offsets -4, -2,
// 0, 2 and 4 and a laughter head.
//
// No trained weights come with this build. The networks made here hold an untrained stand-in:
// every weight zero and head biases that favour the open "aa" mouth and no laughter, so the
// engine's gate, loudness opening and smoothing move an "aa" mouth with the voice until trained
// files replace them.

#include <cstdint>
#include <vector>

#include "avatar/network/viseme_network.h"

namespace tandra::avatar {

enum class BuiltinNetwork : uint8_t { standard, high };

NetworkShape builtin_network_shape(BuiltinNetwork which);
// The file's bytes (2,909,540 standard, 10,470,756 high), made anew on each call.
std::vector<uint8_t> builtin_network_bytes(BuiltinNetwork which);

}  // namespace tandra::avatar
