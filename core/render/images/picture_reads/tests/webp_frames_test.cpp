#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <webp/encode.h>
#include <webp/mux.h>

#include "render/images/picture_reads/read_picture.h"
#include "render/images/picture_reads/webp_decoder.h"

namespace tandra::render {
namespace {

std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + "tandra-webpa-" + std::to_string(::getpid()) + "-" + name;
}

// Lossless frames of w x h shown for the given milliseconds each.
bool write_animation(const std::string& path, int w, int h,
                     const std::vector<std::vector<uint8_t>>& frames,
                     const std::vector<int>& durations) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) {
        return false;
    }
    options.allow_mixed = 0;
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(w, h, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    config.exact = 1;
    int at = 0;
    bool ok = encoder != nullptr;
    for (size_t i = 0; ok && i < frames.size(); ++i) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.use_argb = 1;
        picture.width = w;
        picture.height = h;
        ok = WebPPictureImportRGBA(&picture, frames[i].data(), w * 4) &&
             WebPAnimEncoderAdd(encoder, &picture, at, &config);
        WebPPictureFree(&picture);
        at += durations[i];
    }
    WebPData data;
    WebPDataInit(&data);
    ok = ok && WebPAnimEncoderAdd(encoder, nullptr, at, nullptr) &&
         WebPAnimEncoderAssemble(encoder, &data);
    if (ok) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.bytes), std::streamsize(data.size));
    }
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return ok;
}

TEST(WebpFrames, AnAnimatedWebpGivesEveryFrameAndItsFirstAsTheStill) {
    const std::vector<uint8_t> first = {255, 0, 0, 255, 0, 255, 0, 255};
    const std::vector<uint8_t> second = {0, 0, 255, 255, 255, 255, 255, 128};
    const std::string path = temp_path("spin.webp");
    ASSERT_TRUE(write_animation(path, 2, 1, {first, second}, {100, 200}));

    const Result<PictureFrames> frames = decode_webp_frames(path, 16, false);
    ASSERT_TRUE(frames) << frames.error().message;
    EXPECT_EQ(frames->frames, (std::vector<std::vector<uint8_t>>{first, second}));
    EXPECT_EQ(frames->durations, (std::vector<uint32_t>{100, 200}));

    const auto still = decode_picture_file(path, 16);  // an animated file still shows
    ASSERT_TRUE(still);
    EXPECT_EQ(still->decoded.pixels, first);
    EXPECT_TRUE(still->decoded.opaque);

    const Result<PictureFrames> over = decode_webp_frames(path, 16, false, 15);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, frames_over_limit_text(0));
    EXPECT_FALSE(decode_webp_frames(path, 1, false));
    ::unlink(path.c_str());
}

}  // namespace
}  // namespace tandra::render
