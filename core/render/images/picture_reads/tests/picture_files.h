#pragma once
// Small picture files of one plain colour written for the tests, one writer per kind the
// picture readers know: PNG, JPEG, WebP and GIF, each at the asked width and height.

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "render/images/picture_reads/tests/gif_testing.h"

namespace tandra::render::picture_files {

inline bool write_png(const std::string& path, uint32_t w, uint32_t h) {
    std::vector<uint8_t> rgba(size_t{w} * h * 4, 200);
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

inline bool write_jpeg(const std::string& path, uint32_t w, uint32_t h) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = w;
    info.image_height = h;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t{w} * 3, 90);
    while (info.next_scanline < h) {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

inline bool write_webp(const std::string& path, uint32_t w, uint32_t h) {
    std::vector<uint8_t> rgba(size_t{w} * h * 4, 120);
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), int(w), int(h), int(w * 4), &out);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(out), std::streamsize(size));
    WebPFree(out);
    return size > 0;
}

inline bool write_gif(const std::string& path, uint32_t w, uint32_t h) {
    testing::GifFrame frame{0, 0, int(w), int(h), std::vector<GifPixelType>(size_t{w} * h, 1)};
    return testing::write_gif(path, int(w), int(h), {frame});
}

}  // namespace tandra::render::picture_files
