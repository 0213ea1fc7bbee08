// Screenshot files: free names, the fit of the save settings, PNG and JPEG written through a
// hidden part file, and failures that leave nothing under the final name.

#include <png.h>

#include <cstdio>  // before jpeglib.h, which uses FILE

#include <jpeglib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "output/screenshots/shot_files.h"

namespace tandra::shots {
namespace {

namespace fs = std::filesystem;

class Folder {
  public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "tandra-shot-files-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    void touch(const std::string& name) const { std::ofstream(path_ / name) << "x"; }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(path_)) {
            out.push_back(entry.path().filename().string());
        }
        std::ranges::sort(out);
        return out;
    }

  private:
    fs::path path_;
};

ShotPicture picture_of(uint32_t width, uint32_t height, std::array<uint8_t, 4> pixel) {
    std::vector<uint8_t> rgba;
    for (uint64_t i = 0; i < uint64_t{width} * height; ++i) {
        rgba.insert(rgba.end(), pixel.begin(), pixel.end());
    }
    return {width, height, std::move(rgba)};
}

std::array<uint32_t, 2> png_size(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    const std::array<uint32_t, 2> size{image.width, image.height};
    png_image_free(&image);
    return size;
}

struct JpegRead {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

JpegRead read_jpeg(const fs::path& path) {
    JpegRead out;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        ADD_FAILURE() << "no file " << path;
        return out;
    }
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    out.width = info.output_width;
    out.height = info.output_height;
    out.rgb.resize(size_t(out.width) * out.height * info.output_components);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgb.data() + size_t(info.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return out;
}

TEST(ShotFiles, FreeNamesCountUpAndThePairedSearchPassesOverATakenTwin) {
    Folder folder;
    const ShotPicture picture = picture_of(4, 2, {10, 20, 30, 255});
    std::vector<std::string> saved;
    for (int i = 0; i < 3; ++i) {
        Result<fs::path> path = save_shot_picture(folder.path(), "Screenshot base", picture,
                                                  ShotFormatPng{}, ShotSizeOriginal{});
        ASSERT_TRUE(path) << path.error().message;
        saved.push_back(path->filename().string());
    }
    EXPECT_EQ(saved, (std::vector<std::string>{"Screenshot base.png", "Screenshot base (2).png",
                                               "Screenshot base (3).png"}));
    // No part file is left beside them.
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"Screenshot base (2).png", "Screenshot base (3).png",
                                        "Screenshot base.png"}));
    folder.touch("clip-vertical.mp4");
    EXPECT_EQ(unique_shot_path(folder.path(), "clip", "mp4").filename(), "clip.mp4");
    EXPECT_EQ(unique_paired_path(folder.path(), "clip", "mp4").filename(), "clip (2).mp4");
}

TEST(ShotFiles, TheSaveSettingsBoxShrinksLargerPicturesOnly) {
    struct Case {
        const char* name;
        uint32_t width, height;
        ShotSize size;
        std::array<uint32_t, 2> saved;
    };
    const Case cases[] = {
        {"into a square box", 192, 108, ShotSizeFit{128, 128}, {128, 72}},
        {"a box larger than the picture", 192, 108, ShotSizeFit{384, 216}, {192, 108}},
        {"a box side of 0", 192, 108, ShotSizeFit{0, 72}, {192, 108}},
        {"each side at least 1", 3, 1000, ShotSizeFit{1, 1}, {1, 1}},
        {"the original size", 192, 108, ShotSizeOriginal{}, {192, 108}},
    };
    Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<fs::path> path = save_shot_picture(folder.path(), c.name,
                                                  picture_of(c.width, c.height, {0, 0, 255, 255}),
                                                  ShotFormatPng{}, c.size);
        ASSERT_TRUE(path) << path.error().message;
        EXPECT_EQ(png_size(*path), c.saved);
    }
}

TEST(ShotFiles, JpegDropsAlphaAndKeepsQualityInRange) {
    Folder folder;
    for (uint8_t quality : {uint8_t{0}, uint8_t{90}, uint8_t{250}}) {
        SCOPED_TRACE(int(quality));
        Result<fs::path> path = save_shot_picture(folder.path(), "shot " + std::to_string(quality),
                                                  picture_of(16, 8, {200, 40, 20, 128}),
                                                  ShotFormatJpeg{quality}, ShotSizeOriginal{});
        ASSERT_TRUE(path) << path.error().message;
        EXPECT_EQ(path->extension(), ".jpg");
        const JpegRead jpeg = read_jpeg(*path);
        ASSERT_EQ(jpeg.width, 16u);
        ASSERT_EQ(jpeg.height, 8u);
        // The colour as it is, not blended with anything by its alpha.
        const int slack = quality == 0 ? 40 : 8;
        EXPECT_NEAR(jpeg.rgb[0], 200, slack);
        EXPECT_NEAR(jpeg.rgb[1], 40, slack);
        EXPECT_NEAR(jpeg.rgb[2], 20, slack);
    }
}

TEST(ShotFiles, FailuresLeaveNothingUnderTheFinalName) {
    Folder folder;
    // One byte short of its size.
    ShotPicture short_picture = picture_of(4, 4, {1, 2, 3, 255});
    short_picture.rgba->pop_back();
    Result<fs::path> too_short = save_shot_picture(folder.path(), "short", short_picture,
                                                   ShotFormatPng{}, ShotSizeOriginal{});
    ASSERT_FALSE(too_short);
    EXPECT_EQ(too_short.error().message, "the picture came back the wrong size");
    // A folder that does not exist: the part file cannot be made, and nothing is created.
    const fs::path missing = folder.path() / "missing";
    Result<fs::path> no_folder = save_shot_picture(missing, "shot", picture_of(2, 2, {1, 2, 3, 4}),
                                                   ShotFormatPng{}, ShotSizeOriginal{});
    ASSERT_FALSE(no_folder);
    EXPECT_TRUE(no_folder.error().message.starts_with("can't save " +
                                                      (missing / "shot.png").string() + ": "))
        << no_folder.error().message;
    EXPECT_FALSE(fs::exists(missing));
    // A JPEG too wide for the format.
    Result<fs::path> too_wide =
        save_shot_picture(folder.path(), "wide", picture_of(65536, 1, {1, 2, 3, 255}),
                          ShotFormatJpeg{90}, ShotSizeOriginal{});
    ASSERT_FALSE(too_wide);
    EXPECT_TRUE(too_wide.error().message.starts_with("can't save ")) << too_wide.error().message;
    EXPECT_EQ(folder.names(), std::vector<std::string>{});
}

// What Pillow, a decoder we did not write, reads of each file: one line per file of the name, its
// format, its size and, for a JPEG, the smallest and largest entry of its first quantisation
// table (all 1 at quality 100, all 255 at quality 1 in a baseline file).
std::vector<std::string> pillow_readings(const fs::path& folder) {
    const std::string script =
        "import os, sys\n"
        "from PIL import Image\n"
        "folder = sys.argv[1]\n"
        "for name in sorted(os.listdir(folder)):\n"
        "    with Image.open(os.path.join(folder, name)) as im:\n"
        "        im.load()\n"
        "        line = f'{name} {im.format} {im.width}x{im.height} {im.mode}'\n"
        "        if im.format == 'JPEG':\n"
        "            table = im.quantization[0]\n"
        "            line += f' q{min(table)}-{max(table)}'\n"
        "        print(line)\n";
    const fs::path script_path = folder / ".read.py";
    std::ofstream(script_path) << script;
    const std::string command = "/usr/bin/python3 '" + script_path.string() + "' '" +
                                (folder / "shots").string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::vector<std::string> lines;
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return lines;
    }
    std::string line;
    for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
        if (c == '\n') {
            lines.push_back(std::exchange(line, {}));
        } else {
            line += char(c);
        }
    }
    EXPECT_EQ(::pclose(pipe), 0) << "Pillow (python3-pil) read the files: " << testing::PrintToString(lines);
    return lines;
}

TEST(ShotFiles, AnotherDecoderReadsTheFilesAtTheirSavedSizesAndQualities) {
    Folder folder;
    const fs::path shots = folder.path() / "shots";
    fs::create_directory(shots);
    const ShotPicture full_hd = picture_of(1920, 1080, {30, 120, 220, 255});
    struct Case {
        std::string base;
        ShotFormat format;
        ShotSize size;
    };
    const Case cases[] = {
        {"fit square", ShotFormatPng{}, ShotSizeFit{1280, 1280}},
        {"fit larger", ShotFormatPng{}, ShotSizeFit{3840, 2160}},
        {"jpeg quality 0", ShotFormatJpeg{0}, ShotSizeOriginal{}},
        {"jpeg quality 250", ShotFormatJpeg{250}, ShotSizeFit{1280, 1280}},
    };
    for (const Case& c : cases) {
        Result<fs::path> saved = save_shot_picture(shots, c.base, full_hd, c.format, c.size);
        ASSERT_TRUE(saved) << c.base << ": " << saved.error().message;
    }
    EXPECT_EQ(pillow_readings(folder.path()),
              (std::vector<std::string>{"fit larger.png PNG 1920x1080 RGBA",
                                        "fit square.png PNG 1280x720 RGBA",
                                        "jpeg quality 0.jpg JPEG 1920x1080 RGB q255-255",
                                        "jpeg quality 250.jpg JPEG 1280x720 RGB q1-1"}));
}

TEST(ShotFiles, SavesOfOneBaseNameAtOnceEachKeepTheirOwnFile) {
    Folder folder;
    const ShotPicture picture = picture_of(64, 64, {10, 20, 30, 255});
    constexpr int saves = 3;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::string base = "base " + std::to_string(round);
        std::vector<Result<fs::path>> results(saves, fail("not run"));
        {
            std::vector<std::jthread> threads;
            for (int i = 0; i < saves; ++i) {
                threads.emplace_back([&, i] {
                    results[i] = save_shot_picture(folder.path(), base, picture, ShotFormatPng{},
                                                   ShotSizeOriginal{});
                });
            }
        }
        std::vector<std::string> names;
        for (const Result<fs::path>& result : results) {
            ASSERT_TRUE(result) << result.error().message;
            names.push_back(result->filename().string());
            EXPECT_EQ(png_size(*result), (std::array<uint32_t, 2>{64, 64}));
        }
        std::ranges::sort(names);
        EXPECT_EQ(names, (std::vector<std::string>{base + " (2).png", base + " (3).png",
                                                   base + ".png"}));
    }
    // Every part file went with its picture.
    for (const std::string& name : folder.names()) {
        EXPECT_FALSE(name.ends_with(".part")) << name;
    }
}

TEST(ShotFiles, ThePartFileIsHiddenBesideTheTarget) {
    EXPECT_EQ(hidden_part_path("/shots/Screenshot 1.png"),
              fs::path("/shots/.Screenshot 1.png.part"));
    EXPECT_EQ(hidden_part_path(fs::path("/shots/\xff.png")), fs::path("/shots/.screenshot.part"));
    EXPECT_EQ(folder_error_text("/no/such", "Permission denied"),
              "can't make /no/such: Permission denied");
}

}  // namespace
}  // namespace tandra::shots
