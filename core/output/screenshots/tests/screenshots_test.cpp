#include <png.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/screenshots/lanczos_scale.h"
#include "output/screenshots/picture_size.h"
#include "output/screenshots/png_file.h"
#include "output/screenshots/saved_picture.h"

namespace tandra::shots {
namespace {

namespace fs = std::filesystem;

TEST(FitInBox, OneFactorForBothSidesRoundedHalfAwayAndNeverEnlarged) {
    struct Case {
        PictureSize picture, box, expected;
    };
    for (const Case& c : std::vector<Case>{{{1920, 1080}, {1280, 800}, {1280, 720}},
                                           {{640, 360}, {1280, 800}, {640, 360}},
                                           {{1920, 1080}, {0, 0}, {1, 1}},
                                           {{10, 5}, {3, 100}, {3, 2}},
                                           {{1000, 3}, {10, 10}, {10, 1}},
                                           {{0, 0}, {100, 100}, {1, 1}}}) {
        EXPECT_EQ(fit_in_box(c.picture, c.box), c.expected)
            << c.picture.width << "x" << c.picture.height;
    }
}

std::vector<uint8_t> filled(PictureSize size, std::array<uint8_t, 4> pixel) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i < size_t{size.width} * size.height; ++i) {
        out.insert(out.end(), pixel.begin(), pixel.end());
    }
    return out;
}

TEST(Lanczos3, AFlatPictureStaysFlatAtEverySize) {
    const std::vector<uint8_t> flat = filled({17, 9}, {200, 40, 7, 255});
    for (const PictureSize to : {PictureSize{5, 3}, PictureSize{1, 1}, PictureSize{16, 9}}) {
        const std::vector<uint8_t> out = scale_lanczos3(flat, {17, 9}, to);
        ASSERT_EQ(out.size(), size_t{to.width} * to.height * 4);
        EXPECT_EQ(out, filled(to, {200, 40, 7, 255})) << to.width << "x" << to.height;
    }
}

TEST(Lanczos3, ATransparentNeighboursColourDoesNotBleed) {
    // Left half opaque red, right half fully transparent green.
    std::vector<uint8_t> picture;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::array<uint8_t, 4> px =
                x < 8 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 255, 0, 0};
            picture.insert(picture.end(), px.begin(), px.end());
        }
    }
    const std::vector<uint8_t> out = scale_lanczos3(picture, {16, 8}, {8, 4});
    for (size_t p = 0; p < 8 * 4; ++p) {
        if (out[p * 4 + 3] != 0) {
            EXPECT_EQ(out[p * 4 + 1], 0) << "pixel " << p;
        }
    }
    EXPECT_EQ(out[3], 255);              // far left stays opaque
    EXPECT_EQ(out[(8 - 1) * 4 + 3], 0);  // far right stays clear
}

struct ReadPng {
    PictureSize size;
    std::vector<uint8_t> rgba;
};

ReadPng read_png(const fs::path& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ReadPng out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << image.message;
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    out.size = {image.width, image.height};
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr));
    png_image_free(&image);
    return out;
}

class SavedPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tandra-shots-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(SavedPicture, ALargePictureIsScaledIntoTheBoxAndReplacesTheTargetWhole) {
    const fs::path target = dir / "preview.png";
    std::ofstream(target) << "an older file";
    const ShotPicture picture{64, 36, filled({64, 36}, {10, 20, 30, 255})};
    const Result<PictureSize> saved = save_fitted_png(picture, {32, 32}, target);
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_EQ(*saved, (PictureSize{32, 18}));
    EXPECT_FALSE(fs::exists(dir / "preview.png.part"));
    const ReadPng back = read_png(target);
    EXPECT_EQ(back.size, (PictureSize{32, 18}));
    EXPECT_EQ(back.rgba, filled({32, 18}, {10, 20, 30, 255}));
}

TEST_F(SavedPicture, APictureThatFitsIsWrittenAsItIs) {
    std::vector<uint8_t> pixels = filled({3, 2}, {0, 0, 0, 255});
    pixels[5] = 99;  // one pixel differs: no resampling may touch it
    const fs::path target = dir / "small";
    ASSERT_TRUE(save_fitted_png({3, 2, pixels}, {1280, 800}, target));
    EXPECT_EQ(read_png(target).rgba, pixels);
}

TEST_F(SavedPicture, RefusedPicturesWriteNothing) {
    struct Case {
        ShotPicture picture;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{
             {{4, 4, filled({4, 4}, {9, 9, 9, 0})}, "there's nothing to show"},
             {{0, 5, std::vector<uint8_t>{}}, "there's nothing to show"},
             {{4, 4, std::nullopt}, "the picture came back the wrong size"},
             {{4, 4, std::vector<uint8_t>(63, 255)}, "the picture came back the wrong size"},
             {{65536, 65536, std::vector<uint8_t>(16, 255)},
              "the picture came back the wrong size"}}) {
        const fs::path target = dir / "shot.png";
        const Result<PictureSize> saved = save_fitted_png(c.picture, {10, 10}, target);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.error().message, c.text);
        EXPECT_TRUE(fs::is_empty(dir));
    }
}

TEST_F(SavedPicture, AFolderThatIsNotThereIsTheFileSystemsText) {
    const Result<PictureSize> saved =
        save_fitted_png({1, 1, filled({1, 1}, {1, 2, 3, 255})}, {10, 10}, dir / "no" / "a.png");
    ASSERT_FALSE(saved);
    EXPECT_FALSE(saved.error().message.empty());
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST(PartialPath, TheExtensionIsReplaced) {
    EXPECT_EQ(partial_path("/tmp/x.png"), fs::path("/tmp/x.png.part"));
    EXPECT_EQ(partial_path("/tmp/shot.jpg"), fs::path("/tmp/shot.png.part"));
    EXPECT_EQ(partial_path("/tmp/a.b/name"), fs::path("/tmp/a.b/name.png.part"));
}

}  // namespace
}  // namespace tandra::shots
