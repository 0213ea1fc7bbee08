#pragma once
// The two pictures an enter fire carries: the part of the frame where the deciding reference was
// found (at most 1024 pixels on its longer side) and the whole frame reduced to at most 480 rows;
// made on the engine's thread, saved on the fire log's writer thread as PNG and JPEG.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tandra::firelog {

struct FirePictures {
    uint32_t region_width = 0;
    uint32_t region_height = 0;
    std::optional<std::vector<uint8_t>> region_rgba;  // four bytes a pixel
    uint32_t frame_width = 0;
    uint32_t frame_height = 0;
    std::optional<std::vector<uint8_t>> frame_rgb;  // three bytes a pixel
};

// x, y, width, height as fractions of the frame.
using PictureRegion = std::array<double, 4>;

// `pixels`: width * 4 bytes a row, blue first when `bgra`. A frame with a zero side or a short
// buffer gives no pictures; no region gives no region picture.
FirePictures make_fire_pictures(uint32_t width, uint32_t height, std::span<const uint8_t> pixels,
                                bool bgra, std::optional<PictureRegion> region);

struct SavedPictures {
    std::optional<std::string> region_png;  // "snapshots/<id>-region.png"
    std::optional<std::string> frame_jpg;   // "snapshots/<id>-frame.jpg"
};

// Writes what the pictures hold into the log folder's "snapshots"; a failure only leaves that
// path absent.
SavedPictures save_fire_pictures(const std::filesystem::path& log_folder, const std::string& id,
                                 const FirePictures& pictures);

// A baseline JPEG of quality 80 with no chroma subsampling: SOI, JFIF 1.02, SOF0, the two
// quantization tables, the four standard Huffman tables, the scan, EOI. None above 65535 pixels
// a side.
std::optional<std::vector<uint8_t>> encode_fire_jpeg(std::span<const uint8_t> rgb, uint32_t width,
                                                     uint32_t height);

}  // namespace tandra::firelog
