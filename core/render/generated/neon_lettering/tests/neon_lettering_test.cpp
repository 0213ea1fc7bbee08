// Neon signs lettered from picture files the test writes: a picture of another shape is
// stretched to the sign's size before tracing; a missing file, a pipe, a broken file and a fault
// in decoding give the empty lettering; the lettering worker's thread answers its slots.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "output/screenshots/png_file.h"
#include "render/generated/neon_lettering/neon_lettering.h"
#include "render/generated/neon_lettering/neon_lettering_worker.h"
#include "render/images/picture_reads/read_picture.h"

namespace tandra::render {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
    fs::path path = fs::temp_directory_path() /
                    ("neon-lettering-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

// Black with a white opaque bar across the middle half of the rows.
fs::path bar_picture(const fs::path& folder, uint32_t width, uint32_t height) {
    std::vector<uint8_t> rgba(size_t{width} * height * 4, 0);
    for (uint32_t y = height / 4; y < height * 3 / 4; ++y) {
        for (uint32_t x = width / 8; x < width * 7 / 8; ++x) {
            uint8_t* p = &rgba[(size_t{y} * width + x) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    }
    const fs::path path = folder / "bar.png";
    EXPECT_TRUE(shots::write_png_replacing(path, rgba, shots::PictureSize{width, height}));
    return path;
}

bool is_empty(const NeonLetterMap& letters) {
    return letters.letter_count == 0 && letters.letter_pixels.empty() &&
           letters.letter_boxes.empty() && letters.stroke_width == 1.0f;
}

TEST(NeonLettering, APictureOfAnotherShapeIsStretchedToTheSign) {
    TempFolder folder;
    const fs::path path = bar_picture(folder.path, 400, 100);
    uint32_t asked_side = 0;
    const NeonLetterMap letters = letter_neon_picture(
        NeonLetteringJob{path.string(), 200, 200, 1.0f, false},
        [&](const std::string& file, uint32_t max_side) -> std::optional<DecodedPicture> {
            asked_side = max_side;
            // The whole picture, 400 x 100, whatever side was asked: the stretch is the worker's.
            auto read = decode_picture_file(file, 400);
            if (!read) {
                return std::nullopt;
            }
            return std::move(read->decoded);
        });
    EXPECT_EQ(asked_side, 16384u);
    EXPECT_EQ(letters.width, 200u);
    EXPECT_EQ(letters.height, 200u);
    EXPECT_GE(letters.letter_count, 1u);
    ASSERT_EQ(letters.letter_boxes.size(), letters.letter_count);
    // The bar filled the middle half of 100 rows; stretched, it spans about rows 50 to 150.
    const auto box = letters.letter_boxes[0];
    EXPECT_NEAR(static_cast<double>(box[1]), 50.0, 3.0);
    EXPECT_NEAR(static_cast<double>(box[3]), 150.0, 3.0);
    EXPECT_NEAR(static_cast<double>(box[0]), 25.0, 3.0);
    EXPECT_NEAR(static_cast<double>(box[2]), 175.0, 3.0);
}

TEST(NeonLettering, TheStillReaderLettersARealFile) {
    TempFolder folder;
    const fs::path path = bar_picture(folder.path, 400, 100);
    const NeonLetterMap letters =
        letter_neon_picture(NeonLetteringJob{path.string(), 200, 200, 1.0f, false});
    EXPECT_EQ(letters.width, 200u);
    EXPECT_EQ(letters.height, 200u);
    EXPECT_GE(letters.letter_count, 1u);
}

TEST(NeonLettering, FailuresGiveTheEmptyLettering) {
    TempFolder folder;
    // A header that promises 10000 x 10000 pixels and holds none.
    const fs::path huge = folder.path / "huge.png";
    {
        // A PNG signature and an IHDR chunk saying 10000 x 10000, and nothing after it.
        const uint8_t header[] = {0x89, 'P',  'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0,    0,    0,
                                  13,   'I',  'H', 'D', 'R',  0,    0,    0x27, 0x10, 0,    0,
                                  0x27, 0x10, 8,   6,   0,    0,    0,    0x3D, 0x2D, 0xB0, 0x50};
        std::ofstream(huge, std::ios::binary)
            .write(reinterpret_cast<const char*>(header), sizeof(header));
    }
    const fs::path broken = folder.path / "broken.png";
    std::ofstream(broken) << "not a picture at all";
    const fs::path pipe = folder.path / "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const fs::path& path : {folder.path / "missing.png", broken, pipe, huge}) {
        EXPECT_TRUE(is_empty(letter_neon_picture(NeonLetteringJob{path.string(), 64, 64}))) << path;
    }
    const NeonLetterMap thrown =
        letter_neon_picture(NeonLetteringJob{"any", 64, 64},
                            [](const std::string&, uint32_t) -> std::optional<DecodedPicture> {
                                throw std::runtime_error("the decoder broke");
                            });
    EXPECT_TRUE(is_empty(thrown));
    // A decoder that says it has more pixels than it gives.
    const NeonLetterMap short_pixels =
        letter_neon_picture(NeonLetteringJob{"any", 64, 64},
                            [](const std::string&, uint32_t) -> std::optional<DecodedPicture> {
                                return DecodedPicture{std::vector<uint8_t>(16), 8, 8, true};
                            });
    EXPECT_TRUE(is_empty(short_pixels));
}

TEST(NeonLettering, TheWorkersThreadLettersRealFiles) {
    TempFolder folder;
    const fs::path path = bar_picture(folder.path, 40, 40);
    NeonLetteringWorker worker;
    auto slot = std::make_shared<NeonLetteringSlot>();
    ASSERT_TRUE(worker.request(slot, NeonLetteringJob{path.string(), 40, 40}));
    auto missing = std::make_shared<NeonLetteringSlot>();
    ASSERT_TRUE(
        worker.request(missing, NeonLetteringJob{(folder.path / "none.png").string(), 40, 40}));
    worker.wait_idle();
    const std::optional<NeonLetterMap> letters = worker.take(*slot);
    ASSERT_TRUE(letters);
    EXPECT_GE(letters->letter_count, 1u);
    const std::optional<NeonLetterMap> none = worker.take(*missing);
    ASSERT_TRUE(none);
    EXPECT_TRUE(is_empty(*none));
}

}  // namespace
}  // namespace tandra::render
