// The snapshot pictures of a fire: sizes and samples of the region and frame pictures, and the
// files they are saved as.

#include <gtest/gtest.h>

#include <cstdio>

#include <jpeglib.h>

#include <filesystem>
#include <fstream>

#include "automation/firelog/fire_pictures.h"

namespace tandra::firelog {
namespace {

namespace fs = std::filesystem;

// Each pixel's bytes say where it is: x, y, and a fixed 200 and 255.
std::vector<uint8_t> frame(uint32_t w, uint32_t h) {
    std::vector<uint8_t> px(size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = px.data() + (size_t{y} * w + x) * 4;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = 200;
            p[3] = 255;
        }
    }
    return px;
}

TEST(FirePictures, SizesOfTheRegionAndFramePictures) {
    struct Case {
        uint32_t w, h;
        std::optional<PictureRegion> region;
        uint32_t region_w, region_h, frame_w, frame_h;
    };
    const Case cases[] = {
        {1920, 1080, std::nullopt, 0, 0, 853, 480},
        {640, 360, PictureRegion{0, 0, 1, 1}, 640, 360, 640, 360},
        {1, 1, PictureRegion{0, 0, 1, 1}, 1, 1, 1, 1},
        {4000, 2000, PictureRegion{0.5, 0.5, 0.25, 0.25}, 1000, 500, 960, 480},
        {8000, 4000, PictureRegion{0.5, 0.5, 0.25, 0.25}, 1024, 512, 960, 480},
        {100, 50, PictureRegion{1.5, 0, 0.2, 1}, 1, 50, 100, 50},
        {100, 50, PictureRegion{0.25, 0, 0, 1}, 1, 50, 100, 50},
    };
    for (const Case& c : cases) {
        const FirePictures p = make_fire_pictures(c.w, c.h, frame(c.w, c.h), false, c.region);
        ASSERT_TRUE(p.frame_rgb) << c.w;
        EXPECT_EQ(p.region_rgba.has_value(), c.region.has_value()) << c.w;
        EXPECT_EQ(p.region_width, c.region_w) << c.w;
        EXPECT_EQ(p.region_height, c.region_h) << c.w;
        EXPECT_EQ(p.frame_width, c.frame_w) << c.w;
        EXPECT_EQ(p.frame_height, c.frame_h) << c.w;
        EXPECT_EQ(p.frame_rgb->size(), size_t{p.frame_width} * p.frame_height * 3);
    }
    const std::vector<uint8_t> short_frame(size_t{4} * 4 * 4 - 1);
    const FirePictures none = make_fire_pictures(4, 4, short_frame, false, PictureRegion{0, 0, 1, 1});
    EXPECT_FALSE(none.frame_rgb);
    EXPECT_FALSE(none.region_rgba);
}

TEST(FirePictures, SamplesKeepTheirChannelsAndPlaces) {
    // Blue first: bytes 0 and 2 swap places in both pictures.
    const FirePictures p = make_fire_pictures(64, 36, frame(64, 36), true, PictureRegion{0.5, 0.5, 0.25, 0.25});
    ASSERT_TRUE(p.frame_rgb && p.region_rgba);
    const uint8_t* f = p.frame_rgb->data() + (size_t{5} * 64 + 7) * 3;  // unscaled: the pixel itself
    EXPECT_EQ(f[0], 200);
    EXPECT_EQ(f[1], 5);
    EXPECT_EQ(f[2], 7);
    const uint8_t* r = p.region_rgba->data();  // the region's first pixel is (32, 18)
    EXPECT_EQ(r[0], 200);
    EXPECT_EQ(r[1], 18);
    EXPECT_EQ(r[2], 32);
    EXPECT_EQ(r[3], 255);
}

TEST(FirePictures, TheFrameIsABaselineJpegWithItsHeaderFirst) {
    const FirePictures p = make_fire_pictures(64, 36, frame(64, 36), false, std::nullopt);
    const auto jpeg = encode_fire_jpeg(*p.frame_rgb, p.frame_width, p.frame_height);
    ASSERT_TRUE(jpeg);
    std::vector<uint8_t> markers;
    size_t at = 2;
    while (at + 4 <= jpeg->size() && (*jpeg)[at] == 0xff) {
        markers.push_back((*jpeg)[at + 1]);
        if ((*jpeg)[at + 1] == 0xda) {
            break;
        }
        at += 2 + ((size_t{(*jpeg)[at + 2]} << 8) | (*jpeg)[at + 3]);
    }
    // APP0, SOF0, DQT, DQT, DHT x 4, SOS.
    EXPECT_EQ(markers, (std::vector<uint8_t>{0xe0, 0xc0, 0xdb, 0xdb, 0xc4, 0xc4, 0xc4, 0xc4, 0xda}));
    // JFIF 1.02, aspect ratio only, 1:1.
    EXPECT_EQ(std::vector<uint8_t>(jpeg->begin() + 6, jpeg->begin() + 18),
              (std::vector<uint8_t>{'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1}));
    EXPECT_EQ((*jpeg)[jpeg->size() - 2], 0xff);
    EXPECT_EQ((*jpeg)[jpeg->size() - 1], 0xd9);
    // A decoder reads it back at its size with its colours, every component at full resolution.
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg->data(), jpeg->size());
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    EXPECT_EQ(info.image_width, 64u);
    EXPECT_EQ(info.image_height, 36u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(info.comp_info[c].h_samp_factor, 1);
        EXPECT_EQ(info.comp_info[c].v_samp_factor, 1);
    }
    jpeg_start_decompress(&info);
    std::vector<uint8_t> row(64 * 3);
    for (int y = 0; y < 10; ++y) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    EXPECT_NEAR(row[20 * 3 + 0], 20, 8);
    EXPECT_NEAR(row[20 * 3 + 1], 9, 8);
    EXPECT_NEAR(row[20 * 3 + 2], 200, 8);
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    EXPECT_FALSE(encode_fire_jpeg(std::vector<uint8_t>(65536 * 3), 65536, 1));
}

TEST(FirePictures, SavedAsNamedFilesOrNotAtAll) {
    const fs::path folder = fs::temp_directory_path() / ("tandra-fire-pictures-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const FirePictures p = make_fire_pictures(64, 36, frame(64, 36), false, PictureRegion{0, 0, 0.5, 0.5});
    const SavedPictures saved = save_fire_pictures(folder, "f-0001", p);
    EXPECT_EQ(saved.region_png, "snapshots/f-0001-region.png");
    EXPECT_EQ(saved.frame_jpg, "snapshots/f-0001-frame.jpg");
    EXPECT_TRUE(fs::file_size(folder / "snapshots/f-0001-region.png") > 0);
    EXPECT_TRUE(fs::file_size(folder / "snapshots/f-0001-frame.jpg") > 0);
    // A file where the folder should be: no pictures.
    const fs::path blocked = folder / "blocked";
    fs::create_directories(blocked);
    std::ofstream(blocked / "snapshots") << "x";
    const SavedPictures none = save_fire_pictures(blocked, "f-0002", p);
    EXPECT_FALSE(none.region_png);
    EXPECT_FALSE(none.frame_jpg);
    EXPECT_FALSE(save_fire_pictures(folder, "f-0003", FirePictures{}).frame_jpg);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tandra::firelog
