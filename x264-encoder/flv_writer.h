#pragma once
// The FLV stream tandra-x264 writes: the file header, the stream's metadata, the AVC sequence
// header and one video tag per access unit, through a writer that reports a failed write.

#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

namespace tandra::x264_program {

class FlvWriter {
  public:
    explicit FlvWriter(std::FILE* out) : out_(out) {}

    bool write_file_header(uint32_t width, uint32_t height, double fps);
    // sps and pps without start codes or lengths.
    bool write_sequence_header(std::span<const uint8_t> sps, std::span<const uint8_t> pps);
    // NAL units each preceded by its 32-bit big-endian length.
    bool write_frame(std::span<const uint8_t> nal_units, int64_t dts_ms, int32_t cts_ms, bool key);
    bool write_end_of_sequence(int64_t dts_ms);
    bool flush() { return std::fflush(out_) == 0; }

  private:
    bool write_tag(uint8_t type, int64_t timestamp_ms, const std::vector<uint8_t>& data);

    std::FILE* out_;
};

}  // namespace tandra::x264_program
