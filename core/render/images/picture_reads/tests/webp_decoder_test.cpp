#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <webp/encode.h>

#include "render/images/picture_reads/read_picture.h"
#include "render/images/picture_reads/webp_decoder.h"

namespace tandra::render {
namespace {

std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "tandra-webp-" + std::to_string(::getpid()) + "-" + name;
}

// Lossless, so every byte comes back.
std::vector<uint8_t> encode(const std::vector<uint8_t>& rgba, int w, int h) {
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &out);
    std::vector<uint8_t> bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(WebpDecoder, AStillComesBackAsRgbaWithItsOpacity) {
    const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128,
                                       1,   2, 3, 255, 4, 5,   6, 255, 7, 8, 9,   255};
    const std::string path = temp_path("still.png");  // named as a PNG, told by its bytes
    write(path, encode(rgba, 3, 2));
    const auto read = decode_picture_file(path, 16384);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->decoded.width, 3u);
    EXPECT_EQ(read->decoded.height, 2u);
    EXPECT_EQ(read->decoded.pixels, rgba);
    EXPECT_FALSE(read->decoded.opaque);
    EXPECT_FALSE(decode_webp_file(path, 2));  // wider than the card takes

    std::vector<uint8_t> cut = encode(rgba, 3, 2);
    cut.resize(cut.size() / 2);
    write(path, cut);
    EXPECT_FALSE(decode_webp_file(path, 16384));
    EXPECT_FALSE(decode_picture_file(path, 16384));
    ::unlink(path.c_str());
    EXPECT_FALSE(decode_webp_file(temp_path("missing.webp"), 16384));
}

}  // namespace
}  // namespace tandra::render
