#include "clock/renderer/source_crop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace tandra {
namespace {

TEST(SourceCrop, CutsTable) {
    struct Case {
        double x, y, w, h;
        SourceCut cut;
    };
    const Case cases[] = {
        {0, 0, 1, 1, {0, 0, 100, 50}},
        {0.25, 0.5, 0.5, 0.5, {25, 25, 50, 25}},
        {0.5, 0.5, 0, 0, {50, 25, 1, 1}},  // a zero-sized cut is one pixel
        {1.0, 0, 0.5, 1, {99, 0, 1, 50}},  // from the last column
        {-3, 2, 7, -1, {0, 49, 100, 1}},   // fractions clamped to 0..1
        {0.999, 0.001, 0.004, 0.011, {99, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(source_cut(100, 50, c.x, c.y, c.w, c.h), c.cut)
            << c.x << " " << c.y << " " << c.w << " " << c.h;
    }
}

TEST(SourceCrop, BlueGreenRedPicturesComeOutInRedGreenBlueOrder) {
    // 2x2: each pixel's first byte numbers it; the third is 200 + that number.
    clock::SourceLastPicture picture{
        2, 2,
        std::make_shared<const std::vector<uint8_t>>(
            std::vector<uint8_t>{0, 9, 200, 255, 1, 9, 201, 255, 2, 9, 202, 255, 3, 9, 203, 255}),
        true};
    EXPECT_EQ(cut_rgba(picture, {1, 0, 1, 2}),
              (std::vector<uint8_t>{201, 9, 1, 255, 203, 9, 3, 255}));
    picture.bgra = false;
    EXPECT_EQ(cut_rgba(picture, {0, 1, 2, 1}),
              (std::vector<uint8_t>{2, 9, 202, 255, 3, 9, 203, 255}));
}

TEST(SourceCrop, SavedIntoAFolderItMakes) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tandra-cut-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    clock::SourceLastPicture picture{
        1, 1, std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{1, 2, 3, 4}),
        false};
    const std::filesystem::path target = folder / "a" / "cut.png";
    ASSERT_TRUE(save_source_cut(picture, {0, 0, 1, 1}, target));
    std::ifstream file(target, std::ios::binary);
    char signature[8] = {};
    file.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_FALSE(save_source_cut(picture, {0, 0, 1, 1}, folder / "cut.bmp"));
    picture.pixels = std::make_shared<const std::vector<uint8_t>>();
    EXPECT_FALSE(save_source_cut(picture, {0, 0, 1, 1}, folder / "short.png"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tandra
