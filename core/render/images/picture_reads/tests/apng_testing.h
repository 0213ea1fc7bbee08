#pragma once
// Small animated PNG files written for the tests: each frame encoded by libpng as a PNG of its
// own, its image data moved into the animation's frame chunks.

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace tandra::render::testing {

struct ApngFrame {
    uint32_t x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width x height x 4
    uint16_t delay_num = 1;
    uint16_t delay_den = 10;
    uint8_t dispose = 0;  // 0 none, 1 background, 2 previous
    uint8_t blend = 0;    // 0 source, 1 over
};

struct ApngOptions {
    bool default_is_first = true;  // the image data is the first frame; else a still of its own
    std::vector<uint8_t> default_rgba;  // the still when it isn't (canvas-sized)
    bool swap_sequence = false;         // two frame chunks out of order
};

inline void apng_be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(uint8_t(v >> shift));
    }
}

inline void apng_chunk(std::vector<uint8_t>& out, const char* type,
                       const std::vector<uint8_t>& data) {
    apng_be32(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    apng_be32(out, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// The IHDR body and the joined IDAT bodies of a PNG that libpng writes for `rgba`.
inline bool apng_encode(uint32_t w, uint32_t h, const std::vector<uint8_t>& rgba,
                        std::vector<uint8_t>& header, std::vector<uint8_t>& data) {
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) {
        return false;
    }
    std::vector<uint8_t> file(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, rgba.data(), 0, nullptr)) {
        return false;
    }
    header.clear();
    data.clear();
    for (size_t pos = 8; pos + 12 <= size;) {
        const uint32_t length = uint32_t(file[pos]) << 24 | uint32_t(file[pos + 1]) << 16 |
                                uint32_t(file[pos + 2]) << 8 | file[pos + 3];
        const std::string type(reinterpret_cast<const char*>(&file[pos + 4]), 4);
        const uint8_t* body = &file[pos + 8];
        if (type == "IHDR") {
            header.assign(body, body + length);
        } else if (type == "IDAT") {
            data.insert(data.end(), body, body + length);
        }
        pos += 12 + length;
    }
    return header.size() == 13 && !data.empty();
}

inline bool write_apng(const std::string& path, uint32_t width, uint32_t height,
                       const std::vector<ApngFrame>& frames, const ApngOptions& options = {}) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header, data;
    const std::vector<uint8_t> first =
        options.default_is_first ? frames.at(0).rgba : options.default_rgba;
    if (!apng_encode(width, height, first, header, data)) {
        return false;
    }
    apng_chunk(out, "IHDR", header);
    std::vector<uint8_t> control;
    apng_be32(control, uint32_t(frames.size()));
    apng_be32(control, 0);
    apng_chunk(out, "acTL", control);
    uint32_t sequence = 0;
    std::vector<std::vector<uint8_t>> sequenced;  // the frame chunks, to swap two when asked
    std::vector<const char*> types;
    auto frame_control = [&](const ApngFrame& f) {
        std::vector<uint8_t> c;
        apng_be32(c, sequence++);
        for (uint32_t v : {f.width, f.height, f.x, f.y}) {
            apng_be32(c, v);
        }
        c.push_back(uint8_t(f.delay_num >> 8));
        c.push_back(uint8_t(f.delay_num));
        c.push_back(uint8_t(f.delay_den >> 8));
        c.push_back(uint8_t(f.delay_den));
        c.push_back(f.dispose);
        c.push_back(f.blend);
        return c;
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        const ApngFrame& f = frames[i];
        if (i == 0 && options.default_is_first) {
            apng_chunk(out, "fcTL", frame_control(f));
            apng_chunk(out, "IDAT", data);
            continue;
        }
        if (i == 0) {
            apng_chunk(out, "IDAT", data);
        }
        std::vector<uint8_t> frame_header, frame_data;
        if (!apng_encode(f.width, f.height, f.rgba, frame_header, frame_data)) {
            return false;
        }
        sequenced.push_back(frame_control(f));
        types.push_back("fcTL");
        std::vector<uint8_t> d;
        apng_be32(d, sequence++);
        d.insert(d.end(), frame_data.begin(), frame_data.end());
        sequenced.push_back(d);
        types.push_back("fdAT");
    }
    if (options.swap_sequence && sequenced.size() >= 4) {
        std::swap(sequenced[1], sequenced[3]);  // two frames' data traded places
    }
    for (size_t i = 0; i < sequenced.size(); ++i) {
        apng_chunk(out, types[i], sequenced[i]);
    }
    apng_chunk(out, "IEND", {});
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
    return bool(file);
}

}  // namespace tandra::render::testing
