#pragma once
// The packets the muxer tests write: a moving colour pattern encoded with FFmpeg's libx264 (a
// keyframe each second, no B-frames) and a 1 kHz tone encoded with FFmpeg's AAC encoder, in time
// order; and a reader of any media file's packets, for the recorder program.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "output/sink/muxer/muxer_sink.h"

namespace tandra::output::muxer_test {

inline constexpr int program_fps = 30;
inline constexpr int program_width = 320;
inline constexpr int program_height = 240;
inline constexpr int sample_rate = 48000;

struct TestProgram {
    std::vector<MuxerStream> streams;  // video, then the tone
    std::vector<EncodedPacket> packets;
    uint64_t video_frames = 0;
    uint64_t audio_packets = 0;
};

// `seconds` of the program; fails the calling test when an encoder is missing.
TestProgram encode_test_program(int seconds);

// A file's streams and packets as FFmpeg reads them (empty when it can't be read).
TestProgram read_program(const std::filesystem::path& file);

std::vector<MuxerStream> copy_streams(const std::vector<MuxerStream>& streams);
EncodedPacket copy_packet(const EncodedPacket& packet);

}  // namespace tandra::output::muxer_test
