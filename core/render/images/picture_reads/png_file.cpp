#include "render/images/picture_reads/png_file.h"

#include "base/file_text.h"

#include <png.h>

#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "render/images/pictures/png_decoder.h"

namespace tandra::render {
namespace {

constexpr std::array<uint8_t, 8> png_head{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint32_t longest_chunk = 0x7FFFFFFF;

constexpr uint8_t dispose_none = 0;
constexpr uint8_t dispose_background = 1;
constexpr uint8_t dispose_previous = 2;
constexpr uint8_t blend_source = 0;
constexpr uint8_t blend_over = 1;

uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint16_t be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}
void put_be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(uint8_t(v >> shift));
    }
}

struct Chunk {
    std::string_view type;
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

std::optional<std::vector<uint8_t>> file_bytes(const std::string& path) {
    const std::optional<std::string> text = read_file_text(path);
    if (!text) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(text->begin(), text->end());
}

// The chunks in file order up to IEND; none when it isn't a PNG. A file cut short gives the whole
// chunks before the cut, so frames before it can still be read and those after it are missing.
std::optional<std::vector<Chunk>> split_chunks(const std::vector<uint8_t>& bytes) {
    if (!png_signature(bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    std::vector<Chunk> chunks;
    size_t pos = png_head.size();
    while (pos < bytes.size()) {
        if (bytes.size() - pos < 12) {
            break;
        }
        const uint32_t size = be32(&bytes[pos]);
        if (size > longest_chunk || bytes.size() - pos - 12 < size) {
            break;
        }
        const Chunk chunk{
            {reinterpret_cast<const char*>(&bytes[pos + 4]), 4}, &bytes[pos + 8], size};
        chunks.push_back(chunk);
        pos += 12 + size_t{size};
        if (chunk.type == "IEND") {
            break;
        }
    }
    return chunks;
}

const std::array<uint32_t, 256>& crc_table() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void put_chunk(std::vector<uint8_t>& out, std::string_view type, const uint8_t* data, size_t size) {
    put_be32(out, uint32_t(size));
    const size_t crc_from = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data, data + size);
    uint32_t crc = 0xFFFFFFFFU;
    for (size_t i = crc_from; i < out.size(); ++i) {
        crc = crc_table()[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
    }
    put_be32(out, crc ^ 0xFFFFFFFFU);
}

struct FrameControl {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t delay_ms = 0;
    uint8_t dispose = dispose_none;
    uint8_t blend = blend_source;
};

struct FrameParts {
    FrameControl control;
    std::vector<Chunk> data;  // image data without any sequence number
};

struct Animation {
    const Chunk* header = nullptr;
    std::vector<Chunk> shared;  // chunks every frame needs (palette, transparency, colour space)
    std::vector<FrameParts> frames;
};

Result<FrameControl> frame_control(const Chunk& chunk) {
    if (chunk.size != 26) {
        return fail("a frame control chunk has the wrong size");
    }
    const uint8_t* p = chunk.data;
    FrameControl control{be32(p + 4), be32(p + 8), be32(p + 12), be32(p + 16), 0, p[24], p[25]};
    const uint32_t num = be16(p + 20);
    const uint32_t den = be16(p + 22) == 0 ? 100 : be16(p + 22);  // 0 stands for hundredths
    control.delay_ms = uint32_t(uint64_t{num} * 1000 / den);
    if (control.dispose > dispose_previous || control.blend > blend_over) {
        return fail("a frame has an unknown disposal or blend");
    }
    return control;
}

// Sorts the chunks into the header, what every frame shares, and each frame's data. Sequence
// numbers must rise through the frame control and frame data chunks.
Result<Animation> sort_chunks(const std::vector<Chunk>& chunks) {
    Animation out;
    if (chunks.empty() || chunks.front().type != "IHDR" || chunks.front().size != 13) {
        return fail("it doesn't begin with a PNG header");
    }
    out.header = &chunks.front();
    bool seen_data = false;
    std::optional<uint32_t> last_sequence;
    auto next_sequence = [&](const Chunk& chunk) -> Result<void> {
        const uint32_t sequence = be32(chunk.data);
        if (last_sequence && sequence <= *last_sequence) {
            return fail("its frame chunks are out of order");
        }
        last_sequence = sequence;
        return {};
    };
    for (size_t i = 1; i < chunks.size(); ++i) {
        const Chunk& chunk = chunks[i];
        if (chunk.type == "fcTL") {
            TRY(frame_control(chunk));
            TRY(next_sequence(chunk));
            out.frames.push_back({TRY(frame_control(chunk)), {}});
        } else if (chunk.type == "IDAT") {
            seen_data = true;
            // The default image is the first frame only when a frame control came before it.
            if (out.frames.size() == 1) {
                out.frames.front().data.push_back(chunk);
            }
        } else if (chunk.type == "fdAT") {
            if (chunk.size < 4 || out.frames.empty()) {
                return fail("frame data comes without its frame control");
            }
            TRY(next_sequence(chunk));
            out.frames.back().data.push_back({"IDAT", chunk.data + 4, chunk.size - 4});
        } else if (!seen_data && chunk.type != "acTL" && chunk.type != "IEND") {
            out.shared.push_back(chunk);
        }
    }
    return out;
}

// One frame's data wrapped as a PNG of the frame's size and decoded.
Result<std::vector<uint8_t>> decode_frame(const Animation& animation, const FrameParts& frame) {
    std::vector<uint8_t> file(png_head.begin(), png_head.end());
    std::array<uint8_t, 13> header{};
    std::memcpy(header.data(), animation.header->data, header.size());
    for (int i = 0; i < 4; ++i) {
        header[size_t(i)] = uint8_t(frame.control.width >> (24 - 8 * i));
        header[size_t(4 + i)] = uint8_t(frame.control.height >> (24 - 8 * i));
    }
    put_chunk(file, "IHDR", header.data(), header.size());
    for (const Chunk& chunk : animation.shared) {
        put_chunk(file, chunk.type, chunk.data, chunk.size);
    }
    for (const Chunk& chunk : frame.data) {
        put_chunk(file, "IDAT", chunk.data, chunk.size);
    }
    put_chunk(file, "IEND", nullptr, 0);

    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        return fail("it can't be decoded");
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(size_t{frame.control.width} * frame.control.height * 4);
    if (image.width != frame.control.width || image.height != frame.control.height ||
        PNG_IMAGE_SIZE(image) != pixels.size() ||
        !png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return fail("it can't be decoded");
    }
    return pixels;
}

uint8_t over_channel(uint32_t src, uint32_t src_alpha, uint32_t dst, uint32_t dst_weight,
                     uint32_t out_alpha_255) {
    // Straight alpha: (src·a_s + dst·a_d·(1 - a_s)) / a_out, everything scaled by 255.
    const uint64_t sum = uint64_t{src} * src_alpha * 255 + uint64_t{dst} * dst_weight;
    return uint8_t((sum + out_alpha_255 / 2) / out_alpha_255);
}

void lay_frame(std::vector<uint8_t>& canvas, uint32_t canvas_width, const FrameControl& control,
               const std::vector<uint8_t>& pixels, bool over) {
    for (uint32_t row = 0; row < control.height; ++row) {
        for (uint32_t col = 0; col < control.width; ++col) {
            const uint8_t* s = &pixels[(size_t{row} * control.width + col) * 4];
            uint8_t* d = &canvas[((size_t{control.y} + row) * canvas_width + control.x + col) * 4];
            if (!over || s[3] == 255) {
                std::memcpy(d, s, 4);
                continue;
            }
            if (s[3] == 0) {
                continue;
            }
            const uint32_t dst_weight = uint32_t{d[3]} * (255 - s[3]);
            const uint32_t out_alpha_255 = uint32_t{s[3]} * 255 + dst_weight;
            for (int c = 0; c < 3; ++c) {
                d[c] = over_channel(s[c], s[3], d[c], dst_weight, out_alpha_255);
            }
            d[3] = uint8_t((out_alpha_255 + 127) / 255);
        }
    }
}

void clear_area(std::vector<uint8_t>& canvas, uint32_t canvas_width, const FrameControl& control) {
    for (uint32_t row = 0; row < control.height; ++row) {
        std::memset(&canvas[((size_t{control.y} + row) * canvas_width + control.x) * 4], 0,
                    size_t{control.width} * 4);
    }
}

Result<PictureFrames> still_frame(const std::string& path, uint32_t max_side,
                                  const DecodeAllowance& allow) {
    std::optional<DecodedPicture> still = decode_png_still(path, max_side, allow);
    if (!still) {
        return fail("it can't be decoded");
    }
    PictureFrames out;
    out.width = still->width;
    out.height = still->height;
    out.frames.push_back(std::move(still->pixels));
    out.durations.push_back(0);
    return out;
}

}  // namespace

bool png_signature(const uint8_t* head, size_t size) {
    return size >= png_head.size() && std::memcmp(head, png_head.data(), png_head.size()) == 0;
}

std::optional<DecodedPicture> decode_png_still(const std::string& path, uint32_t max_side,
                                               const DecodeAllowance& allow) {
    return decode_png_file(path, max_side, allow);
}

bool png_animated(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<uint8_t, 8> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()) ||
        !png_signature(head.data(), head.size())) {
        return false;
    }
    std::array<uint8_t, 8> chunk{};
    while (in.read(reinterpret_cast<char*>(chunk.data()), chunk.size())) {
        const std::string_view type(reinterpret_cast<const char*>(chunk.data() + 4), 4);
        if (type == "acTL") {
            return true;
        }
        if (type == "IDAT" || type == "IEND") {
            return false;
        }
        in.seekg(std::streamoff{be32(chunk.data())} + 4, std::ios::cur);
    }
    return false;
}

Result<PictureFrames> decode_png_frames(const std::string& path, uint32_t max_side, bool first_only,
                                        uint64_t byte_limit, const DecodeAllowance& allow,
                                        const FrameSink& sink) {
    const std::optional<std::vector<uint8_t>> bytes = file_bytes(path);
    if (!bytes) {
        return fail("it can't be read");
    }
    const std::optional<std::vector<Chunk>> chunks = split_chunks(*bytes);
    if (!chunks) {
        return fail("it isn't a PNG file");
    }
    const Animation animation = TRY(sort_chunks(*chunks));
    if (animation.frames.empty()) {
        PictureFrames still = TRY(still_frame(path, max_side, allow));
        if (!sink) {
            return still;
        }
        PictureFrames handed{{}, {}, still.width, still.height};
        TRY(keep_frame(handed, sink, std::move(still.frames.front()), 0));
        return handed;
    }
    PictureFrames out;
    out.width = be32(animation.header->data);
    out.height = be32(animation.header->data + 4);
    if (out.width == 0 || out.height == 0 || out.width > max_side || out.height > max_side) {
        return fail(
            fmt::format("its {} x {} is larger than the card takes", out.width, out.height));
    }
    if (allow && !allow(out.width, out.height)) {
        return fail("there is no room to decode it");
    }
    const uint64_t frame_bytes = decoded_bytes(out.width, out.height);
    std::vector<uint8_t> canvas(frame_bytes, 0);
    for (size_t i = 0; i < animation.frames.size(); ++i) {
        const FrameParts& frame = animation.frames[i];
        const FrameControl& control = frame.control;
        if (control.width == 0 || control.height == 0 ||
            uint64_t{control.x} + control.width > out.width ||
            uint64_t{control.y} + control.height > out.height) {
            return frame_error(i + 1, "it reaches outside the picture");
        }
        if (frame.data.empty()) {
            return frame_error(i + 1, "it has no image data");
        }
        if (!sink && frame_bytes > byte_limit / (out.frames.size() + 1)) {
            return fail(frames_over_limit_text(byte_limit));
        }
        Result<std::vector<uint8_t>> decoded = decode_frame(animation, frame);
        if (!decoded) {
            return frame_error(i + 1, decoded.error().message);
        }
        const std::vector<uint8_t>& pixels = *decoded;
        // The first frame can't go back to a canvas before it: it clears instead.
        const uint8_t dispose =
            i == 0 && control.dispose == dispose_previous ? dispose_background : control.dispose;
        std::vector<uint8_t> before;
        if (dispose == dispose_previous) {
            before = canvas;
        }
        lay_frame(canvas, out.width, control, pixels, control.blend == blend_over);
        TRY(keep_frame(out, sink, canvas, control.delay_ms));
        if (first_only) {
            break;
        }
        if (dispose == dispose_background) {
            clear_area(canvas, out.width, control);
        } else if (dispose == dispose_previous) {
            canvas = std::move(before);
        }
    }
    return out;
}

}  // namespace tandra::render
