#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webp/encode.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/records/values/property_value.h"
#include "model/state/tests/model_fixtures.h"
#include "render/images/natural_sizes/natural_size.h"
#include "render/images/picture_reads/tests/picture_files.h"

namespace tandra::render {
namespace {

using picture_files::write_gif;
using picture_files::write_jpeg;
using picture_files::write_png;
using picture_files::write_webp;
using tandra::testing::add_source;
using tandra::testing::set_node_ref;
using tandra::testing::set_source_property;

std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "tandra-natural-" + std::to_string(::getpid()) + "-" + name;
}

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A PNG whose header says 0 x 7: the signature and an IHDR chunk, nothing after.
std::string zero_width_png() {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += std::string("\0\0\0\x0dIHDR", 8);
    bytes += std::string("\0\0\0\0\0\0\0\x07\x08\x06\0\0\0", 13);
    bytes += std::string("\0\0\0\0", 4);  // checksum (wrong, but the size is refused first)
    return bytes;
}

TEST(PictureFileSize, TheHeaderGivesTheSizeOfEachKindOrNothing) {
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> write;
        std::optional<OwnPixelSize> size;
    };
    const std::vector<Case> cases{
        {"png", [](const std::string& p) { return write_png(p, 40, 30); }, OwnPixelSize{40, 30}},
        {"jpeg", [](const std::string& p) { return write_jpeg(p, 33, 17); }, OwnPixelSize{33, 17}},
        {"webp", [](const std::string& p) { return write_webp(p, 21, 64); }, OwnPixelSize{21, 64}},
        {"gif", [](const std::string& p) { return write_gif(p, 9, 5); }, OwnPixelSize{9, 5}},
        // Told by its bytes, not its name.
        {"jpeg-named.png", [](const std::string& p) { return write_jpeg(p, 12, 8); },
         OwnPixelSize{12, 8}},
        // Larger than any card takes: the header still says how large.
        {"huge.png", [](const std::string& p) { return write_png(p, 20000, 1); },
         OwnPixelSize{20000, 1}},
        {"zero-side.png",
         [](const std::string& p) {
             write_bytes(p, zero_width_png());
             return true;
         },
         std::nullopt},
        {"text.png",
         [](const std::string& p) {
             write_bytes(p, "not a picture at all");
             return true;
         },
         std::nullopt},
        {"empty.png",
         [](const std::string& p) {
             write_bytes(p, "");
             return true;
         },
         std::nullopt},
        {"cut.png",
         [](const std::string& p) {
             write_bytes(p, std::string("\x89PNG\r\n\x1a\n\0\0", 10));
             return true;
         },
         std::nullopt},
        {"missing.png", [](const std::string&) { return true; }, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string path = temp_path(c.name);
        std::remove(path.c_str());
        ASSERT_TRUE(c.write(path)) << c.name;
        EXPECT_EQ(picture_file_size(path), c.size) << c.name;
        std::remove(path.c_str());
    }
    // A folder or a pipe named as the file is no picture, and reading it never waits.
    EXPECT_EQ(picture_file_size(::testing::TempDir()), std::nullopt);
    const std::string fifo = temp_path("pipe.png");
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(picture_file_size(fifo), std::nullopt);
    std::remove(fifo.c_str());
}

class SourceNaturalSize : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(write_png(picture_, 40, 30));
        write_bytes(broken_, "broken");
        image_ = add_source(state_, "Picture", "tandra.image");
        set_source_property(state_, image_, "file", Value(PropertyPath{picture_}));
        mirror_ = add_source(state_, "Mirror", "tandra.mirror");
        set_node_ref(state_, mirror_, "source", image_);
        colour_ = add_source(state_, "Colour", "tandra.color");
    }
    void TearDown() override {
        std::remove(picture_.c_str());
        std::remove(broken_.c_str());
    }

    std::string picture_ = temp_path("picture.png");
    std::string broken_ = temp_path("broken.png");
    ModelState state_ = new_collection(1920, 1080, 30, "Scene");
    Uuid image_, mirror_, colour_;
};

TEST_F(SourceNaturalSize, TheRendererFirstThenThePictureFileThenTheFallback) {
    const OwnPixelSize fallback{640, 360};
    const RendererSeenSizes nothing_seen;
    EXPECT_EQ(source_natural_size(state_, image_, fallback, nothing_seen), OwnPixelSize(40, 30));
    EXPECT_EQ(source_natural_size(state_, mirror_, fallback, nothing_seen), OwnPixelSize(40, 30));
    EXPECT_EQ(source_natural_size(state_, colour_, fallback, nothing_seen), fallback);
    EXPECT_EQ(source_natural_size(state_, new_id(), fallback, nothing_seen), fallback);

    // What the renderer saw of the shown source wins, even for a picture; asked by the mirror's
    // target. A zero side it reports counts as nothing seen.
    RendererSeenSizes seen;
    seen.picture = [&](const Uuid& id) -> std::optional<OwnPixelSize> {
        if (id == image_) {
            return OwnPixelSize{800, 600};
        }
        if (id == colour_) {
            return OwnPixelSize{0, 50};
        }
        return std::nullopt;
    };
    seen.still = [&](const std::string&) -> std::optional<OwnPixelSize> {
        return OwnPixelSize{1, 1};
    };
    EXPECT_EQ(source_natural_size(state_, image_, fallback, seen), OwnPixelSize(800, 600));
    EXPECT_EQ(source_natural_size(state_, mirror_, fallback, seen), OwnPixelSize(800, 600));
    EXPECT_EQ(source_natural_size(state_, colour_, fallback, seen), fallback);

    // The still-pictures store's size of the shown file comes before the file's header.
    RendererSeenSizes stored;
    stored.still = [&](const std::string& file) -> std::optional<OwnPixelSize> {
        return file == picture_ ? std::optional(OwnPixelSize{120, 90}) : std::nullopt;
    };
    EXPECT_EQ(source_natural_size(state_, mirror_, fallback, stored), OwnPixelSize(120, 90));
}

TEST_F(SourceNaturalSize, AFileThatGivesNoSizeLeavesTheFallbackEachSideAtLeastOne) {
    const RendererSeenSizes nothing_seen;
    for (const std::string& file : {broken_, temp_path("gone.png"), std::string()}) {
        set_source_property(state_, image_, "file", Value(PropertyPath{file}));
        EXPECT_EQ(source_natural_size(state_, image_, {640, 360}, nothing_seen),
                  OwnPixelSize(640, 360))
            << file;
        EXPECT_EQ(source_natural_size(state_, mirror_, {0, 0}, nothing_seen), OwnPixelSize(1, 1))
            << file;
    }
}

}  // namespace
}  // namespace tandra::render
