#include "webrtc/rtp/rtp_packet.h"

#include <fmt/format.h>

#include "base/fatal.h"
#include "webrtc/wire/byte_reader.h"
#include "webrtc/wire/byte_writer.h"

namespace tandra::webrtc {

namespace {

constexpr uint16_t one_byte_profile = 0xBEDE;

size_t extension_block_size(const RtpHeader& header) {
    if (header.extensions.empty()) {
        return 0;
    }
    size_t body = 0;
    for (const RtpExtension& extension : header.extensions) {
        body += 1 + extension.value.size();
    }
    return 4 + ((body + 3) & ~size_t{3});
}

}  // namespace

const RtpExtension* RtpHeader::find_extension(uint8_t id) const {
    for (const RtpExtension& extension : extensions) {
        if (extension.id == id) {
            return &extension;
        }
    }
    return nullptr;
}

size_t rtp_header_size(const RtpHeader& header) {
    return rtp_fixed_header_size + 4 * header.csrcs.size() + extension_block_size(header);
}

std::vector<uint8_t> write_rtp_packet(const RtpHeader& header, std::span<const uint8_t> payload) {
    if (header.payload_type > 127 || header.csrcs.size() > 15) {
        fatal("an RTP header with a payload type above 127 or more than 15 sources");
    }
    std::vector<uint8_t> out;
    out.reserve(rtp_header_size(header) + payload.size());
    const bool has_extensions = !header.extensions.empty();
    put_u8(out, static_cast<uint8_t>(0x80 | (has_extensions ? 0x10 : 0) | header.csrcs.size()));
    put_u8(out, static_cast<uint8_t>((header.marker ? 0x80 : 0) | header.payload_type));
    put_u16(out, header.sequence);
    put_u32(out, header.timestamp);
    put_u32(out, header.ssrc);
    for (uint32_t csrc : header.csrcs) {
        put_u32(out, csrc);
    }
    if (has_extensions) {
        const size_t block = extension_block_size(header);
        put_u16(out, one_byte_profile);
        put_u16(out, static_cast<uint16_t>((block - 4) / 4));
        const size_t start = out.size();
        for (const RtpExtension& extension : header.extensions) {
            if (extension.id < 1 || extension.id > 14 || extension.value.empty() ||
                extension.value.size() > 16) {
                fatal("an RTP one-byte header extension out of its ranges");
            }
            put_u8(out, static_cast<uint8_t>((extension.id << 4) | (extension.value.size() - 1)));
            put_bytes(out, extension.value);
        }
        out.resize(start + block - 4, 0);
    }
    put_bytes(out, payload);
    return out;
}

Result<RtpPacketView> read_rtp_packet(std::span<const uint8_t> packet) {
    ByteReader reader(packet);
    if (packet.size() < rtp_fixed_header_size) {
        return fail(fmt::format("RTP packet of {} bytes is shorter than its 12-byte header",
                                packet.size()));
    }
    const uint8_t first = *reader.u8();
    const uint8_t second = *reader.u8();
    if ((first >> 6) != 2) {
        return fail(fmt::format("RTP packet has version {}, not 2", first >> 6));
    }
    RtpPacketView view;
    RtpHeader& header = view.header;
    header.marker = (second & 0x80) != 0;
    header.payload_type = second & 0x7F;
    header.sequence = *reader.u16();
    header.timestamp = *reader.u32();
    header.ssrc = *reader.u32();
    const size_t csrc_count = first & 0x0F;
    for (size_t i = 0; i < csrc_count; ++i) {
        const auto csrc = reader.u32();
        if (!csrc) {
            return fail(
                fmt::format("RTP packet names {} sources but ends before them", csrc_count));
        }
        header.csrcs.push_back(*csrc);
    }
    if ((first & 0x10) != 0) {
        const auto profile = reader.u16();
        const auto words = reader.u16();
        if (!profile || !words) {
            return fail("RTP packet ends inside its extension header");
        }
        const auto block = reader.take(size_t{*words} * 4);
        if (!block) {
            return fail(fmt::format("RTP extension block of {} bytes runs past the packet",
                                    size_t{*words} * 4));
        }
        if (*profile == one_byte_profile) {
            ByteReader elements(*block);
            while (!elements.at_end()) {
                const uint8_t byte = *elements.u8();
                if (byte == 0) {
                    continue;  // padding
                }
                const uint8_t id = byte >> 4;
                if (id == 15) {
                    break;  // the rest of the block is to be ignored
                }
                const size_t size = size_t{byte & 0x0Fu} + 1;
                const auto value = elements.take(size);
                if (!value) {
                    return fail(fmt::format("RTP header extension {} runs past its block", id));
                }
                header.extensions.push_back(
                    RtpExtension{id, std::vector<uint8_t>(value->begin(), value->end())});
            }
        }
    }
    view.header_size = reader.position();
    size_t payload_size = reader.remaining();
    if ((first & 0x20) != 0) {
        if (payload_size == 0) {
            return fail("RTP packet says it is padded but has no padding");
        }
        view.padding_size = packet.back();
        if (view.padding_size == 0 || view.padding_size > payload_size) {
            return fail(fmt::format("RTP padding of {} bytes does not fit the {} after the header",
                                    view.padding_size, payload_size));
        }
        payload_size -= view.padding_size;
    }
    view.payload = packet.subspan(view.header_size, payload_size);
    return view;
}

}  // namespace tandra::webrtc
