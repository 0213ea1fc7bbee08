#include "flv_writer.h"

#include <bit>
#include <cstring>
#include <string_view>

namespace tandra::x264_program {
namespace {

void put_u8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
void put_u16(std::vector<uint8_t>& out, uint32_t v) {
    put_u8(out, v >> 8);
    put_u8(out, v);
}
void put_u24(std::vector<uint8_t>& out, uint32_t v) {
    put_u8(out, v >> 16);
    put_u16(out, v & 0xffff);
}
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    put_u16(out, v >> 16);
    put_u16(out, v & 0xffff);
}
void put_bytes(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}
void put_amf_string(std::vector<uint8_t>& out, std::string_view s) {
    put_u16(out, static_cast<uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}
void put_amf_number(std::vector<uint8_t>& out, std::string_view name, double value) {
    put_amf_string(out, name);
    put_u8(out, 0);  // AMF0 number
    const auto bits = std::bit_cast<uint64_t>(value);
    put_u32(out, static_cast<uint32_t>(bits >> 32));
    put_u32(out, static_cast<uint32_t>(bits));
}

}  // namespace

bool FlvWriter::write_tag(uint8_t type, int64_t timestamp_ms, const std::vector<uint8_t>& data) {
    // FLV time stamps are 32 bits (24 plus an extension byte) and wrap around.
    const auto ts = static_cast<uint32_t>(static_cast<uint64_t>(timestamp_ms));
    std::vector<uint8_t> tag;
    tag.reserve(11 + data.size() + 4);
    put_u8(tag, type);
    put_u24(tag, static_cast<uint32_t>(data.size()));
    put_u24(tag, ts & 0xffffff);
    put_u8(tag, ts >> 24);
    put_u24(tag, 0);  // stream id
    put_bytes(tag, data);
    put_u32(tag, static_cast<uint32_t>(11 + data.size()));
    return std::fwrite(tag.data(), 1, tag.size(), out_) == tag.size();
}

bool FlvWriter::write_file_header(uint32_t width, uint32_t height, double fps) {
    std::vector<uint8_t> head = {'F', 'L', 'V', 1, 0x01 /* video only */, 0, 0, 0, 9, 0, 0, 0, 0};
    if (std::fwrite(head.data(), 1, head.size(), out_) != head.size()) {
        return false;
    }
    std::vector<uint8_t> meta;
    put_u8(meta, 2);  // AMF0 string
    put_amf_string(meta, "onMetaData");
    put_u8(meta, 8);  // ECMA array
    put_u32(meta, 4);
    put_amf_number(meta, "width", width);
    put_amf_number(meta, "height", height);
    put_amf_number(meta, "framerate", fps);
    put_amf_number(meta, "videocodecid", 7);
    put_u24(meta, 9);  // end of object
    return write_tag(18, 0, meta);
}

bool FlvWriter::write_sequence_header(std::span<const uint8_t> sps, std::span<const uint8_t> pps) {
    if (sps.size() < 4) {
        return false;
    }
    std::vector<uint8_t> data = {0x17, 0, 0, 0, 0};
    put_u8(data, 1);       // configuration version
    put_u8(data, sps[1]);  // profile
    put_u8(data, sps[2]);  // compatibility
    put_u8(data, sps[3]);  // level
    put_u8(data, 0xff);    // 4-byte NAL lengths
    put_u8(data, 0xe1);    // one SPS
    put_u16(data, static_cast<uint32_t>(sps.size()));
    put_bytes(data, sps);
    put_u8(data, 1);  // one PPS
    put_u16(data, static_cast<uint32_t>(pps.size()));
    put_bytes(data, pps);
    return write_tag(9, 0, data);
}

bool FlvWriter::write_frame(std::span<const uint8_t> nal_units, int64_t dts_ms, int32_t cts_ms,
                            bool key) {
    std::vector<uint8_t> data;
    data.reserve(5 + nal_units.size());
    put_u8(data, key ? 0x17 : 0x27);
    put_u8(data, 1);
    put_u24(data, static_cast<uint32_t>(cts_ms) & 0xffffff);
    put_bytes(data, nal_units);
    return write_tag(9, dts_ms, data);
}

bool FlvWriter::write_end_of_sequence(int64_t dts_ms) {
    return write_tag(9, dts_ms, {0x17, 2, 0, 0, 0});
}

}  // namespace tandra::x264_program
