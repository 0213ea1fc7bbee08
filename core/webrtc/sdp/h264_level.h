#pragma once
// The H.264 level the offer names for an encode (RFC 6184 profile-level-id, level_idc): the
// lowest level of the table below whose macroblock rate and frame size limits the encode keeps.
// Levels 4.1 and below 3.0 are never chosen.
//
//   level  macroblocks/s  macroblocks/frame
//   3.0       40500          1620
//   3.1      108000          3600
//   3.2      216000          5120
//   4.0      245760          8192
//   4.2      522240          8704
//   5.0      589824         22080
//   5.1      983040         36864
//   5.2     2073600         36864

#include <cstdint>

namespace tandra::webrtc {

// level_idc: 30, 31, 32, 40, 42, 50, 51 or 52. A frame rate of 0 counts as 1; an encode beyond
// every row gets 52.
uint8_t h264_level_for(uint32_t width, uint32_t height, uint32_t frames_per_second);

}  // namespace tandra::webrtc
