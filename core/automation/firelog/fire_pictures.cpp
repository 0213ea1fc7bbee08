#include "automation/firelog/fire_pictures.h"

#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <system_error>

namespace tandra::firelog {

namespace fs = std::filesystem;

namespace {

// Truncated towards zero and saturated, negative giving 0.
uint32_t to_count(double value) {
    if (!(value > 0)) {
        return 0;
    }
    return value >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(value);
}

double clamp01(double v) {
    return std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
}

struct Cut {
    uint32_t start = 0;
    uint32_t length = 1;
};

Cut cut(double from, double length, uint32_t size) {
    const uint32_t a = to_count(std::floor(clamp01(from) * size));
    const uint32_t b = to_count(std::ceil(clamp01(from + length) * size));
    const uint32_t start = std::min(a, size - 1);
    const uint32_t end = start < b ? std::min(b, size) : start + 1;
    return {start, end - start};
}

// libjpeg reports failures through its error manager: this one jumps back to the encoder's
// start, which holds nothing that needs a destructor.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpeg_failed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

bool encode_with_libjpeg(std::span<const uint8_t> rgb, uint32_t width, uint32_t height,
                         unsigned char** out, unsigned long* size) {
    jpeg_compress_struct info;
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpeg_failed;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    info.optimize_coding = FALSE;  // the standard Huffman tables
    info.write_JFIF_header = TRUE;
    info.JFIF_major_version = 1;
    info.JFIF_minor_version = 2;
    info.density_unit = 0;
    info.X_density = 1;
    info.Y_density = 1;
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row[1] = {const_cast<uint8_t*>(rgb.data()) + size_t{info.next_scanline} * width * 3};
        jpeg_write_scanlines(&info, row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

struct Segment {
    uint8_t marker = 0;
    size_t start = 0;
    size_t length = 0;  // marker bytes included
};

// The marker segments before the scan: libjpeg writes the quantization tables before the frame
// header; the log's pictures have the frame header first.
std::optional<std::vector<uint8_t>> frame_header_first(const std::vector<uint8_t>& jpeg) {
    std::vector<Segment> segments;
    size_t at = 2;  // after SOI
    if (jpeg.size() < 4 || jpeg[0] != 0xff || jpeg[1] != 0xd8) {
        return std::nullopt;
    }
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xff) {
        const uint8_t marker = jpeg[at + 1];
        const size_t length = 2 + (size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
        if (at + length > jpeg.size()) {
            return std::nullopt;
        }
        segments.push_back({marker, at, length});
        at += length;
        if (marker == 0xda) {  // SOS: the scan follows
            break;
        }
    }
    auto sof = std::find_if(segments.begin(), segments.end(),
                            [](const Segment& s) { return s.marker == 0xc0; });
    auto first_dqt = std::find_if(segments.begin(), segments.end(),
                                  [](const Segment& s) { return s.marker == 0xdb; });
    if (sof == segments.end() || segments.empty() || segments.back().marker != 0xda) {
        return std::nullopt;
    }
    if (first_dqt == segments.end() || first_dqt > sof) {
        return jpeg;
    }
    std::rotate(first_dqt, sof, sof + 1);
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    for (const Segment& s : segments) {
        out.insert(out.end(), jpeg.begin() + static_cast<ptrdiff_t>(s.start),
                   jpeg.begin() + static_cast<ptrdiff_t>(s.start + s.length));
    }
    out.insert(out.end(), jpeg.begin() + static_cast<ptrdiff_t>(at), jpeg.end());
    return out;
}

bool write_png(const fs::path& path, const std::vector<uint8_t>& rgba, uint32_t w, uint32_t h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_RGBA;
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(),
                                                 static_cast<png_int_32>(w * 4), nullptr) != 0;
    png_image_free(&image);
    return written;
}

bool write_through_buffer(const fs::path& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    std::setvbuf(file, nullptr, _IOFBF, 8192);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = std::fflush(file) == 0;
    return std::fclose(file) == 0 && written && flushed;
}

}  // namespace

FirePictures make_fire_pictures(uint32_t width, uint32_t height, std::span<const uint8_t> pixels,
                                bool bgra, std::optional<PictureRegion> region) {
    FirePictures out;
    if (width == 0 || height == 0 || pixels.size() < uint64_t{width} * height * 4) {
        return out;
    }
    const size_t red = bgra ? 2 : 0;
    const size_t blue = bgra ? 0 : 2;
    auto pixel = [&](uint32_t x, uint32_t y) { return pixels.data() + (size_t{y} * width + x) * 4; };
    if (region) {
        const Cut across = cut((*region)[0], (*region)[2], width);
        const Cut down = cut((*region)[1], (*region)[3], height);
        // Reduced so that the longer side is at most 1024, never enlarged; nearest sampling.
        const double step = std::max(1.0, std::max(across.length, down.length) / 1024.0);
        out.region_width = std::max<uint32_t>(1, to_count(std::round(across.length / step)));
        out.region_height = std::max<uint32_t>(1, to_count(std::round(down.length / step)));
        std::vector<uint8_t> rgba(size_t{out.region_width} * out.region_height * 4);
        uint8_t* o = rgba.data();
        for (uint32_t j = 0; j < out.region_height; ++j) {
            const uint32_t y = down.start + std::min(down.length - 1, to_count(std::floor(j * step)));
            for (uint32_t i = 0; i < out.region_width; ++i, o += 4) {
                const uint32_t x =
                    across.start + std::min(across.length - 1, to_count(std::floor(i * step)));
                const uint8_t* p = pixel(x, y);
                o[0] = p[red];
                o[1] = p[1];
                o[2] = p[blue];
                o[3] = p[3];
            }
        }
        out.region_rgba = std::move(rgba);
    }
    // The frame at most 480 rows high: two taps on each cell's diagonal, averaged down.
    out.frame_height = std::min<uint32_t>(height, 480);
    out.frame_width = std::max<uint32_t>(
        1, to_count(std::round(static_cast<double>(width) * out.frame_height / height)));
    const double fx = static_cast<double>(width) / out.frame_width;
    const double fy = static_cast<double>(height) / out.frame_height;
    std::vector<uint8_t> rgb(size_t{out.frame_width} * out.frame_height * 3);
    uint8_t* o = rgb.data();
    for (uint32_t j = 0; j < out.frame_height; ++j) {
        const uint32_t ya = std::min(height - 1, to_count(std::floor((j + 0.25) * fy)));
        const uint32_t yb = std::min(height - 1, to_count(std::floor((j + 0.75) * fy)));
        for (uint32_t i = 0; i < out.frame_width; ++i, o += 3) {
            const uint32_t xa = std::min(width - 1, to_count(std::floor((i + 0.25) * fx)));
            const uint32_t xb = std::min(width - 1, to_count(std::floor((i + 0.75) * fx)));
            const uint8_t* a = pixel(xa, ya);
            const uint8_t* b = pixel(xb, yb);
            o[0] = static_cast<uint8_t>((a[red] + b[red]) / 2);
            o[1] = static_cast<uint8_t>((a[1] + b[1]) / 2);
            o[2] = static_cast<uint8_t>((a[blue] + b[blue]) / 2);
        }
    }
    out.frame_rgb = std::move(rgb);
    return out;
}

std::optional<std::vector<uint8_t>> encode_fire_jpeg(std::span<const uint8_t> rgb, uint32_t width,
                                                     uint32_t height) {
    if (width == 0 || height == 0 || width > 65535 || height > 65535 ||
        rgb.size() < size_t{width} * height * 3) {
        return std::nullopt;
    }
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const bool encoded = encode_with_libjpeg(rgb, width, height, &buffer, &size);
    std::optional<std::vector<uint8_t>> out;
    if (encoded && buffer) {
        out = frame_header_first(std::vector<uint8_t>(buffer, buffer + size));
    }
    std::free(buffer);
    return out;
}

SavedPictures save_fire_pictures(const fs::path& log_folder, const std::string& id,
                                 const FirePictures& pictures) {
    SavedPictures saved;
    if (!pictures.region_rgba && !pictures.frame_rgb) {
        return saved;
    }
    const fs::path folder = log_folder / "snapshots";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error)) {
        return saved;
    }
    if (pictures.region_rgba) {
        const std::string name = id + "-region.png";
        if (write_png(folder / name, *pictures.region_rgba, pictures.region_width,
                      pictures.region_height)) {
            saved.region_png = "snapshots/" + name;
        }
    }
    if (pictures.frame_rgb) {
        const std::string name = id + "-frame.jpg";
        const auto jpeg =
            encode_fire_jpeg(*pictures.frame_rgb, pictures.frame_width, pictures.frame_height);
        if (jpeg && write_through_buffer(folder / name, *jpeg)) {
            saved.frame_jpg = "snapshots/" + name;
        }
    }
    return saved;
}

}  // namespace tandra::firelog
